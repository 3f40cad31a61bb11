#include "platform/linux/sound_player.h"

#include <algorithm>

namespace brv::platform {
namespace {

// Frames are written in pieces of about 20 ms, so a new sound cuts in quickly.
constexpr std::uint32_t kPiecesPerSecond = 50;
// An idle stream is closed after this long, well after its last sound ended.
constexpr auto kCloseIdleOutputAfter = std::chrono::seconds(2);

}  // namespace

SoundPlayer::SoundPlayer(SoundOutputOpener opener) : opener_(std::move(opener)), thread_([this] { Run(); }) {}

SoundPlayer::~SoundPlayer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void SoundPlayer::Play(std::span<const std::uint8_t> wave) {
  {
    std::lock_guard lock(mutex_);
    pending_ = wave;
  }
  changed_.notify_all();
}

bool SoundPlayer::WaitUntilIdle(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [this] { return !pending_ && !busy_; });
}

bool SoundPlayer::NewRequestWaiting() {
  std::lock_guard lock(mutex_);
  return pending_.has_value() || stopping_;
}

void SoundPlayer::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    const auto wakeUp = [this] { return pending_.has_value() || stopping_; };
    if (output_) {
      if (!changed_.wait_for(lock, kCloseIdleOutputAfter, wakeUp)) {
        // Idle: give the device back, without holding up callers of Play.
        auto idle = std::move(output_);
        lock.unlock();
        idle.reset();
        lock.lock();
        continue;
      }
    } else {
      changed_.wait(lock, wakeUp);
    }
    if (stopping_) break;
    const auto wave = *pending_;
    pending_.reset();
    busy_ = true;
    lock.unlock();
    PlayOne(wave);
    lock.lock();
    busy_ = false;
    changed_.notify_all();
  }
  lock.unlock();
  if (output_) output_->Stop();
  output_.reset();
}

void SoundPlayer::PlayOne(std::span<const std::uint8_t> wave) {
  const auto sound = ParseWave(wave);
  if (!sound) return;
  if (output_ && outputFormat_ == sound->format) {
    output_->Stop();  // cut off what is still playing
  } else {
    output_.reset();
    output_ = opener_(sound->format);
    outputFormat_ = sound->format;
    if (!output_) return;
  }
  const std::size_t frameBytes = sound->format.blockAlign;
  const std::size_t frames = sound->data.size() / frameBytes;
  const std::size_t piece = std::max<std::size_t>(1, sound->format.samplesPerSecond / kPiecesPerSecond);
  for (std::size_t done = 0; done < frames;) {
    if (NewRequestWaiting()) return;  // the next sound stops this one
    const long wrote = output_->Write(sound->data.data() + done * frameBytes, std::min(piece, frames - done));
    if (wrote <= 0) {
      output_.reset();  // the stream broke: the next sound opens a new one
      return;
    }
    done += static_cast<std::size_t>(wrote);
  }
}

}  // namespace brv::platform
