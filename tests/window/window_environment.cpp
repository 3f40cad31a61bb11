#include "tests/window/window_environment.h"

#include <cstdlib>

#include "codec/cp1251.h"
#include "codec/crypt.h"
#include "codec/md5.h"
#include "platform/program_file.h"
#include "tests/account/service_side.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_deployment.h"

namespace brv::test {

void WindowEnvironment::SetUp() {
  homeScope = std::make_unique<ScopedHome>(home.path());
  SetEnv("XDG_DATA_HOME", (home.path() / "data").string());
  SetEnv("ProgramFiles(x86)", std::nullopt);
  deployment = DeploymentFor(server.base());
  hostsFile = home.Write("hosts", "127.0.0.1 localhost\n");
}

window::WindowSetup WindowEnvironment::MakeSetup() {
  window::WindowSetup setup;
  setup.deployment = &deployment;
  setup.machine = &machine->source();
  setup.programPath = programPath;
  setup.network.hostsFile = hostsFile;
  setup.network.environment = [this](const std::string& name) -> std::optional<std::string> {
    const auto found = environment.find(name);
    return found == environment.end() ? std::nullopt : std::optional<std::string>(found->second);
  };
  setup.endProgram = [this] { ++ends; };
  setup.openLink = [this](const std::string& link, const std::string& verb) {
    links.push_back(link);
    verbs.push_back(verb);
  };
  setup.playSound = [this](std::string_view name) { sounds.emplace_back(name); };
  return setup;
}

std::string WindowEnvironment::Settings() const { return ReadFileBytes(home / ".brindlevale/brindlevale.cfg"); }

std::string WindowEnvironment::SettingValue(const std::string& key) const {
  const std::string text = Settings();
  // The leading newline keeps a key from matching inside a longer one. For "login" in
  // "\nlogin=typed\r\n", found at 0, the value starts at 0 + 5 + 2 = 7 and stops before the \r. A
  // last line without an ending is read to the end of the text.
  const std::size_t at = text.find("\n" + key + "=");
  if (at == std::string::npos) return "";
  const std::size_t start = at + key.size() + 2;
  return text.substr(start, text.find_first_of("\r\n", start) - start);
}

std::string WindowEnvironment::PackReply(const std::string& plain, const std::string& key) const {
  return test::PackReply(deployment, plain, key);
}

std::string WindowEnvironment::AcceptedLogin(const window::TfrmBrindlevaleLauncher& window, const std::string& session,
                                             const std::string& account) const {
  return PackReply(session + "|" + account, window.Identity().adapterAddress);
}

std::string WindowEnvironment::LastLoginPacket() const {
  std::string last;
  for (const auto& request : server.Requests())
    if (request.target == "/launcher/auth.php") last = ReadRawdata(deployment, FormFields(request.body)["rawdata"]);
  return last;
}

void WindowEnvironment::ExpectLoggedIn(const window::TfrmBrindlevaleLauncher& window, const std::string& user,
                                       const std::string& password, const std::string& session,
                                       const std::string& account) const {
  const codec::MachineIdentity& identity = window.Identity();
  EXPECT_EQ(LastLoginPacket(), codec::Utf8ToCp1251(user + "|" + password + "|") + identity.fingerprint + "|" +
                                   identity.primaryDisk + "|" + identity.secondaryDisk + "|" + identity.volumeSerial +
                                   "|" + identity.adapterAddress);
  EXPECT_EQ(codec::DecodeText(window.Session().sessionId), session);
  EXPECT_EQ(codec::DecodeText(window.Session().accountName), account);
}

// The version reply is fixed at this call, but loginReply and balanceReply are looked up at each
// request, so a test may set those two later. A login without a reply set, like an unknown path,
// gets 404.
void WindowEnvironment::ServeScripts() {
  const std::string digest =
      versionDigest.empty() ? codec::Md5Hex(codec::Md5OfFile(programPath, codec::kMd5Chunk)) : versionDigest;
  const std::string versionBody = PackReply(digest, codec::DecodeText(deployment.versionWord));
  server.SetHandler([this, versionBody](const RecordedRequest& request) {
    if (request.target == "/launcher/version.php") return FaultReply::Body(versionBody);
    if (request.target == "/launcher/auth.php" && loginReply) return loginReply();
    if (request.target == "/launcher/balance.php" && balanceReply) return balanceReply();
    return FaultReply::Status(404);
  });
}

}  // namespace brv::test
