#pragma once
// The small bitmaps: the remember-password tick and the frames of the two
// waiting animations, each cut from the picture it lies on.
#include <QImage>
#include <QRect>

#include <array>

namespace brv::skingen {

// scbPasswordSave: a blue tick in the white box of the login panel.
QImage PaintCheckMark(const QImage& loginPanel);

// Three dots; in each frame another one swells and lights up, so that the
// light runs from left to right as the frames loop.
std::array<QImage, 3> PaintWaitFrames(const QImage& under, const QRect& place);

}  // namespace brv::skingen
