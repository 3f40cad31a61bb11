#include "launcher/owner_drawn_list.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyledItemDelegate>

#include "launcher/skin_style.h"

namespace brv::launcher {
namespace {

constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;

// One entry of the dropped-down list.
class EntryDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    painter->save();
    painter->setFont(CaptionFont());
    OwnerDrawnList::EntryState state;
    state.selected = option.state & QStyle::State_Selected;
    state.focused = option.state & QStyle::State_HasFocus;
    OwnerDrawnList::DrawItem(*painter, option.rect, index.data().toString(), state);
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), OwnerDrawnList::kEntryHeight};
  }
};

// The dotted rectangle that marks the focus, drawn as the classic desktop
// draws it: every other pixel of the border inverted.
void DrawFocusRect(QPainter& painter, const QRect& rect) {
  QPen pen(QColor(Qt::white), 1, Qt::CustomDashLine);
  pen.setDashPattern({1, 1});
  painter.setPen(pen);
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.drawRect(rect.adjusted(0, 0, -1, -1));
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

}  // namespace

void OwnerDrawnList::DrawItem(QPainter& painter, const QRect& rect, const QString& text, EntryState state) {
  painter.fillRect(rect, state.selected ? kSelectedEntryColour : QColor(Qt::white));
  painter.setPen(state.selected ? QColor(Qt::white) : kCaptionColour);
  painter.drawText(rect.adjusted(7, 2, 0, 0), kTextFlags, text);
  if (state.editPart) {
    painter.fillRect(rect, Qt::white);
    painter.setPen(kCaptionColour);
    painter.drawText(rect.adjusted(6, 2, 0, 0), kTextFlags, text);
  }
  if (state.focused) DrawFocusRect(painter, rect);
}

OwnerDrawnList::OwnerDrawnList(QWidget* parent) : QComboBox(parent) {
  setFocusPolicy(Qt::ClickFocus);
  // A list that drops down below the closed part, as on the original platform.
  setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
  setItemDelegate(new EntryDelegate(this));
  view()->setFont(CaptionFont());
}

void OwnerDrawnList::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  EntryState state;
  state.selected = hasFocus();
  state.editPart = true;
  state.focused = hasFocus();
  DrawItem(painter, rect(), currentText(), state);
}

}  // namespace brv::launcher
