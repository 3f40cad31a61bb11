#pragma once
// A drop-down list whose entries the window's logic draws
// (window::OwnerDrawnList): the closed part and every dropped-down entry go
// through the drawing handler it was made with, on a canvas over a
// QPainter. It takes no keyboard focus by tab. Its closed part lies under a
// plain panel, which shows the choice; the list is seen only while it is
// dropped down.
#include <QComboBox>
#include <functional>
#include <string>

#include "launcher/qt_control.h"

namespace brv::launcher {

class OwnerDrawnList : public QtControl<window::OwnerDrawnList, QComboBox> {
  Q_OBJECT
 public:
  using DrawEntry = std::function<void(window::EntryCanvas&, const window::Rect&, const std::string&,
                                       window::EntryState)>;
  OwnerDrawnList(QWidget* parent, int entryHeight, DrawEntry drawEntry);

  void Clear() override { clear(); }
  void AddEntry(const std::string& utf8) override { addItem(QString::fromStdString(utf8)); }
  int Count() const override { return count(); }
  std::string EntryText(int index) const override { return itemText(index).toStdString(); }
  int SelectedIndex() const override { return currentIndex(); }
  void Select(int index) override { setCurrentIndex(index); }
  void DropDown(window::Point topLeft) override;

  int EntryHeight() const { return entryHeight_; }
  // Draws one entry with painter's font through the window's drawing rule.
  void Draw(QPainter& painter, const QRect& rect, const QString& text, window::EntryState state) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int entryHeight_;
  DrawEntry drawEntry_;
};

}  // namespace brv::launcher
