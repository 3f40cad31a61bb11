#pragma once
// A drop-down list whose entries the window's logic draws
// (window::OwnerDrawnList). Its closed part is windowless and lies under a
// plain panel; dropped down, the entries show in a window of their own laid
// over the main window under the closed part, one entry height each, the entry under the pointer
// highlighted. A click on an entry chooses it; a press anywhere else, or the
// window losing the mouse, closes the list without a choice. While it is
// dropped down the keys are its own: the arrows, Home, End, Page Up and Page
// Down move the highlight, Enter chooses it, Escape closes the list.
#include <functional>
#include <string>
#include <vector>

#include "win32/element.h"

namespace brv::win32 {

class OwnerDrawnList : public Windowless<window::OwnerDrawnList> {
 public:
  using DrawEntry = std::function<void(window::EntryCanvas&, const window::Rect&, const std::string&,
                                       window::EntryState)>;
  OwnerDrawnList(Surface& host, const window::ListDesign& design, HCURSOR cursor);
  ~OwnerDrawnList() override;

  void Clear() override;
  void AddEntry(const std::string& utf8) override { entries_.push_back(utf8); }
  int Count() const override { return static_cast<int>(entries_.size()); }
  std::string EntryText(int index) const override;
  int SelectedIndex() const override { return selected_; }
  void Select(int index) override;
  // topLeft: the main window's coordinates.
  void DropDown(window::Point topLeft) override;
  bool DroppedDown() const;

  void Paint(HDC dc) const override;

  // Closes the list that is dropped down, if any, without a choice (the
  // window was deactivated, minimised or moved).
  static void CloseDroppedList();

 private:
  class Popup;
  void Choose(int index);
  void DrawEntries(HDC dc, int width, int hot) const;

  int entryHeight_;
  std::vector<std::string> entries_;
  int selected_ = -1;
  HFONT font_;
  DrawEntry drawEntry_;
  std::function<void(int)> onChange_;
  Popup* popup_ = nullptr;
};

}  // namespace brv::win32
