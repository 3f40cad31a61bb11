#include "launcher/plain_panel.h"

#include <QPainter>

#include "launcher/skin_style.h"

namespace brv::launcher {

PlainPanel::PlainPanel(QWidget* parent, const QString& caption) : ClickArea(parent), caption_(caption) {}

void PlainPanel::SetCaption(const QString& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  update();
}

void PlainPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  painter.setFont(font());
  painter.setPen(kCaptionColour);
  // The caption's own leading blank keeps it off the left edge.
  painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption_);
}

}  // namespace brv::launcher
