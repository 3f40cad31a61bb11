#include "platform/linux/curl_transfer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cstdlib>
#include <mutex>
#include <set>
#include <stdexcept>
#include <utility>

#include "platform/net_address.h"

namespace brv::platform {

using Clock = std::chrono::steady_clock;

struct TransferRunner::Watch {
  std::chrono::milliseconds limit;
  BodySink sink;
  CURL* handle;
  bool connected = false;
  bool timedOut = false;
  curl_off_t uploaded = 0;
  Clock::time_point lastMove = Clock::now();

  void Moved() { lastMove = Clock::now(); }
  void MarkConnected() {
    if (!connected) {
      connected = true;
      Moved();
    }
  }
};

namespace {

using Watch = TransferRunner::Watch;
constexpr auto kPollInterval = std::chrono::milliseconds(50);

size_t OnHeader(char*, size_t size, size_t count, void* data) {
  static_cast<Watch*>(data)->Moved();
  return size * count;
}

size_t OnBody(char* bytes, size_t size, size_t count, void* data) {
  auto* watch = static_cast<Watch*>(data);
  watch->Moved();
  const size_t n = size * count;
  if (watch->sink && !watch->sink(std::string_view(bytes, n))) return 0;
  return n;
}

int OnPrerequest(void* data, char*, char*, int, int) {
  static_cast<Watch*>(data)->MarkConnected();
  return CURL_PREREQFUNC_OK;
}

int OnProgress(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t ulnow) {
  auto* watch = static_cast<Watch*>(data);
  if (!watch->connected) {
    // The connect time is set once the TCP connection stands (before TLS).
    curl_off_t connectTime = 0;
    if (curl_easy_getinfo(watch->handle, CURLINFO_CONNECT_TIME_T, &connectTime) == CURLE_OK && connectTime > 0)
      watch->MarkConnected();
    return 0;
  }
  if (ulnow != watch->uploaded) {
    watch->uploaded = ulnow;
    watch->Moved();
  }
  if (Clock::now() - watch->lastMove >= watch->limit) {
    watch->timedOut = true;
    return 1;
  }
  return 0;
}

// The host of url as libcurl reads it; empty when it does not parse.
std::string HostOf(const std::string& url) {
  std::string host;
  if (CURLU* parts = curl_url()) {
    char* text = nullptr;
    if (curl_url_set(parts, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(parts, CURLUPART_HOST, &text, 0) == CURLUE_OK)
      host = text;
    curl_free(text);
    curl_url_cleanup(parts);
  }
  return host;
}

curl_socket_t OpenSocket(void*, curlsocktype, struct curl_sockaddr* address) {
  return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

std::set<int> OpenDescriptors() {
  std::set<int> fds;
  if (DIR* dir = ::opendir("/proc/self/fd")) {
    while (const dirent* entry = ::readdir(dir))
      if (entry->d_name[0] != '.') fds.insert(std::atoi(entry->d_name));
    ::closedir(dir);
  }
  return fds;
}

// libcurl makes the driver's wake-up socket pair without close-on-exec; a game
// started meanwhile must not inherit it. Any socket that appeared while the
// driver was made gets the flag (every descriptor of the launcher should have it).
void CloseOnExecSince(const std::set<int>& before) {
  for (const int fd : OpenDescriptors()) {
    struct stat info {};
    if (before.count(fd) != 0 || ::fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode)) continue;
    const int flags = ::fcntl(fd, F_GETFD);
    if (flags >= 0 && (flags & FD_CLOEXEC) == 0) ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
  }
}

}  // namespace

// The authorities a transfer trusts: the system's store, or the file and
// folder that OpenSSL's standard variables name, so that a project serving
// with a private authority can be trusted without touching the system.
void UseTrustedAuthorities(CURL* handle) {
  if (const char* file = std::getenv("SSL_CERT_FILE"); file && *file) curl_easy_setopt(handle, CURLOPT_CAINFO, file);
  if (const char* folder = std::getenv("SSL_CERT_DIR"); folder && *folder)
    curl_easy_setopt(handle, CURLOPT_CAPATH, folder);
}

void EnsureCurlReady() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw std::runtime_error("libcurl did not start");
  });
}

TransferRunner::TransferRunner() {
  EnsureCurlReady();
  const std::set<int> before = OpenDescriptors();
  multi_ = curl_multi_init();
  if (!multi_) throw std::runtime_error("libcurl could not make a transfer driver");
  CloseOnExecSince(before);
}

TransferRunner::~TransferRunner() {
  for (const auto& watch : watches_) curl_multi_remove_handle(multi_, watch->handle);
  curl_multi_cleanup(multi_);
}

void SetRequestBasics(CURL* handle, const std::string& url, std::chrono::milliseconds connectTimeout,
                      const std::string& userAgent) {
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
  // The proxy of the environment, as libcurl reads it (http_proxy,
  // https_proxy, all_proxy and no_proxy); this machine's own servers are
  // always reached directly, which libcurl alone would not do.
  if (IsLoopbackHost(HostOf(url))) curl_easy_setopt(handle, CURLOPT_PROXY, "");
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, 128L * 1024L);
  if (connectTimeout.count() > 0)
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout.count()));
  if (!userAgent.empty()) curl_easy_setopt(handle, CURLOPT_USERAGENT, userAgent.c_str());
}

CURLcode TransferRunner::Run(CURL* handle, std::chrono::milliseconds inactivity, const BodySink& sink) {
  if (!Add(handle, inactivity, sink)) return CURLE_FAILED_INIT;
  for (;;)
    for (const Finished& finished : Drive())
      if (finished.handle == handle) return finished.result;
}

void TransferRunner::LimitConnections(long connections) {
  curl_multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, connections);
  curl_multi_setopt(multi_, CURLMOPT_MAX_TOTAL_CONNECTIONS, connections);
  // Closed connections beyond the limit are not kept for later.
  curl_multi_setopt(multi_, CURLMOPT_MAXCONNECTS, connections);
}

bool TransferRunner::Add(CURL* handle, std::chrono::milliseconds inactivity, BodySink sink) {
  auto watch = std::make_unique<Watch>(Watch{inactivity, std::move(sink), handle});
  Watch* data = watch.get();
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, data);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, data);
  curl_easy_setopt(handle, CURLOPT_PREREQFUNCTION, OnPrerequest);
  curl_easy_setopt(handle, CURLOPT_PREREQDATA, data);
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, data);
  curl_easy_setopt(handle, CURLOPT_OPENSOCKETFUNCTION, OpenSocket);
  UseTrustedAuthorities(handle);
  if (curl_multi_add_handle(multi_, handle) != CURLM_OK) return false;
  watches_.push_back(std::move(watch));
  return true;
}

std::size_t TransferRunner::Active() const { return watches_.size(); }

std::vector<TransferRunner::Finished> TransferRunner::Drive() {
  std::vector<Finished> finished;
  int running = 0;
  CURLMcode code = curl_multi_perform(multi_, &running);
  if (code == CURLM_OK && running > 0 && static_cast<std::size_t>(running) == watches_.size())
    code = curl_multi_poll(multi_, nullptr, 0, static_cast<int>(kPollInterval.count()), nullptr);
  if (code == CURLM_OK) code = curl_multi_perform(multi_, &running);
  int queued = 0;
  while (const CURLMsg* message = curl_multi_info_read(multi_, &queued))
    if (message->msg == CURLMSG_DONE) finished.push_back({message->easy_handle, message->data.result});
  if (code != CURLM_OK) {
    // The driver itself broke: every transfer ends failed.
    finished.clear();
    for (const auto& watch : watches_) finished.push_back({watch->handle, CURLE_FAILED_INIT});
  }
  for (Finished& done : finished) {
    for (auto it = watches_.begin(); it != watches_.end(); ++it) {
      if ((*it)->handle != done.handle) continue;
      if ((*it)->timedOut) done.result = CURLE_OPERATION_TIMEDOUT;
      watches_.erase(it);
      break;
    }
    curl_multi_remove_handle(multi_, done.handle);
  }
  return finished;
}

}  // namespace brv::platform
