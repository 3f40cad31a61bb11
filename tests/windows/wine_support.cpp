#include "tests/windows/wine_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#include "platform/http_client.h"
#include "platform/program_file.h"

namespace brv::test {
namespace {

constexpr wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') throw std::runtime_error(std::string(name) + " is not set: run under run_under_wine.sh");
  return value;
}

// The host's path of a Windows path (Wine's own kernel32 export).
std::string UnixPathOf(const std::filesystem::path& path) {
  using Convert = char*(CDECL*)(LPCWSTR);
  // Through void (*)(void), the type that stands for any function.
  const auto convert = reinterpret_cast<Convert>(reinterpret_cast<void (*)(void)>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (convert == nullptr) throw std::runtime_error("not running under Wine");
  char* unix = convert(path.wstring().c_str());
  if (unix == nullptr) throw std::runtime_error("no host path for " + Utf8(path));
  std::string result(unix);
  HeapFree(GetProcessHeap(), 0, unix);
  return result;
}

}  // namespace

std::string FaultBase() { return Variable("BRV_FAULT_BASE"); }
std::filesystem::path FaultFiles() { return PathOf(Variable("BRV_FAULT_FILES")); }

std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::filesystem::path ProgramFolder() { return PathOf(platform::ProgramFilePath()).parent_path(); }

void PlantLink(const std::filesystem::path& link, const std::filesystem::path& target) {
  // The link's folder must exist; the link itself must not.
  const std::string linkPath = UnixPathOf(link.parent_path()) + "/" + Utf8(link.filename());
  platform::HttpRequest request;
  request.url = FaultBase() + "/plant";
  request.post = true;
  // The body is two lines, the link's path and then its target. The link does not exist yet, so
  // its existing parent is converted and the file name appended.
  request.postBody = linkPath + "\n" + UnixPathOf(target);
  platform::HttpClient client;
  const platform::HttpResult result = client.Perform(request, {});
  ASSERT_TRUE(result.ok()) << "no link at " << linkPath << " (status " << result.status << ")";
}

RedirectedAppData::RedirectedAppData(const std::filesystem::path& folder) {
  RegCreateKeyExW(HKEY_CURRENT_USER, kShellFolders, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key_, nullptr);
  DWORD size = sizeof old_;
  hadOld_ = RegQueryValueExW(key_, L"AppData", nullptr, &oldType_, reinterpret_cast<BYTE*>(old_), &size) == ERROR_SUCCESS;
  const std::wstring value = folder.wstring();
  // The registry counts bytes and expects the terminating zero among them: a folder of 4
  // characters is written as (4 + 1) * 2 = 10 bytes.
  RegSetValueExW(key_, L"AppData", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

RedirectedAppData::~RedirectedAppData() {
  // A value that was absent before is deleted rather than written back empty.
  if (hadOld_)
    RegSetValueExW(key_, L"AppData", 0, oldType_, reinterpret_cast<const BYTE*>(old_),
                   static_cast<DWORD>((wcslen(old_) + 1) * sizeof(wchar_t)));
  else
    RegDeleteValueW(key_, L"AppData");
  RegCloseKey(key_);
}

}  // namespace brv::test
