#pragma once
// A drop-down list whose entries the window draws itself (cbServerGroup and
// cbMemory): entries 22 pixels high in bold Arial 15 px. It takes no keyboard
// focus by tab. Its closed part lies under a plain panel, which shows the
// choice; the list is seen only while it is dropped down.
#include <QComboBox>
#include <QRect>
#include <QString>

class QPainter;

namespace brv::launcher {

class OwnerDrawnList : public QComboBox {
  Q_OBJECT
 public:
  explicit OwnerDrawnList(QWidget* parent);

  static constexpr int kEntryHeight = 22;

  // How an entry is to be drawn.
  struct EntryState {
    bool selected = false;   // the highlighted entry of the dropped-down list
    bool editPart = false;   // drawn in the list's closed part
    bool focused = false;    // the entry has the focus
  };

  // Draws one entry into rect with painter's font (cbServerGroupDrawItem and
  // cbMemoryDrawItem: both lists draw alike). Selected: filled with RGB 84,
  // 147, 188 and the text in white at 7, 2 from the top left; otherwise white
  // with the text in RGB 75, 75, 75 there. The closed part is filled white
  // again with the grey text at 6, 2. A focused entry gets the focus
  // rectangle over it.
  static void DrawItem(QPainter& painter, const QRect& rect, const QString& text, EntryState state);

  // Drops the list down; it is a no-op while the list is already shown.
  void DropDown() { showPopup(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace brv::launcher
