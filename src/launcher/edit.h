#pragma once
// A one-line edit of the skin (window::Edit): no frame, a length limit in
// characters, an optional mask character, no context menu; Enter does
// nothing; Tab and Shift+Tab go to the next and the previous edit (the
// window's other controls take no focus). A left click inside it is
// reported as well as every change.
#include <QLineEdit>
#include <functional>

#include "launcher/qt_control.h"

namespace brv::launcher {

class Edit : public QtControl<window::Edit, QLineEdit> {
  Q_OBJECT
 public:
  Edit(QWidget* parent, const window::EditDesign& design);

  void SetText(const std::string& utf8) override { setText(QString::fromStdString(utf8)); }
  std::string Text() const override { return text().toStdString(); }
  // Qt keeps the window's focus field while another window is active.
  void Focus() override { setFocus(Qt::OtherFocusReason); }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::function<void()> onClick_;
};

}  // namespace brv::launcher
