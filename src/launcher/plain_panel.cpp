/*
 * Paints a box of one colour with a single line of text over it; a new caption schedules the
 * repaint that shows it.
 */
#include "launcher/plain_panel.h"

#include <QPainter>

namespace brv::launcher {

PlainPanel::PlainPanel(QWidget* parent, const QString& caption, QColor background, QColor textColour)
    : QtControl(parent), caption_(caption), background_(background), textColour_(textColour) {}

void PlainPanel::SetCaption(const std::string& utf8) {
  const QString caption = QString::fromStdString(utf8);
  // An unchanged caption costs no repaint, so callers may set it as often as they like.
  if (caption == caption_) return;
  caption_ = caption;
  update();
}

void PlainPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), background_);
  painter.setFont(font());
  painter.setPen(textColour_);
  // The caption's own leading blank keeps it off the left edge.
  painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption_);
}

}  // namespace brv::launcher
