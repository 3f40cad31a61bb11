// The manifest's plain text as the update pass reads it: the lines hold no
// line break or zero byte, the lines written back with CR LF read as the
// same lines, and a path the pass does not refuse stays inside the data
// folder, with every address form made from it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "clients/url_variant.h"
#include "deployment/deployment.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "update/manifest.h"

namespace {

constexpr const char* kRoot = "/data/";

bool HoldsBreak(const std::string& line) { return line.find_first_of(std::string("\r\n\0", 3)) != std::string::npos; }

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// No component of the native path below the root climbs out of it.
bool StaysInside(const std::string& local) {
  if (local.rfind(kRoot, 0) != 0) return false;
  std::size_t start = std::string(kRoot).size();
  while (start <= local.size()) {
    const std::size_t end = std::min(local.find('/', start), local.size());
    if (local.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

void CheckPath(const std::string& path) {
  using namespace brv::update;
  if (IsRefusedPath(path)) return;
  BRV_FUZZ_CHECK(StaysInside(LocalPathOf(kRoot, path)));
  using brv::clients::UrlVariant;
  for (const UrlVariant variant : {UrlVariant::Plain, UrlVariant::HashEscaping, UrlVariant::Runtime})
    FileUrl(brv::deployment::BuiltinDeployment(), path, variant);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brv::update;
  const std::vector<std::string> lines = SplitManifestLines(std::string(brv::fuzz::AsText(data, size)));
  for (const std::string& line : lines) BRV_FUZZ_CHECK(!HoldsBreak(line));
  BRV_FUZZ_CHECK(SplitManifestLines(Joined(lines)) == lines);
  for (std::size_t pair = 0; pair + 1 < lines.size(); pair += 2) CheckPath(lines[pair]);
  return 0;
}
