/*
 * Sets up a frameless line edit from a design: colours and mask become one style sheet, and text
 * changes and left clicks go to the design's callbacks.
 */
#include "launcher/edit.h"

#include <QMouseEvent>

namespace brv::launcher {
namespace {

QString Rgb(window::Colour colour) {
  return QStringLiteral("rgb(%1, %2, %3)").arg(colour.red).arg(colour.green).arg(colour.blue);
}

}  // namespace

Edit::Edit(QWidget* parent, const window::EditDesign& design) : QtControl(parent), onClick_(design.onClick) {
  setFrame(false);
  setMaxLength(design.maxLength);
  setContextMenuPolicy(Qt::NoContextMenu);
  QString style = QStringLiteral("QLineEdit { border: none; background: %1; color: %2;"
                                 " selection-background-color: %3; selection-color: white; padding: 0px 1px;")
                      .arg(Rgb(design.background), Rgb(design.textColour), Rgb(design.selection));
  const QString mask = QString::fromStdString(design.mask);
  if (!mask.isEmpty()) {
    setEchoMode(QLineEdit::Password);
    // The style property takes the character's number, so a mask of "*" is written as 42; only the
    // first character counts.
    style += QStringLiteral(" lineedit-password-character: %1;").arg(mask.at(0).unicode());
  }
  setStyleSheet(style + QStringLiteral(" }"));
  // The lambda holds its own copy of the callback, as design may be gone when the text changes.
  if (design.onChange) connect(this, &QLineEdit::textChanged, this, [onChange = design.onChange] { onChange(); });
}

void Edit::mouseReleaseEvent(QMouseEvent* event) {
  // The base class finishes its own handling before the callback runs.
  QLineEdit::mouseReleaseEvent(event);
  if (onClick_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) onClick_();
}

}  // namespace brv::launcher
