/*
 * Reads the size twice, the second time without the bytes after the image.
 */
#include "fuzz/png_check.h"

#include "account/png_size.h"
#include "fuzz/fuzz_check.h"

namespace brv::fuzz {

void CheckPngSize(std::string_view bytes) {
  const auto size = account::ReadPngSize(bytes);
  if (!size) return;
  // The length is checked first: substr would clamp a longer one and the second read would agree.
  BRV_FUZZ_CHECK(size->width >= 1 && size->height >= 1 && size->length <= bytes.size());
  const auto whole = account::ReadPngSize(bytes.substr(0, size->length));
  BRV_FUZZ_CHECK(whole && whole->width == size->width && whole->height == size->height &&
                 whole->length == size->length);
}

}  // namespace brv::fuzz
