#pragma once
// An open-file dialog as the window keeps it (odSkins, odCloaks): a title and
// a file filter of "description|pattern" pairs, run on demand.
#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

namespace brv::launcher {

class FileDialog : public QObject {
  Q_OBJECT
 public:
  // filter: "description|pattern", more pairs joined by "|".
  FileDialog(QObject* parent, const QString& title, const QString& filter);

  const QString& Title() const { return title_; }
  const QString& Filter() const { return filter_; }
  // The filter as the Qt dialog takes it: one "description (pattern)" per
  // pair; a description that already names its pattern is kept as it is.
  QStringList NameFilters() const;

  // Lets the user pick one existing file in a modal dialog (a QFileDialog
  // whose objectName is this object's); the full path, or empty when the
  // dialog was cancelled.
  QString Execute(QWidget* owner) const;

  // Whether the desktop's own file dialog may stand in for Qt's (the default);
  // Qt's own dialog can be driven by a test.
  void SetNative(bool native) { native_ = native; }

 private:
  QString title_;
  QString filter_;
  bool native_ = true;
};

}  // namespace brv::launcher
