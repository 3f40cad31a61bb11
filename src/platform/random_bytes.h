#pragma once
// Random bytes from the operating system's generator, for keys of packets.
#include <cstddef>

namespace brv::platform {

// Fills count bytes at data. Throws std::system_error when the system's
// generator fails (it does not on a working system).
void FillRandomBytes(void* data, std::size_t count);

}  // namespace brv::platform
