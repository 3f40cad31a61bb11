/*
 * Drives the real window against a service started anew for each test. SetUp points the deployment
 * at that service and publishes the same bytes as the window's program file; StartUp, which LogIn
 * includes, then takes the window panel by panel.
 */
#include "tests/launcher/service_fixture.h"

#include <QLineEdit>
#include <QTest>
#include <filesystem>

#include "codec/crypt.h"
#include "tests/support/test_deployment.h"

namespace brv::test {

using namespace std::chrono_literals;

bool HaveDemoData() { return !std::string(BRV_DEMO_DATA).empty(); }

void ServiceWindowTest::SetUp() {
  WindowTest::SetUp();
  // FAIL leaves SetUp here with service still null, so a derived SetUp has to check
  // HasFatalFailure before it goes on.
  if (!HaveDemoData()) FAIL() << "no demo data (javac and jar are needed)";
  // The game must not open a window on the tester's desktop.
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  service = std::make_unique<RunningService>(BRV_DEMO_DATA);
  deployment = DeploymentFor(service->base());
  programPath = home.Write("launcher/brindlevale", "the current launcher");
  // copy_file refuses an existing target, so the published program is removed first.
  std::filesystem::remove(service->data().LauncherProgram());
  std::filesystem::copy_file(programPath, service->data().LauncherProgram());
}

void ServiceWindowTest::TearDown() {
  // The window goes first, while the service can still answer the updaters that the base class
  // waits for.
  WindowTest::TearDown();
  service.reset();
}

void ServiceWindowTest::StartUp() {
  MakeWindow();
  Show(true);
  ASSERT_TRUE(WaitUntil([&] { return Shown("jpLogin"); }, 10s));
}

void ServiceWindowTest::LogIn() {
  StartUp();
  // The fields may hold the name of an earlier run (the settings file).
  Find<QLineEdit>("jeUser")->clear();
  Find<QLineEdit>("jePassword")->clear();
  TypeText(Find<QLineEdit>("jeUser"), QString::fromLatin1(kPlayer));
  TypeText(Find<QLineEdit>("jePassword"), QString::fromLatin1(kPassword));
  Click("jiConnect");
  ASSERT_TRUE(WaitUntil([&] { return Shown("jpMenu"); }, 10s));
  // Drops the login's sounds, so that a test counts only those it causes.
  sounds.clear();
}

std::string ServiceWindowTest::IssuedSession() {
  // The window holds the id encoded, while the store is asked for the decoded text.
  const std::string id = codec::DecodeText(window().Session().sessionId);
  const auto stored = service->store().FindSession(id);
  EXPECT_TRUE(stored.has_value()) << "the service knows the session " << id;
  if (stored) {
    EXPECT_EQ(stored->account, kPlayer);
  }
  return id;
}

void ServiceWindowTest::Click(const char* name) {
  QWidget* control = Widget(name);
  Click(control, control->rect().center());
}

void ServiceWindowTest::Click(QWidget* control, QPoint at) { QTest::mouseClick(control, Qt::LeftButton, {}, at); }

}  // namespace brv::test
