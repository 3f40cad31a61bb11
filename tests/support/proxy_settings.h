#pragma once
// The proxy settings of a player's system, set for one scope as the player
// would set them and put back afterwards: on Linux the environment of the
// program (http_proxy, https_proxy, no_proxy), on Windows the user's
// Internet settings in the registry, written as the system's own settings
// page writes them. Tests of the launcher behind a proxy point them at a
// RecordingProxy.
#include <memory>
#include <string>

namespace brv::test {

struct ProxySettings {
  std::string proxy;      // "127.0.0.1:PORT" for http and https; empty: none
  std::string bypass;     // hosts reached directly ("a.example,b.example"); empty: none
  // Windows only: a configuration script's address, and auto-detection (WPAD).
  std::string scriptUrl;
  bool autoDetect = false;
};

class ScopedProxySettings {
 public:
  explicit ScopedProxySettings(const ProxySettings& settings);
  ~ScopedProxySettings();
  ScopedProxySettings(const ScopedProxySettings&) = delete;
  ScopedProxySettings& operator=(const ScopedProxySettings&) = delete;

 private:
  struct Saved;  // what was there before, per platform
  std::unique_ptr<Saved> saved_;
};

}  // namespace brv::test
