#pragma once
// A small looping animation (window::FrameAnimation): the frames of an image
// list, forward, one frame per interval, for as long as the control exists.
// Showing or hiding it only changes its visibility.
#include <vector>

#include "win32/bitmap.h"
#include "win32/element.h"
#include "win32/timer.h"

namespace brv::win32 {

class FrameAnimation : public Windowless<window::FrameAnimation> {
 public:
  FrameAnimation(Surface& host, const window::AnimationDesign& design, HCURSOR cursor, std::vector<SharedBitmap> frames,
                 TimerHost& timers);

  int CurrentFrame() const { return current_; }
  int FrameCount() const { return static_cast<int>(frames_.size()); }
  void Paint(HDC dc) const override;

 private:
  void Advance();

  std::vector<SharedBitmap> frames_;
  int current_ = 0;
  Timer timer_;
};

}  // namespace brv::win32
