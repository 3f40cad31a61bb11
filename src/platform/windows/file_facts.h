#pragma once
// What the file layer asks of an open file: its attributes and its size.
//
// GetFileInformationByHandle answers these too, but it also looks up the
// volume's serial number, which under Wine is a request to the mount manager
// in another process: about 3.5 ms a call on the build machine, against a few
// microseconds for these two questions. Only a folder's identity needs the
// serial number.
#include <windows.h>

#include <string_view>

namespace brv::platform::windows {

struct FileFacts {
  DWORD attributes = 0;  // the file's own (FILE_ATTRIBUTE_REPARSE_POINT for a link)
  long long size = 0;
};

// False, with GetLastError set, when the system cannot tell.
bool FactsOf(HANDLE file, FileFacts& facts);

// Writes all of bytes to file, in pieces of at most 1 GiB. False when a
// write fails or writes nothing, with GetLastError set by the failed write.
bool WriteAll(HANDLE file, std::string_view bytes);

}  // namespace brv::platform::windows
