#include "launcher/owner_drawn_list.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyledItemDelegate>

#include "launcher/skin_style.h"

namespace brv::launcher {
namespace {

// One entry of the dropped-down list.
class EntryDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->fillRect(option.rect, selected ? kSelectedEntryColour : QColor(Qt::white));
    painter->setPen(selected ? QColor(Qt::white) : kCaptionColour);
    painter->setFont(CaptionFont());
    const QRect text = option.rect.adjusted(7, 2, 0, 0);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, index.data().toString());
    if (option.state & QStyle::State_HasFocus) {
      painter->setPen(QPen(selected ? QColor(Qt::white) : kCaptionColour, 1, Qt::DotLine));
      painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), OwnerDrawnList::kEntryHeight};
  }
};

}  // namespace

OwnerDrawnList::OwnerDrawnList(QWidget* parent) : QComboBox(parent) {
  setFocusPolicy(Qt::ClickFocus);
  // A list that drops down below the closed part, as on the original platform.
  setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
  setItemDelegate(new EntryDelegate(this));
  view()->setFont(CaptionFont());
}

void OwnerDrawnList::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  painter.setFont(font());
  painter.setPen(kCaptionColour);
  painter.drawText(rect().adjusted(6, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, currentText());
}

}  // namespace brv::launcher
