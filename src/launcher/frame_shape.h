#pragma once
// A rectangle outline of a given colour and pen width (window::Shape: the
// frame around the progress bar).
#include <QColor>
#include <QWidget>

#include "launcher/qt_control.h"

namespace brv::launcher {

class FrameShape : public QtControl<window::Shape> {
  Q_OBJECT
 public:
  FrameShape(QWidget* parent, QColor colour, int penWidth);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor colour_;
  int penWidth_;
};

}  // namespace brv::launcher
