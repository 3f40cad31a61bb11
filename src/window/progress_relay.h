#pragma once
// The download client's reports from an updater's thread, kept for the
// window's thread, so that the updater never waits for the window.
//
// A fast link reports every 16 KiB block, thousands of times a second; the
// window shows them once per frame. Between two frames the relay keeps, in
// order, each transfer's beginning and its latest count with the name the
// updater gave it, so that the bar starts afresh for every file and the label
// names every file, however short its transfer.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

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

 private:
  std::mutex mutex_;
  std::vector<Report> pending_;
};

}  // namespace brv::window
