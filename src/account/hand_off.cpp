#include "account/hand_off.h"

#include "codec/cp1251.h"
#include "codec/crypt.h"
#include "storage/paths.h"

namespace brv::account {

namespace {

// Lines split at CR LF, LF or CR; a text without a final break still ends a
// line, an empty text has none.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    // CR LF counts as one break, and blank lines survive: "a\r\n\r\nb" gives "a", "" and "b".
    start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
  }
  return lines;
}

}  // namespace

std::string HandOffFileContent(const deployment::Deployment& deployment, const Session& session) {
  const std::string mapped = codec::Utf16ToCp1251(
      codec::WideSubstituteText(codec::Cp1251ToUtf16(session.sessionId), deployment.handOff));
  std::string content;
  for (const std::string_view line : SplitLines(mapped)) {
    content.append(line);
    content += "\r\n";
  }
  return content;
}

void WriteHandOffFile(const deployment::Deployment& deployment, const Session& session) {
  const std::string path = storage::CacheFolder() + codec::Cp1251ToUtf8(codec::DecodeText(deployment.handOffFileName));
  storage::ReplaceDataFile(path, HandOffFileContent(deployment, session), 0600, platform::ModeRule::kAlways);
}

}  // namespace brv::account
