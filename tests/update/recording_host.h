#pragma once
// An UpdateHost that records the steps an updater asks of the window, and the
// game start's window and the messages shown, recorded the same way.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "clients/game_client.h"
#include "common/host.h"
#include "update/game_start.h"
#include "update/update_host.h"

namespace brv::update::test {

// Thrown by EndProgram so a test sees the end instead of the process ending.
struct Ended : std::runtime_error {
  explicit Ended(bool packet) : std::runtime_error("ended"), packetError(packet) {}
  bool packetError;
};

// The messages shown to the user, in order.
class RecordedMessages : public Host {
 public:
  void ShowMessage(const std::string& text) override { shown.push_back(text); }
  std::vector<std::string> shown;
};

// What the game start asks of the window, in order: "hide-info", "begin" (a
// transfer's total), "hide-window" and "timer" (the hand-off timer armed).
class RecordingWindow : public GameStartWindow, public TransferObserver {
 public:
  void HideInfoPanel() override { steps.push_back("hide-info"); }
  void HideWindow() override { steps.push_back("hide-window"); }
  void EnableHandOffTimer() override { steps.push_back("timer"); }
  TransferObserver& Progress() override { return *this; }
  void WorkBegin(std::int64_t) override { steps.push_back("begin"); }
  void Work(std::int64_t) override {}
  std::vector<std::string> steps;
};

class RecordingHost : public UpdateHost {
 public:
  void LoadingStep() override { Add("loading"); }
  void CheckPhaseStep(const std::string& notice) override { Add("check:" + notice); }
  void FailureStep() override { Add("failure"); }
  void LaunchStep(const clients::GameClient& client) override { Add("launch:" + client.name); }
  void DoneStep() override { Add("done"); }
  void TransferBegin(std::int64_t total) override { Add("begin:" + std::to_string(total)); }
  void TransferProgress(std::int64_t count, const std::string& name) override {
    std::lock_guard lock(mutex_);
    lastProgress = count;
    names.push_back(name);
  }
  [[noreturn]] void EndProgram(bool packetError) override { throw Ended(packetError); }
  // The whole pass's reports, kept apart from the steps ("pass:FILES:CONNECTIONS",
  // "file-begin:FILE:TOTAL:RESUMED:LABEL", "file-end:FILE:ok|failed",
  // "pass-end"); the counts of a transfer go to passCounts.
  void PassBegin(std::size_t files, int connections) override {
    AddPass("pass:" + std::to_string(files) + ":" + std::to_string(connections));
  }
  void PassTransferBegin(std::size_t file, std::int64_t total, std::int64_t resumed,
                         const std::string& label) override {
    AddPass("file-begin:" + std::to_string(file) + ":" + std::to_string(total) + ":" + std::to_string(resumed) + ":" +
        label);
  }
  void PassTransferProgress(std::size_t file, std::int64_t count) override {
    std::lock_guard lock(mutex_);
    passCounts.emplace_back(file, count);
  }
  void PassTransferEnd(std::size_t file, bool ok) override {
    AddPass("file-end:" + std::to_string(file) + ":" + (ok ? "ok" : "failed"));
  }
  void PassEnd() override { AddPass("pass-end"); }

  std::vector<std::string> PassReports() const {
    std::lock_guard lock(mutex_);
    return pass_;
  }

  std::vector<std::string> Steps() const {
    std::lock_guard lock(mutex_);
    return steps_;
  }
  int Count(const std::string& step) const {
    int n = 0;
    for (const auto& s : Steps()) n += s == step;
    return n;
  }

  std::vector<std::string> names;  // the DownloadFileName of every progress report
  std::int64_t lastProgress = -1;
  std::vector<std::pair<std::size_t, std::int64_t>> passCounts;

 private:
  void Add(std::string step) {
    std::lock_guard lock(mutex_);
    steps_.push_back(std::move(step));
  }
  void AddPass(std::string report) {
    std::lock_guard lock(mutex_);
    pass_.push_back(std::move(report));
  }
  mutable std::mutex mutex_;
  std::vector<std::string> steps_;
  std::vector<std::string> pass_;
};

}  // namespace brv::update::test
