/*
 * Hands the drawing of a combo box to a callback, for the closed part as well as for the entries
 * of the popup. Both paint paths fill in an EntryState and call Draw, which wraps the QPainter in
 * a PainterCanvas, converts the rectangle and the text, and runs drawEntry_. DropDown opens the
 * popup and moves it to a point of the window.
 */
#include "launcher/owner_drawn_list.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace brv::launcher {
namespace {

// The window's drawing of an entry, onto a QPainter.
class PainterCanvas : public window::EntryCanvas {
 public:
  explicit PainterCanvas(QPainter& painter) : painter_(painter) {}

  void Fill(const window::Rect& box, window::Colour colour) override {
    painter_.fillRect(ToQRect(box), ToQColor(colour));
  }
  void DrawText(const window::Rect& box, const std::string& utf8, window::Colour colour) override {
    painter_.setPen(ToQColor(colour));
    painter_.drawText(ToQRect(box), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QString::fromStdString(utf8));
  }
  // The dotted rectangle that marks the focus, drawn as the classic desktop
  // draws it: every other pixel of the border inverted.
  void DrawFocusRect(const window::Rect& box) override {
    QPen pen(QColor(Qt::white), 1, Qt::CustomDashLine);
    pen.setDashPattern({1, 1});
    painter_.setPen(pen);
    // XOR with white flips the bits of the pixel beneath: 0x204060 turns into 0xDFBF9F.
    painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // A one-pixel pen covers one pixel more than the rectangle's size, so a box 100 wide is drawn
    // as 99 to stay inside it.
    painter_.drawRect(ToQRect(box).adjusted(0, 0, -1, -1));
    // Without this, later fills and texts on the same painter would be XORed too.
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }

 private:
  QPainter& painter_;
};

// One entry of the dropped-down list.
class EntryDelegate : public QStyledItemDelegate {
 public:
  explicit EntryDelegate(OwnerDrawnList* list) : QStyledItemDelegate(list), list_(list) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The view paints its other entries with this painter, so font and pen must be put back.
    painter->save();
    painter->setFont(list_->font());
    window::EntryState state;
    state.selected = option.state & QStyle::State_Selected;
    state.focused = option.state & QStyle::State_HasFocus;
    list_->Draw(*painter, option.rect, index.data().toString(), state);
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), list_->EntryHeight()};
  }

 private:
  OwnerDrawnList* list_;
};

}  // namespace

OwnerDrawnList::OwnerDrawnList(QWidget* parent, int entryHeight, DrawEntry drawEntry)
    : QtControl(parent), entryHeight_(entryHeight), drawEntry_(std::move(drawEntry)) {
  setFocusPolicy(Qt::ClickFocus);
  // The entries drop down in a plain list of their own, not over the closed part.
  setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
  setItemDelegate(new EntryDelegate(this));
}

void OwnerDrawnList::Draw(QPainter& painter, const QRect& rect, const QString& text, window::EntryState state) const {
  PainterCanvas canvas(painter);
  drawEntry_(canvas, ToRect(rect), text.toStdString(), state);
}

// Qt chooses its own place in showPopup, so the move comes after it. A popup already open stays
// where it is, and an empty list opens none.
void OwnerDrawnList::DropDown(window::Point topLeft) {
  QWidget* popup = view()->window();
  const bool wasShown = popup->isVisible();
  showPopup();
  if (wasShown || !popup->isVisible()) return;
  popup->move(window()->mapToGlobal(QPoint(topLeft.x, topLeft.y)));
}

void OwnerDrawnList::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  window::EntryState state;
  state.selected = hasFocus();
  state.editPart = true;
  state.focused = hasFocus();
  Draw(painter, rect(), currentText(), state);
}

}  // namespace brv::launcher
