#include "launcher/file_dialog.h"

#include <QFileDialog>

namespace brv::launcher {

FileDialog::FileDialog(QObject* parent, const QString& title, const QString& filter)
    : QObject(parent), title_(title), filter_(filter) {}

QStringList FileDialog::NameFilters() const {
  const QStringList parts = filter_.split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString& description = parts[i];
    const QString& pattern = parts[i + 1];
    const QString named = QStringLiteral("(") + pattern + QStringLiteral(")");
    filters << (description.endsWith(named) ? description : description + QLatin1Char(' ') + named);
  }
  return filters;
}

QString FileDialog::Execute(QWidget* owner) const {
  QFileDialog dialog(owner, title_);
  dialog.setObjectName(objectName());
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setNameFilters(NameFilters());
  dialog.setOption(QFileDialog::DontUseNativeDialog, !native_);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

}  // namespace brv::launcher
