#include "launcher/edit.h"

#include <QMouseEvent>

namespace brv::launcher {
namespace {

QString Rgb(window::Colour colour) {
  return QStringLiteral("rgb(%1, %2, %3)").arg(colour.red).arg(colour.green).arg(colour.blue);
}

}  // namespace

Edit::Edit(QWidget* parent, const window::EditSpec& spec) : QtControl(parent), onClick_(spec.onClick) {
  setFrame(false);
  setMaxLength(spec.maxLength);
  setContextMenuPolicy(Qt::NoContextMenu);
  QString style = QStringLiteral("QLineEdit { border: none; background: %1; color: %2;"
                                 " selection-background-color: %3; selection-color: white; padding: 0px 1px;")
                      .arg(Rgb(spec.background), Rgb(spec.textColour), Rgb(spec.selection));
  const QString mask = QString::fromStdString(spec.mask);
  if (!mask.isEmpty()) {
    setEchoMode(QLineEdit::Password);
    style += QStringLiteral(" lineedit-password-character: %1;").arg(mask.at(0).unicode());
  }
  setStyleSheet(style + QStringLiteral(" }"));
  if (spec.onChange) connect(this, &QLineEdit::textChanged, this, [onChange = spec.onChange] { onChange(); });
}

void Edit::mouseReleaseEvent(QMouseEvent* event) {
  QLineEdit::mouseReleaseEvent(event);
  if (onClick_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) onClick_();
}

}  // namespace brv::launcher
