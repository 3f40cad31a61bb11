#include "server/service.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>
#include <stdexcept>

#include "server/account_store.h"
#include "server/data_folder.h"
#include "server/form.h"
#include "server/guarded_server.h"
#include "server/launcher_digest.h"
#include "server/pages.h"
#include "server/request_error.h"
#include "server/site_accounts.h"
#include "server/static_files.h"
#include "server/trusted_proxies.h"

namespace brv::service {
namespace {

constexpr const char* kReplyType = "text/plain; charset=windows-1251";

std::int64_t SystemSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// A request path as it may appear in the log: no control characters.
std::string Printable(std::string_view text) {
  std::string out;
  // Without the cast, bytes of 128 and up would be negative where char is signed and would turn
  // into '?' as well.
  for (char c : text) out += (static_cast<unsigned char>(c) < 32 || c == 127) ? '?' : c;
  return out;
}

// Connections the system holds for the service until it accepts them, so that
// a burst of new clients is not turned away (httplib asks for 5).
constexpr int kListenQueue = 1024;

std::unique_ptr<GuardedServer> MakeServer(const ServiceOptions& options) {
  if (!options.tls) return std::make_unique<GuardedServer>(options.connections, PlainTransport);
  // The transport lambda below holds a copy of this pointer, so the context lives as long as the
  // server can open connections with it.
  const std::shared_ptr<SSL_CTX> context = MakeTlsContext(*options.tls);
  // OpenSSL writes to the socket itself; a client gone away must end the
  // write with an error, not end the service.
  std::signal(SIGPIPE, SIG_IGN);
  return std::make_unique<GuardedServer>(options.connections,
                                         [context](int socket) { return TlsTransport(socket, context.get()); });
}

// Where logins are checked and accounts and sessions kept: the service's own
// database, a site's database, or a site's own check with the service's own
// database keeping what it vouched for.
struct AccountSources {
  std::unique_ptr<Accounts> accounts;
  std::unique_ptr<SiteScript> siteScript;  // set only for the site's own check
};

AccountSources OpenAccounts(const ServiceOptions& options, const DataFolder& data) {
  if (!options.siteDatabase) return {std::make_unique<AccountStore>(data.Database(), false), nullptr};
  if (options.siteDatabase->accountUrl.empty()) return {std::make_unique<SiteAccounts>(*options.siteDatabase), nullptr};
  auto store = std::make_unique<AccountStore>(data.Database(), false);
  auto script = std::make_unique<SiteScript>(options.siteDatabase->accountUrl, *store);
  return {std::move(store), std::move(script)};
}

void Refuse(httplib::Response& response, int status, const std::string& reason) {
  response.status = status;
  response.set_content(reason + "\n", "text/plain");
  // The rest of an unread body must not be taken for the next request.
  response.set_header("Connection", "close");
}

}  // namespace

struct Service::Impl {
  explicit Impl(ServiceOptions given)
      : options(std::move(given)),
        settings(SettingsFrom(this->options.deployment)),
        data(this->options.data),
        sources(OpenAccounts(this->options, data)),
        launcher(this->options.launcherProgram.empty() ? data.LauncherProgram() : this->options.launcherProgram),
        scripts(settings, *sources.accounts, data, launcher, this->options.clock ? this->options.clock : Clock(SystemSeconds),
                this->options.logins, sources.siteScript.get()),
        proxies(this->options.trustedProxies),
        server(MakeServer(this->options)) {
    Route();
  }

  void Route() {
    server->set_payload_max_length(kMaxFormBytes);
    server->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
      Answer(response, [&] { Get(request, response); });
    });
    // The form with a content reader leaves the body unread until Post asks for it, so a wrong
    // path or type is refused first.
    server->Post(".*", [this](const httplib::Request& request, httplib::Response& response,
                             const httplib::ContentReader& reader) {
      Answer(response, [&] { Post(request, response, reader); });
    });
    server->set_exception_handler([this](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
      Log("internal error");
      Refuse(response, 500, "internal error");
    });
    server->set_error_handler([](const httplib::Request&, httplib::Response& response) {
      if (response.body.empty() && !response.content_provider_) response.set_content("error\n", "text/plain");
    });
    server->set_logger([this](const httplib::Request& request, const httplib::Response& response) {
      Log(LoggedClient(request) + " " + request.method + " " + Printable(request.path) + " " + std::to_string(response.status));
    });
  }

  // Runs one handler; its refusals become their status, anything else a 500.
  template <typename Fn>
  void Answer(httplib::Response& response, Fn&& handler) {
    // RequestError is itself a std::exception, so its catch must come first or refusals would be
    // answered with 500.
    try {
      handler();
    } catch (const RequestError& refusal) {
      Refuse(response, refusal.status(), refusal.what());
    } catch (const std::exception& error) {
      Log(std::string("internal error: ") + error.what());
      Refuse(response, 500, "internal error");
    }
  }

  // The address the scripts judge the request by. Throws RequestError (400)
  // for a trusted proxy's request without one well-formed X-Real-IP.
  std::string ClientOf(const httplib::Request& request) const {
    // Every X-Real-IP header is gathered, not only the first, so that a repeated one can be
    // noticed and refused.
    std::vector<std::string> realIp;
    const auto [first, last] = request.headers.equal_range(kRealIpHeader);
    for (auto header = first; header != last; ++header) realIp.push_back(header->second);
    return proxies.ClientOf(request.remote_addr, realIp);
  }

  // The client as the log shows it: through a proxy, both addresses.
  std::string LoggedClient(const httplib::Request& request) const {
    if (!proxies.Trusts(request.remote_addr)) return request.remote_addr;
    // The logger also runs for requests refused because of this very header, so the refusal must
    // not escape from here.
    try {
      return ClientOf(request) + " via " + request.remote_addr;
    } catch (const RequestError&) {
      return request.remote_addr;
    }
  }

  void Get(const httplib::Request& request, httplib::Response& response) {
    ClientOf(request);  // a proxy's request without a client is refused on every route
    const std::string& path = request.path;
    // Pages and the launcher program are matched on the whole path before the prefixes, since the
    // program's path also lies under downloadPrefix.
    for (const Page& page : settings.pages) {
      if (page.path != path) continue;
      response.set_content(PageHtml(page.kind, settings, launcher.Current().has_value(), data.Downloads()),
                           "text/html; charset=utf-8");
      return;
    }
    if (path == settings.launcherFilePath) {
      SendFile(OpenRegularFile(launcherPath()), DataFolder::kLauncherFileName, response);
      return;
    }
    const std::pair<const std::string*, std::filesystem::path> folders[] = {
        {&settings.manifestPrefix, data.Manifests()},
        {&settings.filePrefix, data.Files()},
        {&settings.mirrorPrefix, data.Mirror()},
        {&settings.downloadPrefix, data.LauncherFolder()},
    };
    const std::pair<const std::string*, std::filesystem::path>* best = nullptr;
    // The longest matching prefix wins, so one base may lie inside another whatever the order of
    // the table. With "/files/" and "/files/mirror/", the path "/files/mirror/a" matches both and
    // goes to the second, 14 characters against 7, leaving "a" as the relative name. No tie can
    // arise, as SettingsFrom demands four different prefixes.
    for (const auto& folder : folders) {
      if (path.compare(0, folder.first->size(), *folder.first) == 0 && (!best || folder.first->size() > best->first->size()))
        best = &folder;
    }
    if (!best) throw RequestError(kNotFound, "not found");
    const std::string relative = path.substr(best->first->size());
    // A publication in progress writes hidden names into the launcher folder.
    if (best->second == data.LauncherFolder() && !relative.empty() && relative.front() == '.') throw RequestError(kNotFound, "not found");
    SendFile(OpenBeneath(best->second, relative), relative, response);
  }

  void Post(const httplib::Request& request, httplib::Response& response, const httplib::ContentReader& reader) {
    const std::string client = ClientOf(request);
    const std::string& path = request.path;
    enum class Script { Login, Balance, Upload, Version } script;
    if (path == settings.loginPath) script = Script::Login;
    else if (path == settings.balancePath) script = Script::Balance;
    else if (path == settings.uploadPath) script = Script::Upload;
    else if (path == settings.versionPath) script = Script::Version;
    else throw RequestError(kNotFound, "not found");
    // Compares only the start, so a parameter such as a charset may follow the type.
    if (request.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) != 0)
      throw Malformed("not a form");

    std::string body;
    bool tooLarge = false;
    const bool complete = reader([&](const char* bytes, std::size_t count) {
      // Tested before appending, so body never grows past the limit; exactly kMaxFormBytes still
      // passes.
      if (body.size() + count > kMaxFormBytes) {
        tooLarge = true;
        return false;
      }
      body.append(bytes, count);
      return true;
    });
    // httplib can stop the reader on its own limit and set 413 itself. Both cases are looked at
    // before complete, which is false for them too and would give 400.
    if (tooLarge || response.status == kPayloadTooLarge) throw RequestError(kPayloadTooLarge, "body too large");
    if (!complete) throw Malformed("incomplete body");

    const FormFields form = DecodeFormBody(body);
    std::string reply;
    switch (script) {
      case Script::Login: reply = scripts.Login(form, client); break;
      case Script::Balance: reply = scripts.Balance(form, client); break;
      case Script::Upload: reply = scripts.Upload(form, client); break;
      case Script::Version: reply = scripts.Version(form); break;
    }
    response.status = 200;
    response.set_content(reply, kReplyType);
  }

  std::filesystem::path launcherPath() const {
    // The same choice as in the constructor, so that the file served is the one whose digest
    // Version reports.
    return options.launcherProgram.empty() ? data.LauncherProgram() : options.launcherProgram;
  }

  void Log(const std::string& line) {
    if (!options.log) return;
    // Requests are logged from several worker threads; the lock keeps calls to options.log one at
    // a time.
    std::lock_guard lock(logMutex);
    options.log(line);
  }

  ServiceOptions options;
  ServiceSettings settings;
  DataFolder data;
  AccountSources sources;
  LauncherDigest launcher;
  Scripts scripts;
  TrustedProxies proxies;
  std::unique_ptr<GuardedServer> server;
  std::mutex logMutex;
  std::atomic<bool> runEntered{false}, runReturned{false}, stopRequested{false};
};

Service::Service(ServiceOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

Service::~Service() = default;

int Service::Bind() {
  const std::string host = impl_->options.listenHost.empty() ? impl_->settings.listenHost : impl_->options.listenHost;
  // 0 is a real choice here, any free port, so only a negative value falls back to the
  // deployment's.
  const int port = impl_->options.listenPort < 0 ? impl_->settings.listenPort : impl_->options.listenPort;
  if (port == 0) {
    const int bound = impl_->server->bind_to_any_port(host);
    if (bound <= 0) throw std::runtime_error("cannot listen on " + host);
    impl_->server->WidenListenQueue(kListenQueue);
    return bound;
  }
  if (!impl_->server->bind_to_port(host, port))
    throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port));
  impl_->server->WidenListenQueue(kListenQueue);
  return port;
}

void Service::Run() {
  // Set before stopRequested is read, while Stop writes stopRequested before it reads runEntered.
  // Whichever comes first, either Run sees the request or Stop sees that Run has entered and waits
  // for it.
  impl_->runEntered = true;
  if (!impl_->stopRequested) impl_->server->listen_after_bind();
  // Lets the wait in Stop end when listening was skipped or is already over.
  impl_->runReturned = true;
}

void Service::Stop() {
  impl_->stopRequested = true;
  // The server can be stopped only once it listens; a Run that has not
  // started yet sees the request and does not start.
  while (impl_->runEntered && !impl_->runReturned && !impl_->server->is_running())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  impl_->server->stop();
}

const ServiceSettings& Service::settings() const { return impl_->settings; }

}  // namespace brv::service
