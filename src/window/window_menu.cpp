// The game menu's client list and the memory options panel.
#include "platform/word_size.h"
#include "storage/memory_choice.h"
#include "window/panel_home.h"
#include "window/window.h"

namespace brv::window {

void TfrmBrindlevaleLauncher::DropDownList(OwnerDrawnList& list, const Panel& panel) {
  PlayClickSound();
  list.DropDown(DropPlaceOf(list, panel));
  Guarded([this] {
    if (!LauncherIsCurrent()) EndNow();
  });
}

void TfrmBrindlevaleLauncher::pServerGroupPlaceHolderClick() { DropDownList(*cbServerGroup, *jpMenu); }

void TfrmBrindlevaleLauncher::pMemoryPlaceHolderClick() { DropDownList(*cbMemory, *jpStartOptions); }

void TfrmBrindlevaleLauncher::cbServerGroupChange(int) {
  PlayClickSound();
  selectedGroup_ = cbServerGroup->SelectedIndex();
  ShowClientEntry(selectedGroup_);
  UpdateArchitectWarning(platform::Is64BitWindows());
  SaveSettings();  // a failed save has shown its message; the new choice stays
}

void TfrmBrindlevaleLauncher::ShowClientEntry(int group) {
  pServerGroupPlaceHolder->SetCaption(" " + cbServerGroup->EntryText(group));
}

void TfrmBrindlevaleLauncher::ShowMemoryEntry(int choice) {
  pMemoryPlaceHolder->SetCaption(" Память: " + cbMemory->EntryText(choice));
}

void TfrmBrindlevaleLauncher::TakeTableHeapSizes() {
  initialMemoryMb_ = storage::kInitialMemoryMb;
  maximumMemoryMb_ = storage::MemoryTableMb(memoryChoice_).value_or(maximumMemoryMb_);
}

void TfrmBrindlevaleLauncher::jiOptionsIconMouseDown() {
  PlayClickSound();
  if (jpStartOptions->Visible()) return;
  const bool is64Bit = platform::Is64BitWindows();
  jpStartOptions->Move(kPanelHome.x, kPanelHome.y);
  cbMemory->Clear();
  for (int choice = 0; choice < storage::OfferedMemoryChoices(is64Bit); ++choice)
    cbMemory->AddEntry(std::string(storage::MemoryEntryText(choice)));
  if (memoryChoice_ < 0 || memoryChoice_ >= cbMemory->Count()) memoryChoice_ = storage::DefaultMemoryChoice(is64Bit);
  cbMemory->Select(memoryChoice_);
  ShowMemoryEntry(memoryChoice_);
  TakeTableHeapSizes();
  // It covers the login panel or the menu; nothing is saved before jiApply.
  jpStartOptions->Show();
  // Nothing typed goes into the login fields it covers.
  system_.TakeKeyboardFocus();
}

void TfrmBrindlevaleLauncher::cbMemoryChange(int) {
  PlayClickSound();
  memoryChoice_ = cbMemory->SelectedIndex();
  ShowMemoryEntry(memoryChoice_);
}

void TfrmBrindlevaleLauncher::jiApplyClick() {
  PlayClickSound();
  memoryChoice_ = cbMemory->SelectedIndex();
  ShowMemoryEntry(memoryChoice_);
  TakeTableHeapSizes();
  maximumMemoryMb_ = storage::CapMemoryMb(maximumMemoryMb_, platform::Is64BitWindows());
  SaveSettings();  // a failed save has shown its message; the choice stays
  jpStartOptions->Hide();
  if (jpLogin->Visible()) FocusLoginField();
}

}  // namespace brv::window
