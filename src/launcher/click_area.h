#pragma once
// Clickable: a widget that turns the left button's press and release inside
// it into a click. A double-click is one click, as players know it from
// desktop buttons: its second press is part of the double-click, not a click
// of its own. ClickArea: bare, a transparent, text-less area that only
// catches clicks.
#include <QWidget>

#include "launcher/qt_control.h"

namespace brv::launcher {

class Clickable : public QWidget {
  Q_OBJECT
 public:
  explicit Clickable(QWidget* parent);

 signals:
  // The left button was pressed and released inside the visible area.
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool armed_ = false;
};

class ClickArea : public QtControl<window::ClickArea, Clickable> {
  Q_OBJECT
 public:
  explicit ClickArea(QWidget* parent) : QtControl(parent) {}
};

}  // namespace brv::launcher
