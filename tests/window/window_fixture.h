#pragma once
// The window's logic over the fake toolkit: no display, no event loop. The
// test thread is the window's thread; it plays the user and the timers, and
// pumps what workers hand over.
#include <chrono>
#include <memory>
#include <string>

#include "tests/window/fake_toolkit.h"
#include "tests/window/window_environment.h"
#include "window/window.h"

namespace brv::test {

class FakeWindowTest : public WindowEnvironment {
 protected:
  void TearDown() override;

  // A new window over a new fake toolkit; the start-up waits for Show().
  window::TfrmBrindlevaleLauncher& MakeWindow();
  // Shows the window (its first showing reads the settings) and, when
  // startUp is true, lets the start-up timer tick.
  void Show(bool startUp);
  // The window after a start-up that showed the login panel.
  void StartUp();

  window::TfrmBrindlevaleLauncher& window() { return *window_; }
  FakeToolkit& kit() { return *toolkit_; }
  template <class Fake>
  Fake& Get(const std::string& name) {
    return toolkit_->Get<Fake>(name);
  }
  bool Shown(const std::string& name) { return toolkit_->Shown(name); }
  FakeTimer& Timer(const std::string& name) { return toolkit_->GetTimer(name); }
  bool WaitUntil(const std::function<bool()>& condition,
                 std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    return toolkit_->WaitUntil(condition, timeout);
  }

 private:
  std::unique_ptr<FakeToolkit> toolkit_;
  std::unique_ptr<window::TfrmBrindlevaleLauncher> window_;
};

}  // namespace brv::test
