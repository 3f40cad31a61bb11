#pragma once
// What every test of the window needs around it, whatever draws it: a home
// folder of its own, a fake machine to read the identity from, a scriptable
// web service on loopback, and recorders for the program's end, the links
// and the sounds.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "deployment/deployment.h"
#include "tests/support/fake_machine.h"
#include "tests/support/fault_server.h"
#include "platform/program_file.h"
#include "tests/support/scoped_home.h"
#include "tests/support/temp_dir.h"
#include "window/window.h"
#include "window/window_setup.h"

namespace brv::test {

class WindowEnvironment : public ::testing::Test {
 protected:
  void SetUp() override;

  // The setup of a window over this environment.
  window::WindowSetup MakeSetup();

  // The web service: the version script answers the digest of `versionDigest`
  // (default: this test program, so the launcher is current); login and
  // balance answer from loginReply and balanceReply.
  void ServeScripts();
  std::string PackReply(const std::string& plain, const std::string& key) const;
  // The packed reply of an accepted login for the window's machine.
  std::string AcceptedLogin(const window::TfrmBrindlevaleLauncher& window, const std::string& session,
                            const std::string& account) const;
  // The plain text of the last login packet the service received.
  std::string LastLoginPacket() const;
  // The last login sent user and password in Windows-1251 with the window's
  // machine identity, and the window keeps the session and account the
  // service answered.
  void ExpectLoggedIn(const window::TfrmBrindlevaleLauncher& window, const std::string& user,
                      const std::string& password, const std::string& session, const std::string& account) const;
  // The settings file's bytes, and the value of key in it ("" when absent).
  std::string Settings() const;
  std::string SettingValue(const std::string& key) const;

  TempDir home;
  std::unique_ptr<ScopedHome> homeScope;  // the data folder under home
  std::unique_ptr<FakeMachine> machine = std::make_unique<FakeMachine>();
  std::string programPath = platform::RunningProgramFile();  // the program whose digest is compared
  FaultServer server;
  deployment::Deployment deployment;
  std::string versionDigest;                            // empty: this program's digest
  std::function<FaultReply()> loginReply;               // default: 404
  std::function<FaultReply()> balanceReply = [] { return FaultReply::Body("150"); };

  int ends = 0;
  std::vector<std::string> links;
  std::vector<std::string> verbs;  // the shell verb each link was opened with
  std::vector<std::string> sounds;
  std::string hostsFile;
  // The variables the network check sees instead of the process's own; read
  // at each check.
  std::map<std::string, std::string> environment;
};

}  // namespace brv::test
