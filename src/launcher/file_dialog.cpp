#include "launcher/file_dialog.h"

#include <QFileDialog>

namespace brv::launcher {

FileDialog::FileDialog(QObject* parent, const QString& title, const QString& filter)
    : QObject(parent), title_(title), filter_(filter) {}

QString FileDialog::Execute(QWidget* owner) const {
  return QFileDialog::getOpenFileName(owner, title_, QString(), filter_);
}

}  // namespace brv::launcher
