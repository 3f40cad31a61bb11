#pragma once
// brindlevale-service: the reference web service and file server of the
// launcher over HTTP or HTTPS. The routes are the paths of the deployment's
// addresses: the four form scripts (POST), the manifests, the mirrored files
// and the option files (GET, from the data folder), and small pages for the
// links.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "deployment/deployment.h"
#include "server/connection_limits.h"
#include "server/scripts.h"
#include "server/service_settings.h"
#include "server/site_database_settings.h"
#include "server/tls_server.h"

namespace brv::service {

// The largest form body accepted: an upload of the largest file the launcher
// sends (65535 bytes, up to four characters each) and its other fields.
inline constexpr std::size_t kMaxFormBytes = 320 * 1024;

struct ServiceOptions {
  deployment::Deployment deployment;
  std::filesystem::path data;
  std::filesystem::path launcherProgram;  // empty: the data folder's launcher/brindlevale
  std::string listenHost;                 // empty: the host of the deployment's scripts
  int listenPort = -1;                    // -1: the deployment's port; 0: any free port
  Clock clock;                            // empty: the system clock
  std::function<void(const std::string&)> log;  // one line per request; empty: none
  std::optional<TlsFiles> tls;                  // set: https with these files; empty: http
  // Reverse proxies (IPv4 or IPv6 addresses) whose X-Real-IP names the client.
  std::vector<std::string> trustedProxies;
  ConnectionLimits connections;  // time limits and workers
  LoginLimits logins;            // login attempts per address and per account
  // Set: the accounts and sessions are the site database's; empty: the data
  // folder's accounts.sqlite.
  std::optional<SiteDatabaseSettings> siteDatabase;
};

class Service {
 public:
  // Reads the deployment, opens the data folder's account database (or
  // prepares the site database's, reaching it only when a request needs it)
  // and, for https, loads the certificate and key. Throws std::invalid_argument for an
  // unusable deployment or a trusted proxy that is not an address, StoreError
  // when the database cannot be opened, and TlsError for unusable TLS files.
  explicit Service(ServiceOptions options);
  ~Service();
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  // Binds the listening socket and gives its port. Throws std::runtime_error
  // when the address cannot be bound.
  int Bind();
  // Serves until Stop is called; call after Bind.
  void Run();
  // Ends Run; callable from any thread.
  void Stop();

  const ServiceSettings& settings() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace brv::service
