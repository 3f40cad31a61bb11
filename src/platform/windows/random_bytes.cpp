/*
 * Fills a buffer from the system's preferred random generator, whose flag is what permits the null
 * algorithm handle; a status other than zero throws.
 */
#include "platform/random_bytes.h"

#include <windows.h>
#include <bcrypt.h>

#include <system_error>

#include "platform/windows/wide_text.h"

namespace brv::platform {

void FillRandomBytes(void* data, std::size_t count) {
  const NTSTATUS status = BCryptGenRandom(nullptr, static_cast<PUCHAR>(data), static_cast<ULONG>(count),
                                          BCRYPT_USE_SYSTEM_PREFERRED_RNG);
  if (status != 0) throw std::system_error(static_cast<int>(status), std::system_category(), "BCryptGenRandom");
}

}  // namespace brv::platform
