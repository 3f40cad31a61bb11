#include "platform/whole_file.h"

#include <algorithm>

#include "platform/windows/file_facts.h"
#include "platform/windows/wide_text.h"

namespace brv::platform {
namespace {

// Opens path for reading; other programs may go on reading and writing it.
windows::UniqueHandle OpenForReading(const std::string& path) {
  // Sharing deletion lets another program rename or replace the file during the read.
  return windows::UniqueHandle(CreateFileW(windows::WidePath(path).c_str(), GENERIC_READ,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

std::string ReadAll(const windows::UniqueHandle& file, const std::string& path, std::size_t limit) {
  windows::FileFacts facts;
  // The type test comes first and turns away pipes and devices such as NUL.
  if (GetFileType(file.get()) != FILE_TYPE_DISK || !windows::FactsOf(file.get(), facts) ||
      (facts.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    throw std::system_error(std::make_error_code(std::errc::invalid_argument), "not a regular file: " + path);
  const auto size = static_cast<unsigned long long>(facts.size);
  std::string bytes;
  // The size only guides the reservation. The loop goes by what ReadFile delivers, so a file that
  // grows or shrinks meanwhile does no harm.
  bytes.reserve(static_cast<std::size_t>(std::min<unsigned long long>(size, limit)));
  char chunk[65536];
  while (bytes.size() < limit) {
    DWORD got = 0;
    // With a limit of 100000 and full reads, the first takes 65536 bytes and the second 34464, so
    // the result cannot pass the limit.
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(sizeof chunk, limit - bytes.size()));
    if (!ReadFile(file.get(), chunk, want, &got, nullptr)) windows::ThrowSystemError(GetLastError(), "read " + path);
    // Success with zero bytes is the end of the file.
    if (got == 0) break;
    bytes.append(chunk, got);
  }
  return bytes;
}

}  // namespace

std::string ReadWholeFile(const std::string& path) { return ReadFileStart(path, std::string::npos); }

std::optional<std::string> ReadFileIfPresent(const std::string& path) {
  const windows::UniqueHandle file = OpenForReading(path);
  if (!file.valid()) {
    const DWORD error = GetLastError();
    // A missing folder counts as an absent file too. Anything else, such as a refused access,
    // throws, so that callers do not take an unreadable file for an absent one.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
    windows::ThrowSystemError(error, "open " + path);
  }
  return ReadAll(file, path, std::string::npos);
}

std::string ReadFileStart(const std::string& path, std::size_t limit) {
  const windows::UniqueHandle file = OpenForReading(path);
  if (!file.valid()) windows::ThrowSystemError(GetLastError(), "open " + path);
  return ReadAll(file, path, limit);
}

void AppendToFile(const std::string& path, std::string_view bytes) {
  const windows::UniqueHandle file(CreateFileW(windows::WidePath(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ,
                                               nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) windows::ThrowSystemError(GetLastError(), "open " + path);
  if (!windows::WriteAll(file.get(), bytes)) windows::ThrowSystemError(GetLastError(), "write " + path);
}

}  // namespace brv::platform
