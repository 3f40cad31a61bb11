// How the launcher reads the user's Internet settings where WinHTTP has no
// automatic proxy, as on Windows 7 (this program sees Windows 7: see
// tests/windows/CMakeLists.txt): the manual proxy with its bypass list, a
// configuration script, auto-detection that finds nothing.
#include <gtest/gtest.h>

#include <windows.h>
#include <versionhelpers.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/folder_handle.h"
#include "platform/windows/session_proxy.h"
#include "platform/windows/wide_text.h"
#include "tests/support/fault_server.h"
#include "tests/support/proxy_settings.h"
#include "tests/support/recording_proxy.h"
#include "tests/support/temp_dir.h"
#include "update/download.h"

namespace brv::platform::windows {
namespace {

using test::FaultReply;

std::string Describe(const SessionProxy& way) {
  switch (way.access) {
    case WINHTTP_ACCESS_TYPE_NO_PROXY: return "direct";
    case WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY: return "automatic";
    case WINHTTP_ACCESS_TYPE_NAMED_PROXY:
      return "proxy " + Narrow(way.proxy) + (way.bypass.empty() ? "" : " bypassing " + Narrow(way.bypass));
    default: return "access type " + std::to_string(way.access);
  }
}

// A server of configuration scripts: /proxy.pac sends the hosts of
// brindlevale.test to proxy and everything else directly; /missing.pac is
// not there.
class ScriptServer {
 public:
  explicit ScriptServer(const std::string& proxy) {
    const std::string script = "function FindProxyForURL(url, host) {\n"
                               "  if (shExpMatch(host, \"*.brindlevale.test\")) return \"PROXY " + proxy + "\";\n"
                               "  return \"DIRECT\";\n"
                               "}\n";
    server_.SetHandler([script](const test::RecordedRequest& request) {
      if (request.target != "/proxy.pac") return FaultReply::Status(404);
      FaultReply reply = FaultReply::Body(script);
      reply.headers.emplace_back("Content-Type", "application/x-ns-proxy-autoconfig");
      return reply;
    });
  }
  std::string Url(const std::string& path) const { return server_.base() + path; }

 private:
  test::FaultServer server_;
};

TEST(UserProxySettings, ThisProgramSeesWindows7) {
  EXPECT_TRUE(IsWindows7SP1OrGreater());
  EXPECT_FALSE(IsWindows8Point1OrGreater());
}

TEST(UserProxySettings, NameTheWayToEachAddress) {
  const ScriptServer scripts("127.0.0.1:4000");
  const std::wstring files = L"http://files.brindlevale.test/rudida/bin/minecraft.jar";
  const std::wstring elsewhere = L"http://elsewhere.example/x";
  struct Case {
    const char* what;
    test::ProxySettings settings;
    std::wstring url;
    std::string way;
  };
  const Case cases[] = {
      {"no settings", {}, files, "direct"},
      {"a manual proxy", {"127.0.0.1:3128", "<local>"}, files, "proxy 127.0.0.1:3128 bypassing <local>"},
      {"a proxy per scheme", {"http=127.0.0.1:3128;https=127.0.0.1:3129"}, files,
       "proxy http=127.0.0.1:3128;https=127.0.0.1:3129"},
      {"auto-detection that finds nothing", {"127.0.0.1:3128", "", "", true}, files, "proxy 127.0.0.1:3128"},
      {"a script", {"", "", scripts.Url("/proxy.pac")}, files, "proxy 127.0.0.1:4000"},
      {"a script that says DIRECT", {"", "", scripts.Url("/proxy.pac")}, elsewhere, "direct"},
      {"a script before the manual proxy", {"127.0.0.1:3128", "", scripts.Url("/proxy.pac")}, files,
       "proxy 127.0.0.1:4000"},
      {"a missing script", {"127.0.0.1:3128", "", scripts.Url("/missing.pac")}, files, "proxy 127.0.0.1:3128"},
  };
  for (const Case& c : cases) {
    const test::ScopedProxySettings settings(c.settings);
    EXPECT_EQ(Describe(UserSettingsProxy(c.url)), c.way) << c.what;
    const std::wstring host = c.url.substr(7, c.url.find(L'/', 7) - 7);
    EXPECT_EQ(Describe(ProxyFor(c.url, host)), c.way) << c.what;
    // This machine is reached directly whatever the settings say.
    EXPECT_EQ(Describe(ProxyFor(L"http://127.0.0.1:8080/x", L"127.0.0.1")), "direct") << c.what;
  }
}

TEST(UserProxySettings, AScriptLeadsTheDownloadsThroughItsProxy) {
  test::FaultServer files;
  files.SetHandler([](const test::RecordedRequest&) { return FaultReply::Body("a client's file"); });
  test::RecordingProxy proxy;
  proxy.Route("files.brindlevale.test", files.port());
  const ScriptServer scripts(proxy.address());
  const test::ScopedProxySettings settings({"", "", scripts.Url("/proxy.pac")});
  const test::TempDir dir;
  update::DownloadClient download;
  const FolderHandle folder = FolderHandle::Open(dir.path().string());
  ASSERT_TRUE(download.DownloadToFile("http://files.brindlevale.test/rudida/bin/minecraft.jar", folder,
                                      "minecraft.jar", nullptr));
  EXPECT_EQ(test::ReadFileBytes(dir / "minecraft.jar"), "a client's file");
  EXPECT_EQ(proxy.Asked(), std::vector<std::string>{"GET http://files.brindlevale.test/rudida/bin/minecraft.jar"});
}

}  // namespace
}  // namespace brv::platform::windows
