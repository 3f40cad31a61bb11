#include "platform/file_entries.h"

#include "platform/windows/wide_text.h"

namespace brv::platform {
namespace {

// Ends a search when it goes away.
class Search {
 public:
  explicit Search(HANDLE handle) : handle_(handle) {}
  Search(const Search&) = delete;
  Search& operator=(const Search&) = delete;
  ~Search() {
    if (handle_ != INVALID_HANDLE_VALUE) FindClose(handle_);
  }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

}  // namespace

std::vector<FolderEntry> FindEntries(const std::string& folder, std::string_view pattern) {
  // The system lists every name ("*") and the pattern is matched here, so
  // that both platforms apply the same rules (the system's own matching also
  // looks at short 8.3 names). A link's own attributes are reported: a link
  // to a folder carries the directory bit and is never deleted as a file.
  std::wstring query = windows::WidePath(folder);
  if (!query.empty() && query.back() != L'\\') query += L'\\';
  query += L'*';
  WIN32_FIND_DATAW data{};
  Search search(FindFirstFileExW(query.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0));
  if (search.get() == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_DIRECTORY) return {};
    windows::ThrowSystemError(error, "list " + folder);
  }
  std::vector<FolderEntry> entries;
  do {
    const std::string name = windows::Narrow(data.cFileName);
    if (MatchesWildcard(pattern, name)) entries.push_back({name, data.dwFileAttributes & kClassicAttributeMask});
  } while (FindNextFileW(search.get(), &data));
  const DWORD error = GetLastError();
  if (error != ERROR_NO_MORE_FILES) windows::ThrowSystemError(error, "list " + folder);
  return entries;
}

}  // namespace brv::platform
