#include "storage/options_patch.h"

#include "platform/whole_file.h"
#include "storage/paths.h"

namespace brv::storage {
namespace {

// Used only if the file vanished between reading and writing.
constexpr std::uint32_t kNewOptionsFileMode = 0644;

}  // namespace

std::string PatchOptionsText(std::string_view text, const clients::OptionsRule& rule) {
  std::string result;
  result.reserve(text.size() + text.size() / 8);
  for (std::size_t start = 0; start < text.size();) {
    std::size_t stop = text.find_first_of("\r\n", start);
    if (stop == std::string_view::npos) stop = text.size();
    const std::string_view line = text.substr(start, stop - start);
    result += line.find(rule.match) != std::string_view::npos ? std::string_view(rule.replacement) : line;
    result += "\r\n";
    start = stop;
    if (start < text.size() && text[start] == '\r') ++start;
    if (start < text.size() && text[start] == '\n') ++start;  // alone, or after a carriage return
  }
  return result;
}

void PatchOptionsFile(const clients::GameClient& client) {
  const std::string path = ClientFolder(client.name) + "options.txt";
  const std::string patched = PatchOptionsText(platform::ReadWholeFile(path), client.optionsRule);
  ReplaceDataFile(path, patched, kNewOptionsFileMode);
}

}  // namespace brv::storage
