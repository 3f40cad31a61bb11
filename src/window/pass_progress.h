#pragma once
// The progress of one update pass's fetch as a whole, built from the reports
// the updater gives for each of its transfers (which may run several at once
// and end in any order): a bar that goes from empty at the pass's start to
// full at its end and never moves back, the name of the file whose transfer
// began most recently, and a line of text with the files and megabytes done
// and to do, the speed and the time left.
//
// Plain data, no locking: the window's relay feeds it under its own lock.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace brv::window {

class PassProgress {
 public:
  using Clock = std::chrono::steady_clock;
  // The bar's maximum while it shows a pass: fine enough for any bar width.
  static constexpr std::int64_t kBarMaximum = 1'000'000;
  // The speed is the bytes received over this last stretch of time...
  static constexpr std::chrono::seconds kSpeedWindow{5};
  // ... and is not shown before the pass has run this long.
  static constexpr std::chrono::seconds kFirstSpeed{1};

  // A pass of files (numbered 0 .. files-1) begins at now over connections.
  void Begin(std::size_t files, int connections, Clock::time_point now);
  // Transfer file has its answer: total the body's announced length (0 when
  // unknown), resumed the bytes an earlier transfer left, which the body
  // continues; name: what the label names (Windows-1251). A second beginning
  // of the same file starts its body afresh.
  void TransferBegin(std::size_t file, std::int64_t total, std::int64_t resumed, const std::string& name);
  // count: the bytes of the body received so far.
  void TransferProgress(std::size_t file, std::int64_t count);
  // The transfer is over: ok when the file is in place.
  void TransferEnd(std::size_t file, bool ok);
  // Every transfer of the pass is over: the bar is full.
  void End();

  // A pass has begun and not ended yet.
  bool Active() const { return active_; }
  // How many passes have begun so far (a new one when the number changes).
  std::uint64_t Passes() const { return passes_; }
  int Connections() const { return connections_; }

  // The bar's position of kBarMaximum: files over plus the received share of
  // the transfers under way, never less than it was shown before.
  std::int64_t Bar();
  // The file whose transfer began most recently, and how many transfers have
  // begun in this pass (a new name when the number changes).
  const std::string& LatestName() const { return latestName_; }
  std::uint64_t TransfersBegun() const { return transfersBegun_; }

  // "Файлы: 120 из 400 · 35,2 из 146,6 МБ · 4,1 МБ/с · осталось 0:27" at now
  // (UTF-8). Takes a sample of the bytes received for the speed.
  std::string Line(Clock::time_point now);

 private:
  struct File {
    bool begun = false;
    bool over = false;
    bool ok = false;
    std::int64_t total = 0;    // of the body; 0: unknown
    std::int64_t resumed = 0;  // bytes kept from an earlier transfer
    std::int64_t count = 0;    // bytes of the body received
    bool lengthKnown = false;
    std::int64_t length = 0;   // of the whole file, when known
  };
  struct Sample {
    Clock::time_point at;
    std::int64_t received;
  };

  File* Find(std::size_t file);
  void Forget(File& file);  // its share of the counts
  void Count(File& file);

  bool active_ = false;
  std::uint64_t passes_ = 0;
  int connections_ = 1;
  std::vector<File> files_;
  std::vector<std::size_t> underWay_;
  std::size_t over_ = 0;
  std::size_t fetched_ = 0;
  std::int64_t bytesDone_ = 0;  // of the files fetched and the transfers under way
  std::int64_t received_ = 0;   // bytes received in this pass, for the speed
  std::size_t lengthsKnown_ = 0;
  std::int64_t lengthsSum_ = 0;  // of the files whose length is known
  std::int64_t barShown_ = 0;
  std::string latestName_;
  std::uint64_t transfersBegun_ = 0;
  Clock::time_point began_;
  std::deque<Sample> samples_;
};

// The line's pieces in Russian with the decimal comma (UTF-8).
// Megabytes of 1,000,000 bytes with one decimal, rounded down: "35,2".
std::string Megabytes(std::int64_t bytes);
// A duration in whole seconds: "0:27", "12:05", "1:02:07".
std::string Duration(std::int64_t seconds);

}  // namespace brv::window
