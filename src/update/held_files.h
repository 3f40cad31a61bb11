#pragma once
// Files the updaters hold open until the launcher ends, so that nobody rewrites
// the game's code between the check and the game's start.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/folder_handle.h"

namespace brv::update {

class HeldFiles {
 public:
  HeldFiles();

  // HeldFileCount := 0. Slots filled earlier stay open.
  void ResetCount() { count_ = 0; }
  std::uint16_t Count() const { return count_; }

  // Increases the count (wrapping from 65535 to 0), then opens the file name
  // of folder with writers kept out into that slot. A file that cannot be
  // opened (or a folder that could not be opened: null) leaves the slot as it
  // was; the count stays increased. A descriptor that a slot held before is
  // never closed: every held file stays open until the program ends.
  void Hold(const platform::FolderHandle* folder, const std::string& name);

  // The descriptor in a slot, -1 when empty.
  int Slot(std::uint16_t index) const { return slots_[index]; }

 private:
  std::vector<int> slots_;
  std::uint16_t count_ = 0;
};

}  // namespace brv::update
