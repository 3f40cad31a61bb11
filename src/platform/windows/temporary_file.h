#pragma once
// A new file beside a target under a unique temporary name, removed again
// unless it was moved into the target's place. Shared by the atomic saves and
// the downloads of the Windows layer.
#include <string>
#include <string_view>

#include "platform/windows/wide_text.h"

namespace brv::platform::windows {

class TemporaryFile {
 public:
  // Creates "folder\" + prefix + name + suffix + a unique tail beside target;
  // target's folder must exist. Throws std::system_error.
  TemporaryFile(const std::string& target, std::wstring_view prefix, std::wstring_view suffix);
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Appends bytes. Throws std::system_error.
  void Write(std::string_view bytes);
  // Flushes the file's bytes to the disk. Throws std::system_error.
  void Flush();
  // Closes the file and moves it over the target (write-through), replacing
  // what stands there when replace is set. False when replace is not set and
  // something stands at the target; throws std::system_error on any other
  // failure. The temporary file is gone afterwards either way.
  bool MoveOverTarget(bool replace);

 private:
  std::wstring target_;
  std::wstring path_;  // empty once moved
  UniqueHandle file_;
};

}  // namespace brv::platform::windows
