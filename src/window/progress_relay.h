#pragma once
// The download client's reports from an updater's thread, kept for the
// window's thread, so that the updater never waits for the window.
//
// A fast link reports every 16 KiB block, thousands of times a second; the
// window shows them once per frame. Between two frames the relay keeps, in
// order, each transfer's beginning and its latest count with the name the
// updater gave it, so that the bar starts afresh for every file and the label
// names every file, however short its transfer.
//
// An update pass that fetches several files at once also reports the whole
// pass; the relay keeps it in a PassProgress, and the window reads what to
// show of it once per frame. While such a pass runs over more than one
// connection the reports of the single transfers are not kept: the window
// shows the whole pass instead.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "window/pass_progress.h"

namespace brv::window {

class ProgressRelay {
 public:
  struct Report {
    bool begins = false;  // a transfer began: total is its announced size
    std::int64_t total = 0;
    bool progresses = false;  // bytes moved: count so far, and the name shown
    std::int64_t count = 0;
    std::string downloadFileName;  // Windows-1251
  };

  // From the updater's thread; neither waits for the window.
  void Begin(std::int64_t total);
  void Progress(std::int64_t count, const std::string& downloadFileName);

  // On the window's thread: the reports since the last call, oldest first.
  std::vector<Report> Take();

  // The whole pass, from the updater's thread; none waits for the window.
  void PassBegin(std::size_t files, int connections, std::chrono::steady_clock::time_point now);
  void PassTransferBegin(std::size_t file, std::int64_t total, std::int64_t resumed,
                         const std::string& downloadFileName);
  void PassTransferProgress(std::size_t file, std::int64_t count);
  void PassTransferEnd(std::size_t file, bool ok);
  void PassEnd();

  // What the window shows of the whole pass at a frame.
  struct PassView {
    std::uint64_t pass = 0;     // which pass; 0: none has begun
    std::uint64_t reports = 0;  // of all passes so far: changes with every report
    bool active = false;        // begun and not ended
    bool whole = false;         // over more than one connection: the bar and label show the pass
    std::int64_t bar = 0;       // of PassProgress::kBarMaximum
    std::uint64_t transfersBegun = 0;
    std::string latestName;  // Windows-1251
    std::string line;        // UTF-8
  };
  // On the window's thread, at a frame at now.
  PassView TakePass(std::chrono::steady_clock::time_point now);

 private:
  // Whether the single transfers' reports are left out now.
  bool WholePassRuns() const { return pass_.Active() && pass_.Connections() > 1; }

  std::mutex mutex_;
  std::vector<Report> pending_;
  PassProgress pass_;
  std::uint64_t passReports_ = 0;
};

}  // namespace brv::window
