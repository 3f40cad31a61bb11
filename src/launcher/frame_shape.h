#pragma once
// A rectangle outline of a given colour and pen width (the frame around the
// progress bar).
#include <QColor>
#include <QWidget>

namespace brv::launcher {

class FrameShape : public QWidget {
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
