#include "tools/windows/zip_entries.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>

namespace brv::stand_in {
namespace {

constexpr std::uint32_t kEndRecordSignature = 0x06054b50;
constexpr std::uint32_t kDirectoryEntrySignature = 0x02014b50;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kDirectoryEntrySize = 46;
constexpr std::size_t kLongestComment = 0xFFFF;

std::uint32_t Little(const std::string& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(const std::wstring& path)
      : handle_(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~ReadOnlyFile() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  std::optional<std::uint64_t> Size() const {
    LARGE_INTEGER size;
    if (handle_ == INVALID_HANDLE_VALUE || !GetFileSizeEx(handle_, &size)) return std::nullopt;
    return static_cast<std::uint64_t>(size.QuadPart);
  }

  // size bytes from offset, or nothing when fewer are there.
  std::optional<std::string> Read(std::uint64_t offset, std::size_t size) const {
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(handle_, at, nullptr, FILE_BEGIN)) return std::nullopt;
    std::string bytes(size, '\0');
    std::size_t got = 0;
    while (got < size) {
      DWORD part = 0;
      if (!ReadFile(handle_, bytes.data() + got, static_cast<DWORD>(size - got), &part, nullptr) || part == 0)
        return std::nullopt;
      got += part;
    }
    return bytes;
  }

 private:
  HANDLE handle_;
};

// Where the end record starts in tail, the file's last bytes: the last
// signature whose comment reaches exactly to the end.
std::optional<std::size_t> EndRecordIn(const std::string& tail) {
  for (std::size_t at = tail.size() - kEndRecordSize + 1; at-- > 0;)
    if (Little(tail, at, 4) == kEndRecordSignature && at + kEndRecordSize + Little(tail, at + 20, 2) == tail.size())
      return at;
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<std::string>> ZipEntryNames(const std::wstring& path) {
  const ReadOnlyFile file(path);
  const std::optional<std::uint64_t> size = file.Size();
  if (!size || *size < kEndRecordSize) return std::nullopt;
  const std::size_t tailSize = static_cast<std::size_t>(std::min<std::uint64_t>(*size, kEndRecordSize + kLongestComment));
  const std::optional<std::string> tail = file.Read(*size - tailSize, tailSize);
  if (!tail) return std::nullopt;
  const std::optional<std::size_t> end = EndRecordIn(*tail);
  if (!end) return std::nullopt;
  const std::uint32_t count = Little(*tail, *end + 10, 2);
  const std::uint32_t directorySize = Little(*tail, *end + 12, 4), directoryAt = Little(*tail, *end + 16, 4);
  // ZIP64 marks its sizes 0xFFFFFFFF here; no jar of the game is that big.
  if (static_cast<std::uint64_t>(directoryAt) + directorySize > *size - tailSize + *end) return std::nullopt;
  const std::optional<std::string> directory = file.Read(directoryAt, directorySize);
  if (!directory) return std::nullopt;

  std::vector<std::string> names;
  std::size_t at = 0;
  for (std::uint32_t entry = 0; entry < count; ++entry) {
    if (at + kDirectoryEntrySize > directory->size() || Little(*directory, at, 4) != kDirectoryEntrySignature)
      return std::nullopt;
    const std::size_t nameSize = Little(*directory, at + 28, 2);
    const std::size_t next = at + kDirectoryEntrySize + nameSize + Little(*directory, at + 30, 2) + Little(*directory, at + 32, 2);
    if (next > directory->size()) return std::nullopt;
    names.push_back(directory->substr(at + kDirectoryEntrySize, nameSize));
    at = next;
  }
  return names;
}

}  // namespace brv::stand_in
