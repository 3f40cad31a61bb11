#pragma once
// What every Qt control shares: the window's control interface over a
// widget (visibility, place), the conversions of places and colours, and
// the mouse-down handler that passive controls hand to the window's logic.
#include <QColor>
#include <QObject>
#include <QRect>
#include <QWidget>
#include <functional>

#include "window/controls.h"
#include "window/toolkit.h"

namespace brv::launcher {

inline window::Rect ToRect(const QRect& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }
inline QRect ToQRect(const window::Rect& rect) { return {rect.left, rect.top, rect.width, rect.height}; }
inline QColor ToQColor(window::Colour colour) { return QColor(colour.red, colour.green, colour.blue); }

// Interface (a control kind of window/controls.h) over Widget.
template <class Interface, class Widget = QWidget>
class QtControl : public Widget, public Interface {
 public:
  using Widget::Widget;
  void SetVisible(bool shown) override { Widget::setVisible(shown); }
  bool Visible() const override { return !Widget::isHidden(); }
  void Move(int left, int top) override { Widget::move(left, top); }
  window::Rect Place() const override { return ToRect(Widget::geometry()); }
};

// Runs a handler when a mouse button (any) goes down on a widget, and keeps
// the press from the widgets beneath it.
class MouseDownHook : public QObject {
  Q_OBJECT
 public:
  MouseDownHook(QWidget* control, std::function<void()> onMouseDown);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void()> onMouseDown_;
};

}  // namespace brv::launcher
