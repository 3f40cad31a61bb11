#pragma once
// A drop-down list whose entries the window draws itself: entries 22 pixels
// high, the selected one white on blue, the others grey on white; the closed
// part shows the current entry on white. It takes no keyboard focus by tab.
#include <QComboBox>

namespace brv::launcher {

class OwnerDrawnList : public QComboBox {
  Q_OBJECT
 public:
  explicit OwnerDrawnList(QWidget* parent);

  static constexpr int kEntryHeight = 22;

  // Drops the list down; it is a no-op while the list is already shown.
  void DropDown() { showPopup(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace brv::launcher
