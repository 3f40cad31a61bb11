#include "update/held_files.h"

#include <system_error>

#include "platform/held_file.h"

namespace brv::update {

HeldFiles::HeldFiles() : slots_(65536, platform::kNoFile) {}

void HeldFiles::Hold(const std::string& path) {
  ++count_;
  try {
    slots_[count_] = platform::OpenDenyingWriters(path).release();
  } catch (const std::system_error&) {
    // Not there (a failed transfer) or busy: the slot keeps what it had.
  }
}

}  // namespace brv::update
