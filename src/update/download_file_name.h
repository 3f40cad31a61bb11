#pragma once
// DownloadFileName: what the window's download label names while an updater
// fetches a file (Windows-1251). The running updater sets it on its own
// thread before each transfer and empties it on a failure; the window reads
// it on its own thread for the transfers it runs there (the game start's
// option files). Every read and write is made under the text's own lock, so
// the two threads may meet at any moment.
#include <mutex>
#include <string>

namespace brv::update {

class DownloadFileName {
 public:
  void Set(std::string text) {
    std::lock_guard lock(mutex_);
    text_ = std::move(text);
  }
  void Clear() { Set({}); }
  std::string Get() const {
    std::lock_guard lock(mutex_);
    return text_;
  }

 private:
  mutable std::mutex mutex_;
  std::string text_;
};

}  // namespace brv::update
