/*
 * Decides whether a login may go on from two counters, one of admitted attempts per address and
 * one of failures per account. Admit moves both to the current window, checks both and then counts
 * the address; the account's count grows only through Failed, which the caller must call after a
 * wrong password. One mutex covers both counters.
 */
#include "server/login_limits.h"

namespace brv::service {
namespace {

// The shared count of everything past LoginLimits::tracked (no address and
// no account name is empty).
const std::string kOverflow;

int Find(const std::unordered_map<std::string, int>& counts, const std::string& key) {
  const auto found = counts.find(key);
  return found == counts.end() ? 0 : found->second;
}

}  // namespace

int LoginLimiter::Counts::Get(const std::string& key, std::size_t tracked) const {
  int count = Find(current_, key) + Find(previous_, key);
  if (!current_.count(key) && current_.size() >= tracked) count += Find(current_, kOverflow) + Find(previous_, kOverflow);
  return count;
}

void LoginLimiter::Counts::Add(const std::string& key, std::size_t tracked) {
  if (current_.count(key) || current_.size() < tracked) ++current_[key];
  else ++current_[kOverflow];
}

void LoginLimiter::Counts::Rotate(std::int64_t now, std::int64_t window) {
  if (now < start_ + window) return;
  if (now < start_ + 2 * window) previous_ = std::move(current_);
  else previous_.clear();
  // A moved-from map has no specified content, so it is cleared before counting starts again.
  current_.clear();
  // Starts stay whole windows apart: with window 600 and start_ 0, now 1300 gives 1200.
  start_ = now - (now - start_) % window;
}

LoginLimiter::LoginLimiter(LoginLimits limits, std::function<std::int64_t()> clock)
    : limits_(limits), clock_(std::move(clock)) {}

bool LoginLimiter::Admit(const std::string& address, const std::string& account) {
  std::lock_guard lock(mutex_);
  const std::int64_t now = clock_();
  addresses_.Rotate(now, limits_.windowSeconds);
  failures_.Rotate(now, limits_.windowSeconds);
  if (addresses_.Get(address, limits_.tracked) >= limits_.attemptsPerAddress ||
      failures_.Get(account, limits_.tracked) >= limits_.failuresPerAccount)
    return false;
  addresses_.Add(address, limits_.tracked);
  return true;
}

void LoginLimiter::Failed(const std::string& account) {
  std::lock_guard lock(mutex_);
  failures_.Rotate(clock_(), limits_.windowSeconds);
  failures_.Add(account, limits_.tracked);
}

}  // namespace brv::service
