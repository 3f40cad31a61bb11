#pragma once
// A static picture of the skin (window::Picture), drawn at its natural size
// (or centred).
#include <QImage>
#include <QWidget>

#include "launcher/qt_control.h"

namespace brv::launcher {

class Picture : public QtControl<window::Picture> {
  Q_OBJECT
 public:
  explicit Picture(QWidget* parent, bool centred = false);

  // Replaces the picture (a null image draws nothing) and repaints.
  void SetImage(const QImage& image);
  const QImage& Image() const { return image_; }

  void ShowPictureOf(const window::Picture& source) override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
  bool centred_;
};

}  // namespace brv::launcher
