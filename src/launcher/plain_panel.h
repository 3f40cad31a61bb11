#pragma once
// A flat white box with a left-aligned caption, vertically centred: the face
// laid over a drop-down list, showing the current choice.
#include <QString>

#include "launcher/click_area.h"

namespace brv::launcher {

class PlainPanel : public ClickArea {
  Q_OBJECT
 public:
  PlainPanel(QWidget* parent, const QString& caption);

  void SetCaption(const QString& caption);
  const QString& Caption() const { return caption_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString caption_;
};

}  // namespace brv::launcher
