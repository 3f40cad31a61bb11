#pragma once
// Files the updaters hold open until the launcher ends, so that nobody rewrites
// the game's code between the check and the game's start.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/folder_handle.h"

namespace brv::update {

class HeldFiles {
 public:
  // Holds at most as many files as leave kSpareDescriptors of the open-file
  // limit in force now for everything else (downloads, digests, the window).
  HeldFiles();
  explicit HeldFiles(std::size_t mostHeld);

  static constexpr std::size_t kSpareDescriptors = 128;

  // Sets the count of held files (HeldFileCount) back to 0, so that the next
  // file held takes the first slot again. Slots filled earlier stay open.
  void ResetCount() { count_ = 0; }
  std::uint16_t Count() const { return count_; }

  // Increases the count (wrapping from 65535 to 0), then opens the file name
  // of folder with writers kept out into that slot. A file that cannot be
  // opened (or a folder that could not be opened: null), or one past the most
  // that may be held, leaves the slot as it was; the count stays increased. A
  // file that a slot held before is never closed: every held file stays open until the program ends.
  void Hold(const platform::FolderHandle* folder, const std::string& name);

  // The open file in a slot, platform::kNoFile when empty.
  platform::NativeFile Slot(std::uint16_t index) const { return slots_[index]; }

 private:
  std::vector<platform::NativeFile> slots_;
  std::uint16_t count_ = 0;
  std::size_t open_ = 0;  // files held, including those whose slot was filled again
  std::size_t mostHeld_;
};

}  // namespace brv::update
