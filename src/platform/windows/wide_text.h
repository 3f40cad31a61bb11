#pragma once
// The Windows layer's boundary: the core's paths and texts are UTF-8, the
// system's wide functions take UTF-16.
#include <windows.h>

#include <string>
#include <string_view>
#include <system_error>

namespace brv::platform::windows {

// UTF-8 to UTF-16 and back; invalid sequences become U+FFFD on the way in.
std::wstring Wide(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

// A path for the wide file functions: "/" becomes "\".
std::wstring WidePath(std::string_view utf8);

// The system's error as an exception: code is GetLastError's value (or another
// Win32 error), what says which call on which path failed.
[[noreturn]] void ThrowSystemError(DWORD code, const std::string& what);

// std::system_error with the matching generic condition where there is one
// (ERROR_FILE_NOT_FOUND is "no such file", ERROR_SHARING_VIOLATION "device or
// resource busy"...), so that callers test conditions the same way on both
// platforms.
std::error_code ErrorCodeOf(DWORD code);

// Closes a handle when it goes away.
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(HANDLE handle) : handle_(handle) {}
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { reset(); }

  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
  HANDLE release() {
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle;
  }
  void reset(HANDLE handle = INVALID_HANDLE_VALUE) {
    if (valid()) CloseHandle(handle_);
    handle_ = handle;
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

}  // namespace brv::platform::windows
