#pragma once
// A text label with a transparent background that casts a one-pixel silver
// shadow, as every text label of the skin does (window::ShadowLabel).
#include <QColor>
#include <QString>
#include <QWidget>

#include "launcher/qt_control.h"

namespace brv::launcher {

class ShadowLabel : public QtControl<window::ShadowLabel> {
  Q_OBJECT
 public:
  ShadowLabel(QWidget* parent, const QString& text, QColor colour, bool wordWrap,
              Qt::Alignment alignment = Qt::AlignLeft);

  // A label without word wrap grows or shrinks to its text's width, as the
  // skin's labels size themselves; a word-wrapped one keeps its box.
  void SetText(const std::string& utf8) override;
  std::string Text() const override { return text_.toStdString(); }
  QColor Colour() const { return colour_; }

  static QColor ShadowColour() { return QColor(192, 192, 192); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  QColor colour_;
  int flags_;
  bool wordWrap_;
};

}  // namespace brv::launcher
