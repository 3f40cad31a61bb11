#pragma once
// An open-file dialog as the window keeps it (odSkins, odCloaks;
// window::FileDialog): a title and a file filter of "description|pattern"
// pairs, run on demand, modal to its owner.
#include <QObject>
#include <QString>
#include <QStringList>

#include "window/controls.h"

class QWidget;

namespace brv::launcher {

class FileDialog : public QObject, public window::FileDialog {
  Q_OBJECT
 public:
  // filter: "description|pattern", more pairs joined by "|".
  FileDialog(QWidget* owner, const QString& title, const QString& filter);

  const QString& Title() const { return title_; }
  const QString& Filter() const { return filter_; }
  // The filter as the Qt dialog takes it: one "description (pattern)" per
  // pair; a description that already names its pattern is kept as it is.
  QStringList NameFilters() const;

  // Lets the user pick one existing file in a modal dialog (a QFileDialog
  // whose objectName is this object's) that opens in startFolder.
  std::optional<std::string> Execute(const std::string& startFolder) override;

  // Whether the desktop's own file dialog may stand in for Qt's (the default);
  // Qt's own dialog can be driven by a test.
  void SetNative(bool native) { native_ = native; }

 private:
  QWidget* owner_;
  QString title_;
  QString filter_;
  bool native_ = true;
};

}  // namespace brv::launcher
