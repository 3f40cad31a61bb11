/*
 * Paints an outline as four filled bars inside the widget's edges, leaving the middle unpainted.
 */
#include "launcher/frame_shape.h"

#include <QPainter>

namespace brv::launcher {

FrameShape::FrameShape(QWidget* parent, QColor colour, int penWidth)
    : QtControl(parent), colour_(colour), penWidth_(penWidth) {}

void FrameShape::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int w = penWidth_;
  painter.fillRect(0, 0, width(), w, colour_);
  // With height 20 and pen width 2 this covers rows 18 and 19.
  painter.fillRect(0, height() - w, width(), w, colour_);
  painter.fillRect(0, 0, w, height(), colour_);
  painter.fillRect(width() - w, 0, w, height(), colour_);
}

}  // namespace brv::launcher
