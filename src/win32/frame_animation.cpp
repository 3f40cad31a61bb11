/*
 * Steps through a list of frames on a timer and draws the current one at the box's top left.
 */
#include "win32/frame_animation.h"

namespace brv::win32 {

FrameAnimation::FrameAnimation(Surface& host, const window::AnimationDesign& design, HCURSOR cursor,
                               std::vector<SharedBitmap> frames, TimerHost& timers)
    : Windowless(host, design, cursor),
      frames_(std::move(frames)),
      timer_(timers, {design.name, design.frameIntervalMs, false, false, [this] { Advance(); }}) {
  // With no frames Advance would divide by zero, so the timer needs at least two. Three frames run
  // 0, 1, 2, 0.
  if (frames_.size() > 1) timer_.Start();
}

void FrameAnimation::Advance() {
  current_ = (current_ + 1) % FrameCount();
  if (Shown()) Invalidate();
}

void FrameAnimation::Paint(HDC dc) const {
  if (frames_.empty()) return;
  frames_[static_cast<std::size_t>(current_)]->Draw(dc, Box().left, Box().top);
}

}  // namespace brv::win32
