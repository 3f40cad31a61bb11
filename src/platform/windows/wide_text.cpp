/*
 * Converts texts and paths between UTF-8 and UTF-16 and turns Win32 error codes into exceptions.
 * Both conversions call the system twice, first for the length and then to fill a string of
 * exactly that size.
 */
#include "platform/windows/wide_text.h"

#include <cerrno>

namespace brv::platform::windows {

std::wstring Wide(std::string_view utf8) {
  // The system function treats a length of zero as an error, so empty text returns early.
  if (utf8.empty()) return {};
  // The explicit length lets the view lack a terminating zero, and none is counted in the result.
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  return wide;
}

std::string Narrow(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size, nullptr, nullptr);
  return utf8;
}

std::wstring WidePath(std::string_view utf8) {
  std::wstring path = Wide(utf8);
  // TemporaryFile splits paths at "\" alone and relies on this replacement.
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  return path;
}

std::error_code ErrorCodeOf(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    // No file can bear an invalid name, so it is reported like a missing one.
    case ERROR_INVALID_NAME:
      return std::make_error_code(std::errc::no_such_file_or_directory);
    case ERROR_ACCESS_DENIED:
      return std::make_error_code(std::errc::permission_denied);
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return std::make_error_code(std::errc::device_or_resource_busy);
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return std::make_error_code(std::errc::file_exists);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return std::make_error_code(std::errc::no_space_on_device);
    case ERROR_DIRECTORY:
      return std::make_error_code(std::errc::not_a_directory);
    default:
      // Other codes keep their Win32 number and the system's own message.
      return {static_cast<int>(code), std::system_category()};
  }
}

void ThrowSystemError(DWORD code, const std::string& what) { throw std::system_error(ErrorCodeOf(code), what); }

}  // namespace brv::platform::windows
