#pragma once
// A picture that acts as a button (window::ImageButton): it shows its hover
// picture while the pointer is over it and, when it has one, its pressed
// picture while a mouse button is held on it. It never takes the keyboard
// focus.
#include <QImage>

#include "launcher/click_area.h"

namespace brv::launcher {

class ImageButton : public QtControl<window::ImageButton, Clickable> {
  Q_OBJECT
 public:
  explicit ImageButton(QWidget* parent);

  void SetImages(const QImage& normal, const QImage& hover, const QImage& pressed = QImage());
  // The picture shown now (for tests and screenshots).
  const QImage& ShownImage() const;

 signals:
  // A mouse button went down on the button (any button; the second press of
  // a double-click too).
  void mouseDown();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QImage normal_, hover_, pressed_;
  bool hovered_ = false;
  bool held_ = false;
};

}  // namespace brv::launcher
