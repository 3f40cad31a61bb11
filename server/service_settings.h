#pragma once
// What the service takes from a deployment: where it listens, the paths of
// its routes (the paths of the deployment's addresses, whatever their host),
// the request word and the alphabets of the exchange.
#include <string>
#include <vector>

#include "deployment/deployment.h"
#include "server/http_address.h"
#include "server/protocol.h"

namespace brv::service {

enum class PageKind { Site, Register, Restore, Download };

struct Page {
  PageKind kind;
  std::string path;
};

struct ServiceSettings {
  // From the login script's address; the four scripts must share it.
  std::string listenHost;
  int listenPort = 0;

  std::string loginPath, balancePath, uploadPath, versionPath;
  // Route prefixes (each ends in "/").
  std::string manifestPrefix, filePrefix, mirrorPrefix;
  // Pages for the deployment's links that point at the service itself.
  std::vector<Page> pages;
  // The published launcher program, below the download page, and the route
  // of the launcher folder's other files (ends in "/").
  std::string launcherFilePath;
  std::string downloadPrefix;

  std::string versionWord;  // plain, Windows-1251
  Substitutions substitutions;
};

// Deciphers what the service needs. Throws std::invalid_argument when an
// address is not an http address, the four scripts do not share one host and
// port, two routes share a path, or a base address does not end in "/".
ServiceSettings SettingsFrom(const deployment::Deployment& deployment);

}  // namespace brv::service
