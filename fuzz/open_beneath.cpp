// The service's opening of a request's path beneath a folder (OpenBeneath)
// over any path: it opens a regular file inside the folder, whatever links
// the path goes through, or refuses with RequestError; nothing outside the
// folder is ever opened, and a refusal leaves no descriptor open.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/link_tree.h"
#include "server/request_error.h"
#include "server/static_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const brv::fuzz::LinkTree& tree = brv::fuzz::TheLinkTree();
  const int freeBefore = brv::fuzz::LowestFreeDescriptor();
  try {
    const auto file = brv::service::OpenBeneath(tree.root, brv::fuzz::AsText(data, size));
    struct stat info {};
    BRV_FUZZ_CHECK(fstat(file->fd(), &info) == 0);
    BRV_FUZZ_CHECK(tree.filesInside.count({info.st_dev, info.st_ino}) == 1);
  } catch (const brv::service::RequestError&) {
  }
  BRV_FUZZ_CHECK(brv::fuzz::LowestFreeDescriptor() == freeBefore);
  return 0;
}
