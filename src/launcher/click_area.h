#pragma once
// A transparent, text-less area that only catches clicks.
#include <QWidget>

namespace brv::launcher {

class ClickArea : public QWidget {
  Q_OBJECT
 public:
  explicit ClickArea(QWidget* parent);

 signals:
  // The left button was pressed and released inside the area.
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool held_ = false;
};

}  // namespace brv::launcher
