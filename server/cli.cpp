/*
 * Turns one command line into one action and an exit code. RunCommandLine answers help itself,
 * passes anything else to RunCommand and maps the exceptions that come back to codes 1 and 2, so
 * the steps below report trouble by throwing. RunCommand splits the arguments with Parse, then
 * either opens the account database for a single change or hands over to Serve, which fills
 * ServiceOptions and runs until the server stops. Names and passwords pass through ToCp1251 before
 * they reach the store, while messages print them as typed.
 */
#include "server/cli.h"

#include <pthread.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <charconv>
#include <iostream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "codec/cp1251.h"
#include "deployment/deployment_file.h"
#include "server/account_names.h"
#include "server/account_store.h"
#include "server/data_folder.h"
#include "server/password.h"
#include "server/service.h"
#include "server/sql_connection.h"
#include "server/trusted_proxies.h"

namespace brv::service {
namespace {

// Printed on standard output for help and on standard error after a UsageError. The option names
// here are separate from the lists RunCommand gives Parse, so a new option has to be added in both
// places.
constexpr const char* kUsage =
    "usage: brindlevale-service COMMAND --data DIR [OPTIONS] [ARGUMENTS]\n"
    "\n"
    "commands:\n"
    "  init --data DIR\n"
    "      create the data folder and its account database\n"
    "  add-account --data DIR NAME\n"
    "      create an account; the password is read from standard input\n"
    "  ban --data DIR NAME\n"
    "  unban --data DIR NAME\n"
    "      refuse or allow the account's logins\n"
    "  credit --data DIR NAME AMOUNT\n"
    "      add AMOUNT (a whole number, may be negative) to the account's balance\n"
    "  serve --data DIR [--deployment FILE] [--listen HOST:PORT] [--launcher FILE]\n"
    "        [--tls-cert FILE --tls-key FILE] [--trusted-proxy ADDRESS]...\n"
    "        [--site-database FILE]\n"
    "      serve the scripts and files; the deployment defaults to the one the\n"
    "      launcher was built with, the address to that of its scripts (port 0:\n"
    "      any free port), the launcher program to DIR/launcher/brindlevale;\n"
    "      with a certificate (PEM, with its chain) and its key: https only;\n"
    "      requests from a trusted proxy are judged by their X-Real-IP header;\n"
    "      with a site database's settings, the accounts are the site's and the\n"
    "      sessions are kept in that database; with settings naming the site's\n"
    "      own check (account_url), the site vouches for each login and the\n"
    "      sessions are kept in DIR (see docs/operators.md)\n";

// A fault in the command line itself, as against a command that was well formed and failed:
// RunCommandLine answers it with the usage and code 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Arguments {
  std::string command;
  // An entry comes into being only when a value is pushed onto it, so a list found here has at
  // least one element and Option may call back() on it.
  std::map<std::string, std::vector<std::string>> options;  // every value, in order
  std::vector<std::string> positional;

  // The last value given.
  std::optional<std::string> Option(const std::string& name) const {
    const auto found = options.find(name);
    return found == options.end() ? std::nullopt : std::optional(found->second.back());
  }
  std::vector<std::string> Options(const std::string& name) const {
    const auto found = options.find(name);
    return found == options.end() ? std::vector<std::string>{} : found->second;
  }
};

// Only a leading "--" makes an option, so "-50" stays positional and can serve as the AMOUNT of
// credit. For the same reason an account name starting with "--" cannot be given. The command
// itself is not checked here; RunCommand does that afterwards.
Arguments Parse(int argc, char** argv, const std::vector<std::string>& known) {
  if (argc < 2) throw UsageError("no command");
  Arguments args;
  args.command = argv[1];
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--", 0) != 0) {
      args.positional.push_back(arg);
      continue;
    }
    if (std::find(known.begin(), known.end(), arg) == known.end()) throw UsageError("unknown option " + arg);
    if (i + 1 >= argc) throw UsageError(arg + " needs a value");
    // The next argument is taken as the value whatever it looks like, even when it starts with
    // "--"; the increment keeps the loop from reading it again.
    args.options[arg].push_back(argv[++i]);
  }
  if (!args.Option("--data")) throw UsageError("--data DIR is required");
  return args;
}

// A Windows-1251 text from UTF-8 typed by the operator. Throws AccountError
// when a character has no Windows-1251 form.
std::string ToCp1251(const std::string& utf8, const char* what) {
  std::string text = codec::Utf8ToCp1251(utf8);
  // Converting back shows whether anything was lost: a character that was dropped or replaced on
  // the way makes the two UTF-8 texts differ. Without this, two different names could end up as
  // the same stored name.
  if (codec::Cp1251ToUtf8(text) != utf8) throw AccountError(std::string(what) + " holds a character outside Windows-1251");
  return text;
}

// Reads one line, with a prompt and echo switched off only when standard input is a terminal, so a
// script can pipe the password in. End of input gives an empty string, which is left to
// CheckPassword.
std::string ReadPassword() {
  const bool terminal = isatty(STDIN_FILENO);
  termios saved{};
  if (terminal) {
    // The prompt goes to standard error, which keeps standard output to the command's result.
    std::cerr << "Password: " << std::flush;
    tcgetattr(STDIN_FILENO, &saved);
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  std::string line;
  std::getline(std::cin, line);
  if (terminal) {
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    // The Enter key was not echoed either, so the line is ended here.
    std::cerr << '\n';
  }
  // getline removes only the line feed; a piped line ending in CR LF would otherwise make the CR
  // part of the password.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::int64_t ParseAmount(const std::string& text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that does not fit, so the end must be checked too:
  // "12x" parses as 12 with the end at "x" and is refused. A leading "+" or space and a number
  // beyond 64 bits are refused as well; "-50" gives -50.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) throw UsageError("AMOUNT must be a whole number");
  return value;
}

void ParseListen(const std::string& text, ServiceOptions& options) {
  // The last colon separates the port, since an IPv6 host has colons of its own.
  const auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) throw UsageError("--listen takes HOST:PORT");
  std::string host = text.substr(0, colon);
  // Brackets around an IPv6 host belong to the written form only; listenHost gets the host without
  // them.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  int port = 0;
  const std::string portText = text.substr(colon + 1);
  const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
  if (portText.empty() || error != std::errc() || end != portText.data() + portText.size() || port < 0 || port > 65535)
    throw UsageError("--listen takes HOST:PORT");
  options.listenHost = host;
  options.listenPort = port;
}

int Serve(const Arguments& args) {
  ServiceOptions options;
  const auto deployment = args.Option("--deployment");
  options.deployment = deployment ? deployment::EncipherForPeers(deployment::DeploymentFile::Load(*deployment)) : deployment::BuiltinDeployment();
  options.data = *args.Option("--data");
  if (const auto launcher = args.Option("--launcher")) options.launcherProgram = *launcher;
  if (const auto listen = args.Option("--listen")) ParseListen(*listen, options);
  const auto certificate = args.Option("--tls-cert");
  const auto key = args.Option("--tls-key");
  if (certificate.has_value() != key.has_value()) throw UsageError("--tls-cert and --tls-key go together");
  if (certificate) options.tls = TlsFiles{*certificate, *key};
  options.trustedProxies = args.Options("--trusted-proxy");
  try {
    // Built only to have the addresses checked now, so a bad one is reported as a usage error; the
    // options keep the texts.
    const TrustedProxies checked(options.trustedProxies);
  } catch (const std::invalid_argument& error) {
    throw UsageError(std::string("--trusted-proxy: ") + error.what());
  }
  if (const auto site = args.Option("--site-database")) {
    try {
      options.siteDatabase = LoadSiteDatabaseSettings(*site);
      // Settings with an account_url keep the sessions in the data folder, so they work in a build
      // without site databases. Throwing SettingsError inside the try gives this message the same
      // prefix as a fault in the file.
      if (!kSiteDatabasesBuilt && options.siteDatabase->accountUrl.empty())
        throw SettingsError("this service was built without site databases (BRINDLEVALE_SITE_DATABASE=OFF)");
    } catch (const SettingsError& error) {
      throw UsageError(std::string("--site-database: ") + error.what());
    }
  }
  options.log = [](const std::string& line) { std::cerr << line << std::endl; };

  // Signals are taken by one thread, which stops the server; every other
  // thread inherits the blocked mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Has to come before Service and the waiter thread are created: a thread started earlier would
  // keep the signals unblocked, and their default action would end the process without Stop.
  // sigwait needs them blocked too.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  Service service(std::move(options));
  const int port = service.Bind();
  // options has been moved from, so the host comes from the arguments or from the service's
  // settings. Cutting the argument at its last colon keeps IPv6 brackets, which a URL needs. The
  // port is the one Bind returned, since the one asked for may have been 0.
  const std::string host = args.Option("--listen") ? args.Option("--listen")->substr(0, args.Option("--listen")->rfind(':'))
                                                   : service.settings().listenHost;
  const char* scheme = certificate ? "https" : "http";
  std::cout << "brindlevale-service: listening on " << scheme << "://" << host << ":" << port << std::endl;
  std::thread waiter([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    service.Stop();
  });
  service.Run();
  // Run may also return without a signal having come; the waiter would then sit in sigwait and
  // join would hang. A SIGTERM sent to that thread wakes it.
  pthread_kill(waiter.native_handle(), SIGTERM);
  waiter.join();
  std::cerr << "brindlevale-service: stopped" << std::endl;
  return 0;
}

int RunCommand(int argc, char** argv) {
  const std::string command = argc >= 2 ? argv[1] : "";
  const bool serve = command == "serve";
  // Any command other than serve accepts just --data, so a serve option given to it is an unknown
  // option. A misspelt command also passes through here and is refused at the end of the function.
  const Arguments args =
      Parse(argc, argv, serve ? std::vector<std::string>{"--data", "--deployment", "--listen", "--launcher", "--tls-cert",
                                                         "--tls-key", "--trusted-proxy", "--site-database"}
                              : std::vector<std::string>{"--data"});
  const DataFolder data(*args.Option("--data"));
  const auto expect = [&](std::size_t count) {
    if (args.positional.size() != count) throw UsageError("wrong number of arguments for " + command);
  };

  if (serve) {
    expect(0);
    return Serve(args);
  }
  if (command == "init") {
    expect(0);
    // The folder must exist before SQLite can create its file there. Both steps make only what is
    // missing, so init can be repeated on an existing folder.
    data.Create();
    AccountStore store(data.Database(), true);
    std::cout << "data folder ready: " << data.root().string() << '\n';
    return 0;
  }
  if (command == "add-account") {
    expect(1);
    const std::string name = ToCp1251(args.positional[0], "the account name");
    CheckAccountName(name);
    // The name is checked and the database opened before the password is asked for, so a bad name
    // or a missing database fails before anything is typed. A name already taken shows only in
    // AddAccount.
    AccountStore store(data.Database(), false);
    const std::string password = ToCp1251(ReadPassword(), "the password");
    CheckPassword(password);
    store.AddAccount(name, HashPassword(password));
    std::cout << "account added: " << args.positional[0] << '\n';
    return 0;
  }
  if (command == "ban" || command == "unban") {
    expect(1);
    AccountStore store(data.Database(), false);
    store.SetBanned(ToCp1251(args.positional[0], "the account name"), command == "ban");
    std::cout << (command == "ban" ? "account banned: " : "account unbanned: ") << args.positional[0] << '\n';
    return 0;
  }
  if (command == "credit") {
    expect(2);
    // Parsed before the database is opened, so a malformed amount ends as a usage error with no
    // account touched.
    const std::int64_t amount = ParseAmount(args.positional[1]);
    AccountStore store(data.Database(), false);
    const std::int64_t balance = store.Credit(ToCp1251(args.positional[0], "the account name"), amount);
    std::cout << "balance of " << args.positional[0] << ": " << balance << '\n';
    return 0;
  }
  throw UsageError("unknown command " + command);
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
  // Looked for only as the first argument and ahead of Parse, which would insist on --data.
  if (argc >= 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::cout << kUsage;
    return 0;
  }
  try {
    return RunCommand(argc, argv);
  } catch (const UsageError& error) {
    std::cerr << "brindlevale-service: " << error.what() << "\n\n" << kUsage;
    return 2;
  } catch (const std::exception& error) {
    std::cerr << "brindlevale-service: " << error.what() << '\n';
    return 1;
  }
}

}  // namespace brv::service
