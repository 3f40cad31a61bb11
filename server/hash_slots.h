#pragma once
// Password hashes are costly by design (Argon2id takes 64 MiB and about 0.2 s
// of processor time each), so only kHashSlots of them run at once, whatever the
// number of logins. A hash that finds no free slot within kHashWait is not
// made: the login is answered 503, which the launcher shows as a lost
// connection, within its 5-second read time-out.
#include <chrono>
#include <cstddef>

#include "server/request_error.h"

namespace brv::service {

inline constexpr std::ptrdiff_t kHashSlots = 2;
inline constexpr std::chrono::milliseconds kHashWait{2000};

class HashesBusy : public RequestError {
 public:
  HashesBusy() : RequestError(kUnavailable, "too many logins at once") {}
};

// Holds one slot while it lives. Throws HashesBusy when none frees in time.
class HashSlot {
 public:
  HashSlot();
  ~HashSlot();
  HashSlot(const HashSlot&) = delete;
  HashSlot& operator=(const HashSlot&) = delete;
};

}  // namespace brv::service
