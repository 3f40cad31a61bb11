// The service's reading of an http address over any text: an address or
// std::invalid_argument; an address it reads, written again from its scheme,
// its authority and its path, reads as the same address.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "server/http_address.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brv::service;
  HttpAddress address;
  try {
    address = ParseHttpAddress(brv::fuzz::AsText(data, size));
  } catch (const std::invalid_argument&) {
    return 0;
  }
  BRV_FUZZ_CHECK(address.port >= 0 && address.port <= 65535 && !address.host.empty() && address.path.front() == '/');
  const HttpAddress again = ParseHttpAddress(address.scheme + "://" + Authority(address) + address.path);
  BRV_FUZZ_CHECK(again.scheme == address.scheme && again.host == address.host && again.port == address.port &&
                 again.path == address.path);
  return 0;
}
