#include "tools/windows/java_command.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <optional>
#include <string_view>

#include "tools/windows/zip_entries.h"

namespace brv::stand_in {
namespace {

constexpr std::wstring_view kLibraryPathOption = L"-Djava.library.path=";

// Digits, then one unit letter ("512m", "2G").
bool IsHeapSize(std::wstring_view size) {
  if (size.size() < 2 || std::wstring_view(L"kKmMgG").find(size.back()) == std::wstring_view::npos) return false;
  return std::all_of(size.begin(), size.end() - 1, [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

DWORD AttributesOf(const std::wstring& path) { return GetFileAttributesW(path.c_str()); }

bool IsFile(const std::wstring& path) {
  const DWORD attributes = AttributesOf(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = AttributesOf(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::vector<std::wstring> SplitAt(const std::wstring& text, wchar_t separator) {
  std::vector<std::wstring> parts;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find(separator, start)) != std::wstring::npos; start = end + 1)
    parts.push_back(text.substr(start, end - start));
  parts.push_back(text.substr(start));
  return parts;
}

// The zip entry of a class: "a.b.C" is "a/b/C.class" (class names are ASCII).
std::string ClassEntry(const std::wstring& mainClass) {
  std::string entry(mainClass.begin(), mainClass.end());
  std::replace(entry.begin(), entry.end(), '.', '/');
  return entry + ".class";
}

bool HoldsEntry(const std::wstring& jar, const std::string& entry) {
  const std::optional<std::vector<std::string>> names = ZipEntryNames(jar);
  return names && std::find(names->begin(), names->end(), entry) != names->end();
}

struct JavaOptions {
  std::optional<std::wstring> classPath, libraryPath;
  std::size_t mainClassAt = 0;  // arguments.size() when there is none
};

// Java's options, up to the first argument that is none: the main class.
JavaOptions ReadOptions(const std::vector<std::wstring>& arguments, std::vector<std::wstring>& faults) {
  JavaOptions options;
  std::size_t at = 1;
  for (; at < arguments.size() && arguments[at].starts_with(L'-'); ++at) {
    const std::wstring& option = arguments[at];
    if (option == L"-cp" || option == L"-classpath") {
      if (at + 1 == arguments.size()) faults.push_back(option + L" needs a class path after it");
      else options.classPath = arguments[++at];
    } else if (option.starts_with(L"-Xms") || option.starts_with(L"-Xmx")) {
      if (!IsHeapSize(std::wstring_view(option).substr(4)))
        faults.push_back(std::wstring(option[3] == L's' ? L"Invalid initial" : L"Invalid maximum") + L" heap size: " + option);
    } else if (option.starts_with(kLibraryPathOption)) {
      options.libraryPath = option.substr(kLibraryPathOption.size());
    } else if (!option.starts_with(L"-D") && !option.starts_with(L"-XX:")) {
      faults.push_back(L"Unrecognized option: " + option);
    }
  }
  options.mainClassAt = at;
  return options;
}

void CheckClassPath(const JavaOptions& options, const std::vector<std::wstring>& arguments,
                    std::vector<std::wstring>& faults) {
  if (!options.classPath) {
    faults.push_back(L"no class path (-cp): the game's jars are not on it");
    return;
  }
  const std::vector<std::wstring> jars = SplitAt(*options.classPath, L';');
  for (const std::wstring& jar : jars)
    if (!IsFile(jar)) faults.push_back(L"the class path entry \"" + jar + L"\" is no file");
  if (options.mainClassAt == arguments.size()) {
    faults.push_back(L"no main class after the options");
    return;
  }
  const std::wstring& mainClass = arguments[options.mainClassAt];
  const std::string entry = ClassEntry(mainClass);
  if (std::none_of(jars.begin(), jars.end(), [&](const std::wstring& jar) { return HoldsEntry(jar, entry); }))
    faults.push_back(L"Error: Could not find or load main class " + mainClass);
}

}  // namespace

std::vector<std::wstring> JavaCommandFaults(const std::vector<std::wstring>& arguments) {
  std::vector<std::wstring> faults;
  const JavaOptions options = ReadOptions(arguments, faults);
  CheckClassPath(options, arguments, faults);
  if (!options.libraryPath) faults.push_back(L"no -Djava.library.path: the game would find no native libraries");
  else if (!IsFolder(*options.libraryPath))
    faults.push_back(L"-Djava.library.path names no folder: \"" + *options.libraryPath + L"\"");
  return faults;
}

std::vector<std::wstring> SplitAsTheShellDoes(const std::wstring& commandLine) {
  int count = 0;
  wchar_t** split = CommandLineToArgvW(commandLine.c_str(), &count);
  if (split == nullptr) return {};
  std::vector<std::wstring> arguments(split, split + count);
  LocalFree(split);
  return arguments;
}

}  // namespace brv::stand_in
