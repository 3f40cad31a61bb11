#include "launcher/plain_panel.h"

#include <QMouseEvent>
#include <QPainter>

#include "launcher/skin_style.h"

namespace brv::launcher {

PlainPanel::PlainPanel(QWidget* parent, const QString& caption) : QWidget(parent), caption_(caption) {
  setFocusPolicy(Qt::NoFocus);
}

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

void PlainPanel::mousePressEvent(QMouseEvent* event) {
  event->accept();
  held_ = event->button() == Qt::LeftButton;
}

void PlainPanel::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  const bool wasHeld = held_;
  held_ = false;
  if (wasHeld && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

}  // namespace brv::launcher
