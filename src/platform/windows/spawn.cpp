#include "platform/spawn.h"

#include <cstdlib>
#include <vector>

#include "platform/windows/wide_text.h"

namespace brv::platform {
namespace {

// The file to run: a program named without an extension is its ".exe", as
// when the system starts a command line ("bin/java" runs "bin\java.exe");
// the program's own first argument stays as given.
std::wstring ProgramFile(const std::string& program) {
  std::wstring file = windows::WidePath(program);
  const std::size_t name = file.find_last_of(L"\\:");
  if (file.find(L'.', name == std::wstring::npos ? 0 : name + 1) == std::wstring::npos) file += L".exe";
  return file;
}

}  // namespace

int SpawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty()) return -1;
  // Standard input, output and error on NUL, and these three the only handles
  // the game inherits (an explicit list), so that no file of the launcher
  // stays open in it.
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  windows::UniqueHandle null(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         &inheritable, OPEN_EXISTING, 0, nullptr));
  if (!null.valid()) return -1;
  SIZE_T size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<unsigned char> storage(size);
  auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
  if (!InitializeProcThreadAttributeList(attributes, 1, 0, &size)) return -1;
  HANDLE inherited[] = {null.get()};
  const bool listed = UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                                sizeof inherited, nullptr, nullptr);
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
  startup.StartupInfo.wShowWindow = SW_SHOWNORMAL;
  startup.StartupInfo.hStdInput = startup.StartupInfo.hStdOutput = startup.StartupInfo.hStdError = null.get();
  startup.lpAttributeList = attributes;

  const std::wstring program = ProgramFile(argv[0]);
  std::wstring line = windows::Wide(QuoteCommandLine(argv));
  PROCESS_INFORMATION process{};
  const BOOL started = listed && CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE,
                                                CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT | CREATE_UNICODE_ENVIRONMENT,
                                                nullptr, nullptr, &startup.StartupInfo, &process);
  DeleteProcThreadAttributeList(attributes);
  if (!started) return -1;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(process.dwProcessId);
}

void EndThisProcess() {
  TerminateProcess(GetCurrentProcess(), 0);
  std::_Exit(0);  // not reached: the call ends the process that makes it
}

}  // namespace brv::platform
