// Linux: the proxy variables of the environment, as libcurl reads them.
#include "tests/support/proxy_settings.h"

#include <optional>

#include "tests/support/scoped_env.h"

namespace brv::test {
namespace {

std::optional<std::string> ValueOrNone(const std::string& value) {
  return value.empty() ? std::nullopt : std::optional<std::string>(value);
}

}  // namespace

struct ScopedProxySettings::Saved {
  ScopedEnv http, https, noProxy;
};

ScopedProxySettings::ScopedProxySettings(const ProxySettings& settings) {
  const auto proxy = settings.proxy.empty() ? std::nullopt : std::optional<std::string>("http://" + settings.proxy);
  saved_.reset(new Saved{{"http_proxy", proxy}, {"https_proxy", proxy}, {"no_proxy", ValueOrNone(settings.bypass)}});
}

ScopedProxySettings::~ScopedProxySettings() = default;

}  // namespace brv::test
