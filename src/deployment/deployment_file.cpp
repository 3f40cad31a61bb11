#include "deployment/deployment_file.h"

#include <system_error>

#include "codec/cp1251.h"
#include "common/ascii.h"
#include "platform/whole_file.h"

namespace brv::deployment {
namespace {

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// Reads a double-quoted value; text starts at the opening quote. The result is
// UTF-8, except that \xHH stands for the Windows-1251 byte HH and is kept apart
// by returning the bytes already converted.
std::string Unquote(std::string_view text, int line) {
  auto fail = [line](const char* why) {
    return DeploymentError("deployment line " + std::to_string(line) + ": " + why);
  };
  std::string out;     // Windows-1251
  std::string pending;  // UTF-8 not yet converted
  auto flush = [&] {
    out += codec::Utf8ToCp1251(pending);
    pending.clear();
  };
  std::size_t i = 1;
  for (; i < text.size() && text[i] != '"'; ++i) {
    if (text[i] != '\\') {
      pending += text[i];
      continue;
    }
    if (++i >= text.size()) throw fail("unfinished escape");
    switch (text[i]) {
      case '\\': pending += '\\'; break;
      case '"': pending += '"'; break;
      case 't': pending += '\t'; break;
      case 'r': pending += '\r'; break;
      case 'n': pending += '\n'; break;
      case 'x': {
        if (i + 2 >= text.size() || HexDigitValue(text[i + 1]) < 0 || HexDigitValue(text[i + 2]) < 0)
          throw fail("\\x needs two hex digits");
        flush();
        out += static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2]));
        i += 2;
        break;
      }
      default: throw fail("unknown escape");
    }
  }
  if (i >= text.size()) throw fail("missing closing quote");
  if (!Trim(text.substr(i + 1)).empty()) throw fail("text after the closing quote");
  flush();
  return out;
}

bool ValidUtf8Roundtrip(std::string_view utf8) {
  return codec::Cp1251ToUtf8(codec::Utf8ToCp1251(utf8)) == utf8;
}

}  // namespace

DeploymentFile DeploymentFile::Parse(std::string_view utf8Text) {
  DeploymentFile file;
  int lineNumber = 0;
  std::size_t pos = 0;
  while (pos <= utf8Text.size()) {
    const std::size_t end = std::min(utf8Text.find('\n', pos), utf8Text.size());
    const std::string_view line = Trim(utf8Text.substr(pos, end - pos));
    pos = end + 1;
    ++lineNumber;
    if (line.empty() || line.front() == '#') continue;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos || eq == 0)
      throw DeploymentError("deployment line " + std::to_string(lineNumber) + ": expected key = value");
    const std::string key(Trim(line.substr(0, eq)));
    const std::string_view raw = Trim(line.substr(eq + 1));
    std::string value;
    if (!raw.empty() && raw.front() == '"') {
      value = Unquote(raw, lineNumber);
    } else {
      if (!ValidUtf8Roundtrip(raw))
        throw DeploymentError("deployment line " + std::to_string(lineNumber) +
                              ": a character that Windows-1251 cannot hold");
      value = codec::Utf8ToCp1251(raw);
    }
    file.values_[key].push_back(std::move(value));
  }
  return file;
}

DeploymentFile DeploymentFile::Load(const std::string& path) {
  std::string text;
  try {
    text = platform::ReadWholeFile(path);
  } catch (const std::system_error&) {
    throw DeploymentError("cannot read the deployment file " + path);
  }
  return Parse(text);
}

bool DeploymentFile::Has(std::string_view key) const { return values_.find(key) != values_.end(); }

const std::string& DeploymentFile::Value(std::string_view key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) throw DeploymentError("deployment key missing: " + std::string(key));
  if (it->second.size() != 1) throw DeploymentError("deployment key given more than once: " + std::string(key));
  return it->second.front();
}

const std::vector<std::string>& DeploymentFile::List(std::string_view key) const {
  static const std::vector<std::string> kEmpty;
  const auto it = values_.find(key);
  return it == values_.end() ? kEmpty : it->second;
}

std::vector<std::string> DeploymentFile::Keys() const {
  std::vector<std::string> keys;
  for (const auto& [key, unused] : values_) keys.push_back(key);
  return keys;
}

void DeploymentFile::Set(std::string_view key, std::string value) {
  values_[std::string(key)] = {std::move(value)};
}

void DeploymentFile::Remove(std::string_view key) {
  const auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

void DeploymentFile::ReplaceInValues(std::string_view from, std::string_view to) {
  if (from.empty()) return;
  for (auto& [key, list] : values_)
    for (std::string& value : list)
      for (std::size_t at = value.find(from); at != std::string::npos; at = value.find(from, at + to.size()))
        value.replace(at, from.size(), to);
}

}  // namespace brv::deployment
