#pragma once
// A text label with a transparent background that casts a one-pixel silver
// shadow, as every text label of the skin does.
#include <QColor>
#include <QString>
#include <QWidget>

namespace brv::launcher {

class ShadowLabel : public QWidget {
  Q_OBJECT
 public:
  ShadowLabel(QWidget* parent, const QString& text, QColor colour, bool wordWrap,
              Qt::Alignment alignment = Qt::AlignLeft);

  // A label without word wrap grows or shrinks to its text's width, as the
  // skin's labels size themselves; a word-wrapped one keeps its box.
  void SetText(const QString& text);
  const QString& Text() const { return text_; }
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
