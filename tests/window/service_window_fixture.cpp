#include "tests/window/service_window_fixture.h"

#include <filesystem>

#include "codec/crypt.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_deployment.h"

namespace brv::test {

using namespace std::chrono_literals;

void ServiceWindowTest::SetUp() {
  FakeWindowTest::SetUp();
  if (std::string(BRV_DEMO_DATA).empty()) FAIL() << "no demo data (javac and jar are needed)";
  // The game must not open a window on the tester's desktop.
  SetEnv("DISPLAY", std::nullopt);
  SetEnv("WAYLAND_DISPLAY", std::nullopt);
  service = std::make_unique<RunningService>(BRV_DEMO_DATA);
  deployment = DeploymentFor(service->base());
  programPath = home.Write("launcher/brindlevale", "the current launcher");
  std::filesystem::remove(service->data().LauncherProgram());
  std::filesystem::copy_file(programPath, service->data().LauncherProgram());
}

void ServiceWindowTest::TearDown() {
  FakeWindowTest::TearDown();
  service.reset();
}

void ServiceWindowTest::LogIn() {
  MakeWindow();
  Show(true);
  ASSERT_TRUE(WaitUntil([&] { return Shown("jpLogin"); }, 10s));
  // The fields may hold the name of an earlier run (the settings file).
  Get<FakeEdit>("jeUser").SetText(kPlayer);
  Get<FakeEdit>("jePassword").SetText(kPassword);
  Click("jiConnect");
  ASSERT_TRUE(WaitUntil([&] { return Shown("jpMenu"); }, 10s));
  sounds.clear();
}

std::string ServiceWindowTest::IssuedSession() {
  const std::string id = codec::DecodeText(window().Session().sessionId);
  const auto stored = service->store().FindSession(id);
  EXPECT_TRUE(stored.has_value()) << "the service knows the session " << id;
  if (stored) {
    EXPECT_EQ(stored->account, kPlayer);
  }
  return id;
}

void ServiceWindowTest::Click(const std::string& name) {
  kit().PressMouse(name);
  window::Control& control = kit().ControlNamed(name);
  if (auto* button = dynamic_cast<FakeImageButton*>(&control)) return button->Click();
  if (auto* area = dynamic_cast<FakeClickArea*>(&control)) return area->Click();
  if (auto* panel = dynamic_cast<FakePlainPanel*>(&control)) return panel->Click();
  if (auto* edit = dynamic_cast<FakeEdit*>(&control)) return edit->Click();
  ADD_FAILURE() << name << " takes no click";
}

void ServiceWindowTest::Choose(const std::string& plainPanel, const std::string& list, int index) {
  FakeList& entries = Get<FakeList>(list);
  Click(plainPanel);
  ASSERT_TRUE(entries.droppedAt.has_value()) << list << " drops down from its face";
  entries.Choose(index);
}

}  // namespace brv::test
