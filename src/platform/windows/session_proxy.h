#pragma once
// How the Windows layer's WinHTTP sessions reach a server: through the proxy
// that the user's Windows settings name, and directly for this machine's own
// addresses.
#include <windows.h>
#include <winhttp.h>

#include <string>

namespace brv::platform::windows {

// One way of reaching servers, as WinHttpOpen takes it.
struct SessionProxy {
  DWORD access = WINHTTP_ACCESS_TYPE_NO_PROXY;  // NO_PROXY, AUTOMATIC_PROXY or NAMED_PROXY
  std::wstring proxy;                           // NAMED_PROXY: WinHTTP's list of proxies
  std::wstring bypass;                          // NAMED_PROXY: the hosts reached directly (may be empty)
  bool operator==(const SessionProxy&) const = default;
};

// The way to url, whose host is host:
// - a loopback host (IsLoopbackHost): directly;
// - on Windows 8.1 and later: WinHTTP's automatic proxy, which follows the
//   user's settings, their auto-detection and configuration script itself;
// - on older Windows, which lacks it: UserSettingsProxy(url).
SessionProxy ProxyFor(const std::wstring& url, const std::wstring& host);

// What the user's Internet settings name for url, read the way Windows 7
// leaves to its WinHTTP programs: where the settings ask for auto-detection
// or name a configuration script, what WinHttpGetProxyForUrl finds there;
// where that finds nothing, the manual proxy with its bypass list; else
// directly. Never fails: settings that cannot be read mean directly.
SessionProxy UserSettingsProxy(const std::wstring& url);

}  // namespace brv::platform::windows
