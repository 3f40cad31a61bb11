#include "platform/random_bytes.h"

#include <sys/random.h>

#include <cerrno>
#include <system_error>

namespace brv::platform {

void FillRandomBytes(void* data, std::size_t count) {
  auto* bytes = static_cast<unsigned char*>(data);
  std::size_t got = 0;
  while (got < count) {
    const ssize_t n = getrandom(bytes + got, count - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::system_error(n < 0 ? errno : EIO, std::generic_category(), "getrandom");
    got += static_cast<std::size_t>(n);
  }
}

}  // namespace brv::platform
