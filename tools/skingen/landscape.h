#pragma once
// The game landscape behind the whole window: a blocky world of hills,
// trees and far mountains in the late afternoon sun. Drawn from fixed seeds,
// so every run paints the same picture.
#include <QImage>
#include <QSize>

namespace brv::skingen {

QImage PaintLandscape(QSize size);

}  // namespace brv::skingen
