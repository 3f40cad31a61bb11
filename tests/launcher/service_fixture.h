#pragma once
// The real window against the reference service running in the test, over a
// copy of the demo data (accounts, the runtime, the four clients with the tiny
// game, the mirror's option files, the published manifests). The launcher the
// service publishes is the window's own program file, so it is current.
#include <QString>

#include <chrono>
#include <memory>
#include <string>

#include "tests/launcher/window_fixture.h"
#include "tests/server/running_service.h"

namespace brv::test {

class ServiceWindowTest : public WindowTest {
 protected:
  static constexpr const char* kPlayer = "player";
  static constexpr const char* kPassword = "demo-password";  // the demo data's

  void SetUp() override;
  void TearDown() override;

  // The window up to its login panel, against the service.
  void StartUp();
  // The window up to the game menu, logged in as the demo player.
  void LogIn();
  // The session the service issued for the login, read back from its store.
  std::string IssuedSession();
  // Left click in the middle of a control (or at a point of it).
  void Click(const char* name);
  void Click(QWidget* control, QPoint at);

  // The launcher's data folder and a client's folder ("/"-terminated).
  std::string Root() const { return (home.path() / ".brindlevale/").string(); }
  std::string ClientFolder(const std::string& client) const { return Root() + client + "/"; }
  // The service's published files of a client (under its data folder).
  std::filesystem::path PublishedFiles() const { return service->data().root() / "files"; }

  std::unique_ptr<RunningService> service;
};

// True when the demo data were made (javac and jar are needed).
bool HaveDemoData();

}  // namespace brv::test
