/*
 * Turns a "description|pattern" filter into Qt's form and runs a modal dialog for picking one
 * existing file.
 */
#include "launcher/file_dialog.h"

#include <QFile>
#include <QFileDialog>

namespace brv::launcher {

FileDialog::FileDialog(QWidget* owner, const QString& title, const QString& filter)
    : QObject(owner), owner_(owner), title_(title), filter_(filter) {}

QStringList FileDialog::NameFilters() const {
  const QStringList parts = filter_.split(QLatin1Char('|'));
  QStringList filters;
  // Steps pair by pair and drops a last description without a pattern. "Images|*.png" gives
  // "Images (*.png)", while "Images (*.png)|*.png" keeps its description.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString& description = parts[i];
    const QString& pattern = parts[i + 1];
    const QString named = QStringLiteral("(") + pattern + QStringLiteral(")");
    filters << (description.endsWith(named) ? description : description + QLatin1Char(' ') + named);
  }
  return filters;
}

std::optional<std::string> FileDialog::Execute(const std::string& startFolder) {
  // decodeName here and encodeName below convert between Qt's strings and the file system's
  // encoding of names.
  QFileDialog dialog(owner_, title_, QFile::decodeName(QByteArray::fromStdString(startFolder)));
  dialog.setObjectName(objectName());
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setNameFilters(NameFilters());
  dialog.setOption(QFileDialog::DontUseNativeDialog, !native_);
  // Cancelling and an empty selection both give no value.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
}

}  // namespace brv::launcher
