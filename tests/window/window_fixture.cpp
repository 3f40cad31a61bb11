#include "tests/window/window_fixture.h"

namespace brv::test {

void FakeWindowTest::TearDown() {
  // Nothing may refer to the window when it goes: let its workers finish
  // (one that asked for the end of the program waits for ever and refers to
  // nothing any more).
  if (window_) WaitUntil([&] { return window_->RunningUpdaters() == 0 || ends > 0; }, std::chrono::seconds(30));
  window_.reset();
  toolkit_.reset();
}

window::TfrmBrindlevaleLauncher& FakeWindowTest::MakeWindow() {
  window_.reset();
  toolkit_ = std::make_unique<FakeToolkit>();
  window_ = std::make_unique<window::TfrmBrindlevaleLauncher>(*toolkit_, MakeSetup());
  return *window_;
}

void FakeWindowTest::Show(bool startUp) {
  window_->Show();
  if (startUp && Timer("tAnimation").Active()) Timer("tAnimation").Fire();
}

void FakeWindowTest::StartUp() {
  ServeScripts();
  MakeWindow();
  Show(true);
  ASSERT_TRUE(Shown("jpLogin"));
  sounds.clear();
}

}  // namespace brv::test
