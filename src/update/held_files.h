#pragma once
// Files the updaters hold open until the launcher ends, so that nobody rewrites
// the game's code between the check and the game's start.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/held_file.h"

namespace brv::update {

class HeldFiles {
 public:
  HeldFiles();

  // HeldFileCount := 0. Slots filled earlier stay open.
  void ResetCount() { count_ = 0; }
  std::uint16_t Count() const { return count_; }

  // Increases the count (wrapping from 65535 to 0), then opens path with writers
  // kept out into that slot. A file that cannot be opened leaves the slot as it
  // was; the count stays increased. A file that a slot held before is
  // never closed: every held file stays open until the program ends.
  void Hold(const std::string& path);

  // The open file in a slot, platform::kNoFile when empty.
  platform::NativeFile Slot(std::uint16_t index) const { return slots_[index]; }

 private:
  std::vector<platform::NativeFile> slots_;
  std::uint16_t count_ = 0;
};

}  // namespace brv::update
