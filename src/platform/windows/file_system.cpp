#include "platform/file_system.h"

#include "platform/windows/file_facts.h"
#include "platform/windows/wide_text.h"

namespace brv::platform {
namespace {

// The attributes of what stands at path, following a link at its end (as the
// Linux layer's stat does); INVALID_FILE_ATTRIBUTES when nothing stands there.
DWORD AttributesAt(const std::string& path) {
  const std::wstring wide = windows::WidePath(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return attributes;
  // A link: what it points to decides, as for a path through it.
  windows::UniqueHandle target(CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  windows::FileFacts facts;
  if (!target.valid() || !windows::FactsOf(target.get(), facts)) return INVALID_FILE_ATTRIBUTES;
  return facts.attributes;
}

}  // namespace

bool IsFolder(const std::string& path) {
  const DWORD attributes = AttributesAt(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsRegularFile(const std::string& path) {
  const DWORD attributes = AttributesAt(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
         (attributes & FILE_ATTRIBUTE_DEVICE) == 0;
}

bool PathExists(const std::string& path) { return AttributesAt(path) != INVALID_FILE_ATTRIBUTES; }

bool MakeFolder(const std::string& path) { return CreateDirectoryW(windows::WidePath(path).c_str(), nullptr) != 0; }

bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

char PathSeparator() { return '\\'; }

}  // namespace brv::platform
