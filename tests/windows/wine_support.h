#pragma once
// Helpers of the Windows tests run under Wine.
#include <filesystem>
#include <string>

namespace brv::test {

// "http://127.0.0.1:PORT" of the Linux fault server that run_under_wine.sh
// started for this program (tests/support/fault_server_main.cpp).
std::string FaultBase();

// A path as the core's UTF-8 text, and back.
std::string Utf8(const std::filesystem::path& path);
std::filesystem::path PathOf(const std::string& utf8);

// The folder of the running test program.
std::filesystem::path ProgramFolder();

}  // namespace brv::test
