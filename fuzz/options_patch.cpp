// The game's option file patched for any client of the table: every line ends in CR LF
// afterwards, a matching line is the rule's replacement, an empty file stays
// empty, and patching again changes nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "clients/game_clients.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "storage/options_patch.h"

namespace {

// The lines of a patched text, each without its CR LF; false when a line
// does not end so.
bool SplitPatched(const std::string& text, std::vector<std::string>& lines) {
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) return false;
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brv::storage;
  brv::fuzz::FuzzInput input(data, size);
  const auto& clients = brv::clients::GameClients();
  const brv::clients::OptionsRule& rule = clients[input.Byte() % clients.size()].optionsRule;
  const std::string_view text = input.Rest();

  const std::string patched = PatchOptionsText(text, rule);
  if (text.empty()) BRV_FUZZ_CHECK(patched.empty());
  std::vector<std::string> lines;
  BRV_FUZZ_CHECK(SplitPatched(patched, lines));
  for (const std::string& line : lines) {
    BRV_FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos);
    if (line.find(rule.match) != std::string::npos) BRV_FUZZ_CHECK(line == rule.replacement);
  }
  BRV_FUZZ_CHECK(PatchOptionsText(patched, rule) == patched);
  return 0;
}
