#include "platform/windows/session_proxy.h"

#include <versionhelpers.h>

#include <optional>

#include "platform/net_address.h"
#include "platform/windows/internet_handle.h"
#include "platform/windows/wide_text.h"

namespace brv::platform::windows {
namespace {

// A text that WinHTTP handed over for the caller to free.
std::wstring TakeText(LPWSTR text) {
  if (text == nullptr) return {};
  std::wstring taken(text);
  GlobalFree(text);
  return taken;
}

SessionProxy Named(std::wstring proxy, std::wstring bypass) {
  if (proxy.empty()) return {};
  return {WINHTTP_ACCESS_TYPE_NAMED_PROXY, std::move(proxy), std::move(bypass)};
}

// What auto-detection (WPAD) or the configuration script at scriptUrl gives
// for url; absent when neither gives anything.
std::optional<SessionProxy> DiscoveredProxy(const std::wstring& url, bool autoDetect, const std::wstring& scriptUrl) {
  const InternetHandle lookup(WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                          WINHTTP_NO_PROXY_BYPASS, 0));
  if (lookup.get() == nullptr) return std::nullopt;
  WINHTTP_AUTOPROXY_OPTIONS options{};
  if (autoDetect) {
    options.dwFlags |= WINHTTP_AUTOPROXY_AUTO_DETECT;
    options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
  }
  if (!scriptUrl.empty()) {
    options.dwFlags |= WINHTTP_AUTOPROXY_CONFIG_URL;
    options.lpszAutoConfigUrl = scriptUrl.c_str();
  }
  options.fAutoLogonIfChallenged = FALSE;
  WINHTTP_PROXY_INFO found{};
  if (!WinHttpGetProxyForUrl(lookup.get(), url.c_str(), &options, &found)) return std::nullopt;
  std::wstring proxy = TakeText(found.lpszProxy);
  std::wstring bypass = TakeText(found.lpszProxyBypass);
  if (found.dwAccessType != WINHTTP_ACCESS_TYPE_NAMED_PROXY) return SessionProxy{};  // the script said DIRECT
  return Named(std::move(proxy), std::move(bypass));
}

}  // namespace

SessionProxy ProxyFor(const std::wstring& url, const std::wstring& host) {
  if (IsLoopbackHost(Narrow(host))) return {};
  // The program's manifest names Windows 8.1 and 10, so the system tells
  // its version truly.
  if (IsWindows8Point1OrGreater()) return {WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, {}, {}};
  return UserSettingsProxy(url);
}

SessionProxy UserSettingsProxy(const std::wstring& url) {
  WINHTTP_CURRENT_USER_IE_PROXY_CONFIG settings{};
  if (!WinHttpGetIEProxyConfigForCurrentUser(&settings)) return {};
  const std::wstring scriptUrl = TakeText(settings.lpszAutoConfigUrl);
  const SessionProxy manual = Named(TakeText(settings.lpszProxy), TakeText(settings.lpszProxyBypass));
  if (settings.fAutoDetect || !scriptUrl.empty()) {
    if (const auto discovered = DiscoveredProxy(url, settings.fAutoDetect, scriptUrl)) return *discovered;
  }
  return manual;
}

}  // namespace brv::platform::windows
