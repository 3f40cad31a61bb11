#pragma once
// Login attempts limited per client address and per account, so that nobody
// can try passwords faster than a player types them. A refused attempt is
// answered before anything is checked (the login script answers it with 503,
// never with "Bad": a right password is never called wrong).
//
// Counts are kept per window of windowSeconds; an attempt is admitted while
// the counts of the current and the previous window together stay below the
// limit, so no span of windowSeconds ever holds more admitted attempts than
// the limit, and a refused address or account is admitted again at most two
// windows later. An IPv6 client is counted by its /64 network, which one
// machine or one customer's line is given whole.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

namespace brv::service {

struct LoginLimits {
  std::int64_t windowSeconds = 600;
  int attemptsPerAddress = 30;  // every admitted attempt from one client address
  int failuresPerAccount = 10;  // wrong passwords for one account name
  // Addresses, and account names, remembered at most; a new one beyond that
  // makes the one counted longest ago forgotten, so a flood of addresses
  // costs no memory and never locks out an address it did not use.
  std::size_t tracked = 65536;
};

// The key a client address is counted under: an IPv6 address's /64 network
// ("2001:db8:1:2::/64"), an IPv4 address (also one written as IPv6,
// "::ffff:10.0.0.1") as it is.
std::string CountedAddress(const std::string& address);

class LoginLimiter {
 public:
  LoginLimiter(LoginLimits limits, std::function<std::int64_t()> clock);

  // Counts an attempt from address for account; false (nothing counted) when
  // the address or the account is over its limit.
  bool Admit(const std::string& address, const std::string& account);
  // A wrong password or an unknown name.
  void Failed(const std::string& account);

 private:
  // Attempts per key in the current and the previous window, for at most
  // `tracked` keys, the least recently counted forgotten first.
  class Counts {
   public:
    explicit Counts(std::size_t tracked) : tracked_(tracked) {}
    int Get(const std::string& key, std::int64_t window) const;
    void Add(const std::string& key, std::int64_t window);

   private:
    struct Entry {
      std::int64_t window = 0;
      int current = 0, previous = 0;
      std::list<std::string>::iterator age;
    };
    std::size_t tracked_;
    std::unordered_map<std::string, Entry> entries_;
    std::list<std::string> ages_;  // least recently counted first
  };

  std::int64_t Window() const { return clock_() / limits_.windowSeconds; }

  LoginLimits limits_;
  std::function<std::int64_t()> clock_;
  std::mutex mutex_;
  Counts addresses_, failures_;
};

}  // namespace brv::service
