#include "platform/folder_names.h"

#include <cerrno>
#include <system_error>

#include "platform/file_system.h"
#include "platform/folder_handle.h"
#include "platform/random_bytes.h"

namespace brv::platform {
namespace {

constexpr std::string_view kTemporaryPrefix = ".~brv";
constexpr std::size_t kTemporarySuffixLength = 6;
constexpr std::string_view kOldPartMarker = ".part.";
constexpr std::size_t kPartialKeyLength = 40;

bool IsNameCharacter(char c) {
  // Spelled out as ranges so that the locale has no say, as it would with isalnum.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsSuffix(std::string_view text) {
  if (text.size() != kTemporarySuffixLength) return false;
  for (const char c : text)
    if (!IsNameCharacter(c)) return false;
  return true;
}

// The last separator of path, npos when it has none.
std::size_t LastSeparator(const std::string& path) {
  // i stays one above the index looked at, so the unsigned counter ends at 0 without wrapping.
  for (std::size_t i = path.size(); i > 0; --i)
    if (IsPathSeparator(path[i - 1])) return i - 1;
  return std::string::npos;
}

}  // namespace

std::vector<std::string> LevelsOf(std::string_view relative) {
  std::vector<std::string> levels;
  std::size_t start = 0;
  while (start <= relative.size()) {
    std::size_t end = start;
    while (end < relative.size() && !IsPathSeparator(relative[end])) ++end;
    const std::string_view level = relative.substr(start, end - start);
    if (level == "..")
      throw std::system_error(EXDEV, std::generic_category(), "a folder path climbs out: " + std::string(relative));
    // The system reads a name only up to a zero byte: "..\0x" would be "..".
    if (level.find('\0') != std::string_view::npos)
      throw std::system_error(EINVAL, std::generic_category(), "a folder path holds a zero byte");
    if (!level.empty() && level != ".") levels.emplace_back(level);
    start = end + 1;
  }
  return levels;
}

std::string NewTemporaryName() {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char bytes[kTemporarySuffixLength];
  FillRandomBytes(bytes, sizeof bytes);
  std::string name(kTemporaryPrefix);
  for (const unsigned char b : bytes) name += kAlphabet[b % (sizeof kAlphabet - 1)];
  return name;
}

std::string FolderOfPath(const std::string& path) {
  const std::size_t slash = LastSeparator(path);
  if (slash == std::string::npos) return ".";
  // A separator at the very start is the folder itself and is returned as the path spells it.
  return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

std::string NameOfPath(const std::string& path) {
  const std::size_t slash = LastSeparator(path);
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ParentFolderOf(const std::string& path) {
  const std::string folder = FolderOfPath(path);
  return IsPathSeparator(folder.back()) ? folder : folder + PathSeparator();
}

std::string PartialName(std::string_view key) { return std::string(kTemporaryPrefix) + "p" + std::string(key); }

bool IsPartialName(std::string_view name) {
  if (!name.starts_with(kTemporaryPrefix)) return false;
  name.remove_prefix(kTemporaryPrefix.size());
  if (name.size() != 1 + kPartialKeyLength || name[0] != 'p') return false;
  for (const char c : name.substr(1))
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

bool IsTemporaryName(std::string_view name) {
  if (IsPartialName(name)) return true;
  if (name.starts_with(kTemporaryPrefix)) return IsSuffix(name.substr(kTemporaryPrefix.size()));
  const std::size_t markerLength = kOldPartMarker.size() + kTemporarySuffixLength;
  return name.size() > markerLength &&
         name.substr(name.size() - markerLength, kOldPartMarker.size()) == kOldPartMarker &&
         IsSuffix(name.substr(name.size() - kTemporarySuffixLength));
}

}  // namespace brv::platform
