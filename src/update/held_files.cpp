#include "update/held_files.h"

#include <system_error>


namespace brv::update {

HeldFiles::HeldFiles() : slots_(65536, -1) {}

void HeldFiles::Hold(const platform::FolderHandle* folder, const std::string& name) {
  ++count_;
  if (folder == nullptr) return;
  try {
    slots_[count_] = folder->OpenDenyingWriters(name).release();
  } catch (const std::system_error&) {
    // Not there (a failed transfer) or busy: the slot keeps what it had.
  }
}

}  // namespace brv::update
