/*
 * Draws its text twice, first in the shadow colour one pixel right and down, then in its own
 * colour on top. A new text resizes an unwrapped label before the repaint.
 */
#include "launcher/shadow_label.h"

#include <QFontMetrics>
#include <QPainter>

namespace brv::launcher {

ShadowLabel::ShadowLabel(QWidget* parent, const QString& text, QColor colour, bool wordWrap,
                         Qt::Alignment alignment)
    : QtControl(parent), text_(text), colour_(colour),
      flags_(static_cast<int>(alignment) | Qt::AlignTop | (wordWrap ? Qt::TextWordWrap : 0)),
      wordWrap_(wordWrap) {}

void ShadowLabel::SetText(const std::string& utf8) {
  const QString text = QString::fromStdString(utf8);
  // The same text again costs neither a resize nor a repaint.
  if (text == text_) return;
  text_ = text;
  // One more pixel for the shadow.
  if (!wordWrap_) resize(fontMetrics().horizontalAdvance(text_) + 1, height());
  update();
}

void ShadowLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  painter.setPen(ShadowColour());
  painter.drawText(rect().translated(1, 1), flags_, text_);
  painter.setPen(colour_);
  painter.drawText(rect(), flags_, text_);
}

}  // namespace brv::launcher
