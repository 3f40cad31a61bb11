#include "platform/ini_file.h"

#include <climits>
#include <cstdint>

#include "common/ascii.h"
#include "platform/atomic_file.h"
#include "platform/whole_file.h"

namespace brv::platform {
namespace {

// Stands for "not found" in the find methods; no line index can reach it.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}


// The name of a "[name]" line (without a closing bracket the rest of the
// line), or std::nullopt for any other line.
std::optional<std::string_view> SectionNameOf(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  line.remove_prefix(1);
  const auto close = line.find(']');
  // Text after the bracket is ignored: "[ Main ] x" gives "Main".
  return Trim(line.substr(0, close));
}

// Both views point into the line they were split from, so they must not outlive a change to that
// line.
struct KeyLine {
  std::string_view key;
  std::string_view value;
};

std::optional<KeyLine> KeyLineOf(std::string_view line) {
  // The first equals sign splits, so "a=b=c" is key "a" with value "b=c". A line such as ";a=1" is
  // the key ";a", which a search for "a" does not match.
  const auto equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return KeyLine{Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))};
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

// Both ends must be the same quote character, and a single quote character alone stays as it is.
std::string_view Unquoted(std::string_view value) {
  if (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

// Counterpart of Trim and Unquoted: the outer pair added here is the one a read takes off, so 'x'
// written with its quotes keeps them. Line breaks are replaced first, because one at either end
// becomes a blank that itself needs the quotes.
std::string ValueForLine(std::string_view value) {
  std::string text(value);
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  const bool loosesBlanks = !text.empty() && (IsBlank(text.front()) || IsBlank(text.back()));
  const bool loosesQuotes = text.size() >= 2 && IsQuote(text.front()) && text.back() == text.front();
  return loosesBlanks || loosesQuotes ? "\"" + text + "\"" : text;
}

int DigitValue(char c, int base) {
  const int digit = HexDigitValue(c);
  return digit < base ? digit : -1;
}

}  // namespace

// The sign comes before the base prefix: "-$10" gives -16, while "$-10" is refused.
std::optional<int> ParseProfileInteger(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (text.starts_with('$')) {
    base = 16;
    text.remove_prefix(1);
  } else if (text.starts_with("0x") || text.starts_with("0X")) {
    base = 16;
    text.remove_prefix(2);
  }
  // A sign or a prefix with nothing after it is no number.
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    const int digit = DigitValue(c, base);
    if (digit < 0) return std::nullopt;
    value = value * base + digit;
    // One more than INT_MAX may pass, since the sign is applied only after the loop: 2147483648 is
    // valid with a minus and refused below without one. Leaving here also keeps a long row of
    // digits from overflowing the 64-bit value.
    if (value > std::int64_t{INT_MAX} + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > INT_MAX || value < INT_MIN) return std::nullopt;
  return static_cast<int>(value);
}

IniFile IniFile::Parse(std::string_view bytes) {
  IniFile file;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const auto stop = bytes.find_first_of("\r\n", start);
    if (stop == std::string_view::npos) {
      file.lines_.push_back({std::string(bytes.substr(start)), ""});
      break;
    }
    // CR directly followed by LF is one line end of two bytes; a CR or LF otherwise ends a line
    // alone, so "a\n\rb" holds an empty line between a and b.
    const std::size_t endLength = bytes[stop] == '\r' && stop + 1 < bytes.size() && bytes[stop + 1] == '\n' ? 2 : 1;
    file.lines_.push_back({std::string(bytes.substr(start, stop - start)), std::string(bytes.substr(stop, endLength))});
    start = stop + endLength;
  }
  return file;
}

IniFile IniFile::Load(const std::string& path) {
  const auto bytes = ReadFileIfPresent(path);
  return bytes ? Parse(*bytes) : IniFile();
}

std::size_t IniFile::FindSection(std::string_view section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const auto name = SectionNameOf(lines_[i].text);
    if (name && EqualIgnoringAsciiCase(*name, section)) return i;
  }
  return kNone;
}

std::size_t IniFile::SectionEnd(std::size_t header) const {
  std::size_t i = header + 1;
  while (i < lines_.size() && !SectionNameOf(lines_[i].text)) ++i;
  return i;
}

std::size_t IniFile::FindKey(std::size_t header, std::string_view key) const {
  const std::size_t end = SectionEnd(header);
  for (std::size_t i = header + 1; i < end; ++i) {
    const auto line = KeyLineOf(lines_[i].text);
    if (line && EqualIgnoringAsciiCase(line->key, key)) return i;
  }
  return kNone;
}

std::optional<std::string> IniFile::ReadString(std::string_view section, std::string_view key) const {
  const std::size_t header = FindSection(section);
  if (header == kNone) return std::nullopt;
  const std::size_t at = FindKey(header, key);
  if (at == kNone) return std::nullopt;
  // FindKey returns only lines that KeyLineOf can split, so the result here has a value.
  return std::string(Unquoted(KeyLineOf(lines_[at].text)->value));
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const {
  const auto text = ReadString(section, key);
  // A missing key and a malformed number both end as std::nullopt and so give the default.
  const auto value = text ? ParseProfileInteger(*text) : std::nullopt;
  return value.value_or(defaultValue);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

// Puts the line before index at; at equal to the number of lines appends.
void IniFile::InsertLine(std::size_t at, std::string text) {
  // The line before the new one may be the last of a file without a final line end.
  if (at > 0 && lines_[at - 1].end.empty()) lines_[at - 1].end = "\r\n";
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{std::move(text), "\r\n"});
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  std::string line = std::string(key) + "=" + ValueForLine(value);
  std::size_t header = FindSection(section);
  if (header == kNone) {
    InsertLine(lines_.size(), "[" + std::string(section) + "]");
    // The header was just appended, so it is the last line. The key search below then finds
    // nothing, and the key goes directly under it.
    header = lines_.size() - 1;
  }
  const std::size_t at = FindKey(header, key);
  if (at != kNone) {
    // The whole line is replaced, so the key takes the caller's spelling and blanks around the
    // equals sign go.
    lines_[at] = Line{std::move(line), "\r\n"};
    return;
  }
  // After the section's last non-blank line, so that blank lines that set it
  // apart from the next section stay where they are.
  std::size_t insertAt = SectionEnd(header);
  while (insertAt > header + 1 && Trim(lines_[insertAt - 1].text).empty()) --insertAt;
  InsertLine(insertAt, std::move(line));
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

std::string IniFile::Bytes() const {
  std::string bytes;
  for (const Line& line : lines_) bytes += line.text + line.end;
  return bytes;
}

void IniFile::Save(const std::string& path, std::uint32_t newFileMode) const {
  ReplaceFileAtomically(path, Bytes(), newFileMode);
}

}  // namespace brv::platform
