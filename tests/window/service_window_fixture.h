#pragma once
// The window's logic over the fake toolkit against the reference service
// running in the test, over a copy of the demo data (accounts, the runtime,
// the four clients with the tiny game, the mirror's option files, the
// published manifests). The launcher the service publishes is the window's
// own program file, so it is current.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/server/running_service.h"
#include "tests/window/window_fixture.h"

namespace brv::test {

class ServiceWindowTest : public FakeWindowTest {
 protected:
  static constexpr const char* kPlayer = "player";
  static constexpr const char* kPassword = "demo-password";  // the demo data's

  void SetUp() override;
  void TearDown() override;

  // The window up to the game menu, logged in as the demo player.
  void LogIn();
  // The session the service issued for the login, read back from its store.
  std::string IssuedSession();
  // A left click on a control, as a mouse gives it: the button goes down on
  // it, then the click.
  void Click(const std::string& name);
  // Opens a list by its face (plainPanel) and picks entry index.
  void Choose(const std::string& plainPanel, const std::string& list, int index);

  // The launcher's data folder and a client's folder ("/"-terminated).
  std::string Root() const { return (home.path() / ".brindlevale/").string(); }
  std::string ClientFolder(const std::string& client) const { return Root() + client + "/"; }
  // The service's published files of a client (under its data folder).
  std::filesystem::path PublishedFiles() const { return service->data().root() / "files"; }

  std::unique_ptr<RunningService> service;
};

}  // namespace brv::test
