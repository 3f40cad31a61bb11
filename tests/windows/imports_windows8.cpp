// A program that imports a function of Windows 8 (GetSystemTimePreciseAsFileTime),
// for program_file_test.sh to refuse. Declared here: the build's headers
// show only what Windows 7 has.
#include <windows.h>

extern "C" WINBASEAPI VOID WINAPI GetSystemTimePreciseAsFileTime(LPFILETIME time);

int wmain() {
  FILETIME now;
  GetSystemTimePreciseAsFileTime(&now);
  return static_cast<int>(now.dwLowDateTime & 1);
}
