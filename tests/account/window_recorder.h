#pragma once
// A window for the account operations that records every call in order and
// lets a test wait for a login thread's calls.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "account/window_calls.h"
#include "common/host.h"

namespace brv::test {

class WindowRecorder : public account::AuthWindow, public Host {
 public:
  void ShowScreen(LauncherScreen state) override { Record("screen " + std::to_string(static_cast<int>(state))); }
  void ShowBalanceAndMenu(const std::string& utf8Balance) override { Record("menu " + utf8Balance); }
  void StartIconsTimer() override { Record("icons"); }
  // The end is recorded; the login thread then stops here for good, as it
  // does in the window, and touches nothing more.
  [[noreturn]] void EndProgram(bool withPacketErrorMessage) override {
    Record(withPacketErrorMessage ? "end with packet error" : "end silently");
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
  }
  void ShowMessage(const std::string& utf8Text) override { Record("message " + utf8Text); }

  std::vector<std::string> Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }

  // Waits until at least count calls have been recorded; false after timeout.
  bool WaitForCalls(std::size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return calls_.size() >= count; });
  }

 protected:
  void Record(std::string call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
    changed_.notify_all();
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> calls_;
};

}  // namespace brv::test
