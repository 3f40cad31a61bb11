// The upload's data field: the service reads any text as bytes or refuses it
// with RequestError, and reads the launcher's field of any bytes as those
// bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "account/upload.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "server/protocol.h"
#include "server/request_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brv::service;
  const std::string_view bytes = brv::fuzz::AsText(data, size);
  BRV_FUZZ_CHECK(ParseUploadData(brv::account::ImageDataField(bytes)) == bytes);
  try {
    const std::string read = ParseUploadData(bytes);
    BRV_FUZZ_CHECK(read.size() * 2 <= bytes.size());
  } catch (const RequestError&) {
  }
  return 0;
}
