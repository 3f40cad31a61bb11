// The deployment file's reader: any text parses or is refused with
// DeploymentError, and every value it gives, written back in the quoted
// form with each byte as \xHH, reads back as the same value.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "deployment/deployment_file.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"

namespace {

std::string Quoted(const std::string& value) {
  std::string out = "\"";
  for (const char c : value) {
    char escape[5];
    std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(c));
    out += escape;
  }
  return out + "\"";
}

std::string WrittenBack(const brv::deployment::DeploymentFile& file) {
  std::string text;
  for (const std::string& key : file.Keys())
    for (const std::string& value : file.List(key)) text += key + " = " + Quoted(value) + "\n";
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using brv::deployment::DeploymentFile;
  DeploymentFile file;
  try {
    file = DeploymentFile::Parse(brv::fuzz::AsText(data, size));
  } catch (const brv::deployment::DeploymentError&) {
    return 0;
  }
  const DeploymentFile again = DeploymentFile::Parse(WrittenBack(file));
  BRV_FUZZ_CHECK(again.Keys() == file.Keys());
  for (const std::string& key : file.Keys()) BRV_FUZZ_CHECK(again.List(key) == file.List(key));
  return 0;
}
