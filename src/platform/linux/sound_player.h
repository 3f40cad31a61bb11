#pragma once
// A player thread for short sounds: Play hands a sound over and returns at
// once; the thread plays it on an output it opens itself. A new sound cuts
// off the one still playing. When no output can be opened the sound is
// skipped: silence, never an error and never a wait for the caller.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>

#include "platform/wave.h"

namespace brv::platform {

// One open playback stream of one format. Used by the player thread only.
class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  // Queues whole frames; may wait while the stream's buffer is full. Returns
  // the frames taken, or a negative number when the stream failed.
  virtual long Write(const std::uint8_t* frames, std::size_t count) = 0;
  // Throws away whatever is queued and not yet heard.
  virtual void Stop() = 0;
};

// Opens a stream for the format; nullptr when there is no usable device.
using SoundOutputOpener = std::function<std::unique_ptr<SoundOutput>(const WaveFormat&)>;

class SoundPlayer {
 public:
  explicit SoundPlayer(SoundOutputOpener opener);
  // Stops the thread (the sound playing is cut off) and waits for it.
  ~SoundPlayer();
  SoundPlayer(const SoundPlayer&) = delete;
  SoundPlayer& operator=(const SoundPlayer&) = delete;

  // Plays the WAVE file held in wave, which must stay valid for the life of
  // the player (embedded sounds do). Returns at once.
  void Play(std::span<const std::uint8_t> wave);

  // For tests: waits until every sound handed over so far has been taken up
  // and written out or cut off, at most timeout; true when that happened.
  bool WaitUntilIdle(std::chrono::milliseconds timeout);

 private:
  void Run();
  void PlayOne(std::span<const std::uint8_t> wave);
  bool NewRequestWaiting();

  SoundOutputOpener opener_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<std::span<const std::uint8_t>> pending_;  // guarded by mutex_
  bool busy_ = false;                                     // guarded by mutex_
  bool stopping_ = false;                                 // guarded by mutex_
  std::unique_ptr<SoundOutput> output_;                   // player thread only
  std::optional<WaveFormat> outputFormat_;                // player thread only
  std::thread thread_;
};

}  // namespace brv::platform
