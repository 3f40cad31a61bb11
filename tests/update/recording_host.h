#pragma once
// An UpdateHost that records the steps an updater asks of the window.
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "clients/game_client.h"
#include "update/game_start.h"
#include "update/update_host.h"

namespace brv::update::test {

// Thrown by EndProgram so a test sees the end instead of the process ending.
struct Ended : std::runtime_error {
  explicit Ended(bool packet) : std::runtime_error("ended"), packetError(packet) {}
  bool packetError;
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

 private:
  void Add(std::string step) {
    std::lock_guard lock(mutex_);
    steps_.push_back(std::move(step));
  }
  mutable std::mutex mutex_;
  std::vector<std::string> steps_;
};

}  // namespace brv::update::test
