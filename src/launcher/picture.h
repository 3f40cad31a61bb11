#pragma once
// A static picture of the skin, drawn at its natural size (or centred).
#include <QImage>
#include <QWidget>

namespace brv::launcher {

class Picture : public QWidget {
  Q_OBJECT
 public:
  explicit Picture(QWidget* parent, bool centred = false);

  // Replaces the picture (a null image draws nothing) and repaints.
  void SetImage(const QImage& image);
  const QImage& Image() const { return image_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
  bool centred_;
};

}  // namespace brv::launcher
