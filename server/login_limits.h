#pragma once
// Login attempts limited per client address and per account, so that nobody
// can try passwords faster than a player types them. A refused attempt is
// answered as a wrong password, without hashing anything.
//
// Counts are kept per window of windowSeconds; an attempt is admitted while
// the counts of the current and the previous window together stay below the
// limit, so no span of windowSeconds ever holds more admitted attempts than
// the limit, and a refused address or account is admitted again at most two
// windows later.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace brv::service {

struct LoginLimits {
  std::int64_t windowSeconds = 600;
  int attemptsPerAddress = 30;  // every admitted attempt from one client address
  int failuresPerAccount = 10;  // wrong passwords for one account name
  // Addresses, and account names, remembered per window; beyond that, the new
  // ones share one count, so a flood of addresses costs no memory.
  std::size_t tracked = 65536;
};

class LoginLimiter {
 public:
  LoginLimiter(LoginLimits limits, std::function<std::int64_t()> clock);

  // Counts an attempt from address for account; false (nothing counted) when
  // the address or the account is over its limit.
  bool Admit(const std::string& address, const std::string& account);
  // A wrong password or an unknown name.
  void Failed(const std::string& account);

 private:
  class Counts {
   public:
    // The key's count; one not tracked while the window is full counts as
    // the overflow.
    int Get(const std::string& key, std::size_t tracked) const;
    void Add(const std::string& key, std::size_t tracked);
    void Rotate(std::int64_t now, std::int64_t window);

   private:
    std::unordered_map<std::string, int> current_, previous_;
    std::int64_t start_ = 0;
  };

  LoginLimits limits_;
  std::function<std::int64_t()> clock_;
  std::mutex mutex_;
  Counts addresses_, failures_;
};

}  // namespace brv::service
