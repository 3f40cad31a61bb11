#pragma once
// Helpers of the Windows tests run under Wine.
#include <windows.h>

#include <filesystem>
#include <string>

namespace brv::test {

// "http://127.0.0.1:PORT" of the Linux fault server that run_under_wine.sh
// started for this program (tests/support/fault_server_main.cpp).
std::string FaultBase();
// The folder that the fault server serves under "/files/".
std::filesystem::path FaultFiles();

// A path as the core's UTF-8 text, and back.
std::string Utf8(const std::filesystem::path& path);
std::filesystem::path PathOf(const std::string& utf8);

// The folder of the running test program.
std::filesystem::path ProgramFolder();

// Makes link a symbolic link of the host's file system to target (both
// inside the Wine prefix), through the fault server: Wine cannot make links
// itself (its CreateSymbolicLinkW makes nothing, and it has no junctions).
// Wine shows a link to a folder as a folder with the reparse-point bit; a link
// to a file it shows as the file. Fails the test when the link is not made.
void PlantLink(const std::filesystem::path& link, const std::filesystem::path& target);

// Points the user's roaming application-data folder elsewhere for the time
// of the object, as a redirected profile folder does, and puts the old value
// back.
class RedirectedAppData {
 public:
  explicit RedirectedAppData(const std::filesystem::path& folder);
  ~RedirectedAppData();
  RedirectedAppData(const RedirectedAppData&) = delete;
  RedirectedAppData& operator=(const RedirectedAppData&) = delete;

 private:
  HKEY key_ = nullptr;
  wchar_t old_[MAX_PATH] = {};
  DWORD oldType_ = REG_EXPAND_SZ;
  bool hadOld_ = false;
};

}  // namespace brv::test
