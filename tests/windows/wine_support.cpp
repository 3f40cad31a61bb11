#include "tests/windows/wine_support.h"

#include <cstdlib>
#include <stdexcept>

#include "platform/program_file.h"

namespace brv::test {

std::string FaultBase() {
  const char* base = std::getenv("BRV_FAULT_BASE");
  if (base == nullptr || *base == '\0') throw std::runtime_error("BRV_FAULT_BASE is not set: run under run_under_wine.sh");
  return base;
}

std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::filesystem::path ProgramFolder() { return PathOf(platform::ProgramFilePath()).parent_path(); }

}  // namespace brv::test
