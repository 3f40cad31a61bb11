// The launcher's opening of a folder beneath its data folder
// (OpenFolderBeneath) over any path below it: it opens a folder reached
// without a single link, or refuses with std::system_error; nothing outside
// is ever opened, and a refusal leaves no descriptor open.
#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/link_tree.h"
#include "platform/folder_handle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const brv::fuzz::LinkTree& tree = brv::fuzz::TheLinkTree();
  const std::string root = tree.root.string() + "/";
  const int freeBefore = brv::fuzz::LowestFreeDescriptor();
  try {
    const auto folder = brv::platform::OpenFolderBeneath(root, root + std::string(brv::fuzz::AsText(data, size)));
    const auto identity = folder.identity();
    const brv::fuzz::FileIdentity opened{static_cast<dev_t>(identity.volume), static_cast<ino_t>(identity.index)};
    BRV_FUZZ_CHECK(tree.foldersInside.count(opened) == 1);
  } catch (const std::system_error&) {
  }
  BRV_FUZZ_CHECK(brv::fuzz::LowestFreeDescriptor() == freeBefore);
  return 0;
}
