/*
 * Counts login attempts per address and failures per account in two tables under one mutex. Admit
 * reads both tables but adds only to the address's; Failed adds to the account's, so a caller must
 * report each wrong password for the account limit to work. Old counts are not swept: Get passes
 * over them, and Add shifts an entry when it next touches it.
 */
#include "server/login_limits.h"

#include <arpa/inet.h>

#include <algorithm>

namespace brv::service {

std::string CountedAddress(const std::string& address) {
  in6_addr v6{};
  if (inet_pton(AF_INET6, address.c_str(), &v6) != 1) return address;
  char text[INET6_ADDRSTRLEN];
  if (IN6_IS_ADDR_V4MAPPED(&v6)) return inet_ntop(AF_INET, &v6.s6_addr[12], text, sizeof text);
  // Clearing the low 8 bytes gives all hosts of one /64 network the same key.
  std::fill(v6.s6_addr + 8, v6.s6_addr + 16, 0);
  return std::string(inet_ntop(AF_INET6, &v6, text, sizeof text)) + "/64";
}

int LoginLimiter::Counts::Get(const std::string& key, std::int64_t window) const {
  const auto found = entries_.find(key);
  if (found == entries_.end()) return 0;
  const Entry& entry = found->second;
  if (entry.window == window) return entry.current + entry.previous;
  // An entry still stands as Add last left it. With window 7, current 4 and previous 3 it counts 7
  // in window 7, 4 in window 8 and 0 from window 9 on.
  return entry.window == window - 1 ? entry.current : 0;
}

void LoginLimiter::Counts::Add(const std::string& key, std::int64_t window) {
  auto found = entries_.find(key);
  if (found == entries_.end()) {
    if (entries_.size() >= tracked_ && !ages_.empty()) {
      entries_.erase(ages_.front());
      ages_.pop_front();
    }
    found = entries_.emplace(key, Entry{window, 0, 0, ages_.insert(ages_.end(), key)}).first;
  } else {
    // splice moves the list node without invalidating the iterator that the entry holds, so the
    // key becomes the newest at constant cost.
    ages_.splice(ages_.end(), ages_, found->second.age);
  }
  Entry& entry = found->second;
  if (entry.window != window) {
    entry.previous = entry.window == window - 1 ? entry.current : 0;
    entry.current = 0;
    entry.window = window;
  }
  ++entry.current;
}

LoginLimiter::LoginLimiter(LoginLimits limits, std::function<std::int64_t()> clock)
    : limits_(limits), clock_(std::move(clock)), addresses_(limits.tracked), failures_(limits.tracked) {}

bool LoginLimiter::Admit(const std::string& address, const std::string& account) {
  // The lock spans the checks and the Add, so two attempts at once cannot both take the last
  // place.
  std::lock_guard lock(mutex_);
  const std::int64_t window = Window();
  const std::string counted = CountedAddress(address);
  if (addresses_.Get(counted, window) >= limits_.attemptsPerAddress ||
      failures_.Get(account, window) >= limits_.failuresPerAccount)
    return false;
  addresses_.Add(counted, window);
  return true;
}

void LoginLimiter::Failed(const std::string& account) {
  std::lock_guard lock(mutex_);
  failures_.Add(account, Window());
}

}  // namespace brv::service
