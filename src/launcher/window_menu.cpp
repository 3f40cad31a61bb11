// The game menu's client list and the memory options panel.
#include "launcher/image_button.h"
#include "launcher/owner_drawn_list.h"
#include "launcher/plain_panel.h"
#include "launcher/window.h"
#include "platform/word_size.h"
#include "storage/memory_choice.h"

namespace brv::launcher {

void TfrmBrindlevaleLauncher::DropDownList(OwnerDrawnList* list) {
  PlayClickSound();
  list->DropDown();
  Guarded([this] {
    if (!LauncherIsCurrent()) EndNow();
  });
}

void TfrmBrindlevaleLauncher::pServerGroupPlaceHolderClick() { DropDownList(cbServerGroup); }

void TfrmBrindlevaleLauncher::pMemoryPlaceHolderClick() { DropDownList(cbMemory); }

void TfrmBrindlevaleLauncher::cbServerGroupChange(int) {
  PlayClickSound();
  // Set before the calls below: UpdateArchitectWarning and SaveSettings read selectedGroup_, not
  // the list.
  selectedGroup_ = cbServerGroup->currentIndex();
  ShowClientEntry(selectedGroup_);
  UpdateArchitectWarning(platform::Is64BitWindows());
  SaveSettings();  // a failed save has shown its message; the new choice stays
}

void TfrmBrindlevaleLauncher::ShowClientEntry(int group) {
  pServerGroupPlaceHolder->SetCaption(QStringLiteral(" ") + cbServerGroup->itemText(group));
}

void TfrmBrindlevaleLauncher::ShowMemoryEntry(int choice) {
  pMemoryPlaceHolder->SetCaption(QStringLiteral(" Память: ") + cbMemory->itemText(choice));
}

void TfrmBrindlevaleLauncher::TakeTableHeapSizes() {
  initialMemoryMb_ = storage::kInitialMemoryMb;
  // A choice without a table entry leaves the earlier maximum in place, while the initial size is
  // reset to the constant.
  maximumMemoryMb_ = storage::MemoryTableMb(memoryChoice_).value_or(maximumMemoryMb_);
}

void TfrmBrindlevaleLauncher::jiOptionsIconMouseDown() {
  PlayClickSound();
  // While the panel is open another press only plays the sound, so the list isn't rebuilt under a
  // choice not yet applied.
  if (!jpStartOptions->isHidden()) return;
  const bool is64Bit = platform::Is64BitWindows();
  jpStartOptions->move(247, 84);
  cbMemory->clear();
  for (int choice = 0; choice < storage::OfferedMemoryChoices(is64Bit); ++choice)
    cbMemory->addItem(QString::fromUtf8(storage::MemoryEntryText(choice)));
  // The number of entries depends on the word size, so a stored choice may not exist here: with 3
  // entries, 0 to 2 are valid and 3 falls back to the default.
  if (memoryChoice_ < 0 || memoryChoice_ >= cbMemory->count()) memoryChoice_ = storage::DefaultMemoryChoice(is64Bit);
  cbMemory->setCurrentIndex(memoryChoice_);
  ShowMemoryEntry(memoryChoice_);
  TakeTableHeapSizes();
  // It covers the login panel or the menu; nothing is saved before jiApply.
  jpStartOptions->show();
}

void TfrmBrindlevaleLauncher::cbMemoryChange(int) {
  PlayClickSound();
  // The choice and caption change at once, but the heap sizes stay as they were until jiApplyClick
  // or the next opening of the panel.
  memoryChoice_ = cbMemory->currentIndex();
  ShowMemoryEntry(memoryChoice_);
}

void TfrmBrindlevaleLauncher::jiApplyClick() {
  PlayClickSound();
  memoryChoice_ = cbMemory->currentIndex();
  ShowMemoryEntry(memoryChoice_);
  TakeTableHeapSizes();
  // The cap must follow the table lookup, which would overwrite it. SaveSettings is given the
  // choice, not the capped size.
  maximumMemoryMb_ = storage::CapMemoryMb(maximumMemoryMb_, platform::Is64BitWindows());
  SaveSettings();  // a failed save has shown its message; the choice stays
  jpStartOptions->hide();
}

}  // namespace brv::launcher
