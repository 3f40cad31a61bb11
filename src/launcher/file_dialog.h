#pragma once
// An open-file dialog as the window keeps it: a title and a file filter, run
// on demand (a Qt file dialog is built only when it is shown).
#include <QObject>
#include <QString>

class QWidget;

namespace brv::launcher {

class FileDialog : public QObject {
  Q_OBJECT
 public:
  FileDialog(QObject* parent, const QString& title, const QString& filter);

  const QString& Title() const { return title_; }
  const QString& Filter() const { return filter_; }

  // Lets the user pick one existing file; the full path, or empty when the
  // dialog was cancelled.
  QString Execute(QWidget* owner) const;

 private:
  QString title_;
  QString filter_;
};

}  // namespace brv::launcher
