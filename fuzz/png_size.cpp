// The launcher's PNG reader over any bytes (see CheckPngSize).
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_input.h"
#include "fuzz/png_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  brv::fuzz::CheckPngSize(brv::fuzz::AsText(data, size));
  return 0;
}
