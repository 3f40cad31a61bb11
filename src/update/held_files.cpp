#include "update/held_files.h"

#include <system_error>

#include "platform/open_files.h"

namespace brv::update {
namespace {

std::size_t HoldableFiles() {
  const std::size_t limit = platform::OpenFileLimit();
  return limit > HeldFiles::kSpareDescriptors ? limit - HeldFiles::kSpareDescriptors : 0;
}

}  // namespace

HeldFiles::HeldFiles() : HeldFiles(HoldableFiles()) {}

HeldFiles::HeldFiles(std::size_t mostHeld) : slots_(65536, -1), mostHeld_(mostHeld) {}

void HeldFiles::Hold(const platform::FolderHandle* folder, const std::string& name) {
  ++count_;
  if (folder == nullptr || open_ >= mostHeld_) return;
  try {
    slots_[count_] = folder->OpenDenyingWriters(name).release();
    ++open_;
  } catch (const std::system_error&) {
    // Not there (a failed transfer) or busy: the slot keeps what it had.
  }
}

}  // namespace brv::update
