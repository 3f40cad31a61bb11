#pragma once
// A flat box with a left-aligned caption, vertically centred: the face laid
// over a drop-down list, showing the current choice (window::PlainPanel).
#include <QColor>
#include <QString>

#include "launcher/click_area.h"

namespace brv::launcher {

class PlainPanel : public QtControl<window::PlainPanel, Clickable> {
  Q_OBJECT
 public:
  PlainPanel(QWidget* parent, const QString& caption, QColor background, QColor textColour);

  void SetCaption(const std::string& utf8) override;
  std::string Caption() const override { return caption_.toStdString(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString caption_;
  QColor background_;
  QColor textColour_;
};

}  // namespace brv::launcher
