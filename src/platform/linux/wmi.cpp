#include "platform/linux/wmi_query.h"

#include <cctype>
#include <optional>

#include "common/ascii.h"
#include "platform/linux/disk_drives.h"

namespace brv::platform {

namespace {

// Splits a query into words, numbers, quoted literals and the signs * , =.
class Tokens {
 public:
  explicit Tokens(std::string_view text) : text_(text) {}

  // The next token; quoted literals come without their quotes, marked literal.
  struct Token {
    std::string text;
    bool literal = false;
  };
  std::optional<Token> Next() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    if (pos_ == text_.size()) return std::nullopt;
    const char c = text_[pos_];
    if (c == '"' || c == '\'') {
      const std::size_t close = text_.find(c, pos_ + 1);
      if (close == std::string_view::npos) throw WmiQueryError("unterminated literal");
      Token token{std::string(text_.substr(pos_ + 1, close - pos_ - 1)), true};
      pos_ = close + 1;
      return token;
    }
    if (c == '*' || c == ',' || c == '=') {
      ++pos_;
      return Token{std::string(1, c), false};
    }
    const std::size_t start = pos_;
    while (pos_ < text_.size() &&
           (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
      ++pos_;
    if (pos_ == start) throw WmiQueryError("unexpected character in query");
    return Token{std::string(text_.substr(start, pos_ - start)), false};
  }

  Token Expect() {
    auto token = Next();
    if (!token) throw WmiQueryError("query ends too early");
    return *token;
  }
  void ExpectWord(std::string_view word) {
    const Token token = Expect();
    if (token.literal || !EqualIgnoringAsciiCase(token.text, word)) throw WmiQueryError("expected " + std::string(word));
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

struct ParsedQuery {
  std::vector<std::string> selected;  // empty: every property
  std::string className;
  std::optional<std::pair<std::string, std::string>> where;  // property, literal
};

ParsedQuery Parse(std::string_view query) {
  Tokens tokens(query);
  ParsedQuery parsed;
  tokens.ExpectWord("SELECT");
  auto token = tokens.Expect();
  if (token.text == "*" && !token.literal) {
    token = tokens.Expect();
  } else {
    for (;;) {
      if (token.literal) throw WmiQueryError("expected a property name");
      parsed.selected.push_back(token.text);
      token = tokens.Expect();
      if (token.literal || token.text != ",") break;
      token = tokens.Expect();
    }
  }
  if (token.literal || !EqualIgnoringAsciiCase(token.text, "FROM")) throw WmiQueryError("expected FROM");
  parsed.className = tokens.Expect().text;
  auto next = tokens.Next();
  if (next) {
    if (next->literal || !EqualIgnoringAsciiCase(next->text, "WHERE")) throw WmiQueryError("expected WHERE");
    const std::string property = tokens.Expect().text;
    const auto sign = tokens.Expect();
    if (sign.literal || sign.text != "=") throw WmiQueryError("expected =");
    parsed.where = std::make_pair(property, tokens.Expect().text);
    if (tokens.Next()) throw WmiQueryError("text after the condition");
  }
  return parsed;
}

WmiValue OptionalText(const std::optional<std::string>& text) {
  return text ? WmiValue::Scalar(CimType::String, *text) : WmiValue::Null(CimType::String);
}

WmiValue UInt32(std::uint64_t value) {
  return WmiValue::Scalar(CimType::UInt32, static_cast<std::int64_t>(value));
}

// A disk as Windows' disk class (Win32_DiskDrive) describes it.
WmiObject DiskObject(const DiskDrive& disk, std::size_t index) {
  const std::string deviceId = "\\\\.\\PHYSICALDRIVE" + std::to_string(index);
  std::vector<WmiValue::Element> capabilities{std::int64_t{3}};  // random access
  std::vector<WmiValue::Element> descriptions{std::string("Random Access")};
  if (!disk.readOnly) {
    capabilities.emplace_back(std::int64_t{4});
    descriptions.emplace_back(std::string("Supports Writing"));
  }
  const std::uint64_t bytes = disk.sectors * 512;
  const std::uint64_t blockSize = disk.bytesPerSector == 0 ? 512 : disk.bytesPerSector;
  WmiObject object;
  object.properties = {
      {"Index", UInt32(index)},
      {"DeviceID", WmiValue::Scalar(CimType::String, deviceId)},
      {"Name", WmiValue::Scalar(CimType::String, deviceId)},
      {"Caption", OptionalText(disk.model)},
      {"Model", OptionalText(disk.model)},
      {"SerialNumber", OptionalText(disk.serialNumber)},
      {"FirmwareRevision", OptionalText(disk.firmwareRevision)},
      {"Size", WmiValue::Scalar(CimType::UInt64, std::to_string(bytes))},
      {"TotalSectors", WmiValue::Scalar(CimType::UInt64, std::to_string(bytes / blockSize))},
      {"BytesPerSector", UInt32(disk.bytesPerSector)},
      {"MediaType", WmiValue::Scalar(CimType::String, std::string("Fixed hard disk media"))},
      {"MediaLoaded", WmiValue::Scalar(CimType::Boolean, true)},
      {"Partitions", UInt32(disk.partitions)},
      {"Signature", disk.mbrSignature ? UInt32(*disk.mbrSignature) : WmiValue::Null(CimType::UInt32)},
      {"Capabilities", WmiValue::Array(CimType::UInt16, capabilities)},
      {"CapabilityDescriptions", WmiValue::Array(CimType::String, descriptions)},
  };
  return object;
}

// The value as the condition compares it; absent for null and other types.
std::optional<std::string> ComparableText(const WmiValue& value) {
  if (value.isNull || value.isArray || value.elements.size() != 1) return std::nullopt;
  if (const auto* number = std::get_if<std::int64_t>(&value.elements[0])) return std::to_string(*number);
  if (const auto* text = std::get_if<std::string>(&value.elements[0])) return *text;
  return std::nullopt;
}

WmiObject Select(const WmiObject& object, const std::vector<std::string>& names) {
  if (names.empty()) return object;
  WmiObject selected;
  for (const auto& name : names) {
    const WmiProperty* property = object.Find(name);
    if (!property) throw WmiQueryError("no property " + name);
    selected.properties.push_back(*property);
  }
  return selected;
}

}  // namespace

std::vector<WmiObject> ExecWmiQuery(std::string_view query, const MachineRoots& roots) {
  const ParsedQuery parsed = Parse(query);
  if (!EqualIgnoringAsciiCase(parsed.className, "Win32_DiskDrive")) throw WmiQueryError("unknown class");
  const std::vector<DiskDrive> disks = ListDiskDrives(roots);
  std::vector<WmiObject> result;
  // Checked once against the class, so that a bad name fails also without disks.
  const WmiObject shape = DiskObject(DiskDrive{}, 0);
  if (parsed.where && !shape.Find(parsed.where->first)) throw WmiQueryError("no property " + parsed.where->first);
  Select(shape, parsed.selected);
  for (std::size_t i = 0; i < disks.size(); ++i) {
    WmiObject object = DiskObject(disks[i], i);
    if (parsed.where) {
      const auto text = ComparableText(object.Find(parsed.where->first)->value);
      if (!text || !EqualIgnoringAsciiCase(*text, parsed.where->second)) continue;
    }
    result.push_back(Select(object, parsed.selected));
  }
  return result;
}

}  // namespace brv::platform
