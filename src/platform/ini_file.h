#pragma once
// Initialisation files ("[section]" lines, then "key=value" lines), read and
// written the way the Windows profile functions do, so that files written by
// the old launcher or edited by hand keep working:
// - section and key names are found without regard to letter case (ASCII);
//   the first matching section and, inside it, the first matching key count;
// - blanks and tabs around names and values are ignored, and one pair of
//   matching quotes ("..." or '...') around a value is removed;
// - lines that are neither a section nor a key, and lines before the first
//   section, are no key of any section but stay in the file;
// - writing a key changes only that key's line; a missing key is added at the
//   end of its section, a missing section at the end of the file.
// Texts are byte strings (the launcher's files are Windows-1251); nothing is
// converted. Lines end in CR, LF or CR LF when read; lines that are not
// written to keep their bytes and their own line end, new and changed lines
// end in CR LF.
#include <cstdint>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brv::platform {

class IniFile {
 public:
  // An empty file.
  IniFile() = default;
  // The file's content as bytes.
  static IniFile Parse(std::string_view bytes);
  // Reads path; a missing file reads as an empty one. Throws std::system_error
  // when something stands at path that cannot be read as a regular file.
  static IniFile Load(const std::string& path);

  // The value of key in section, std::nullopt when there is no such key.
  std::optional<std::string> ReadString(std::string_view section, std::string_view key) const;
  // The value as a whole integer (optional sign, decimal digits, or "$" / "0x"
  // and hexadecimal digits, within the 32-bit range); defaultValue when the
  // key is missing or its value is not such a number.
  int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
  // True when the value reads as a non-zero integer; defaultValue when the
  // key is missing or not a number.
  bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

  // Sets key in section to value. A value that would not read back as written
  // (blanks at its ends, or quotes around it) is written inside double quotes,
  // which readers remove again; CR and LF, which would end the line and could
  // add keys, become blanks.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int value);
  void WriteBool(std::string_view section, std::string_view key, bool value);

  // The whole file as bytes.
  std::string Bytes() const;
  // Replaces the file at path atomically (see atomic_file.h); a new file gets
  // the given mode, an existing one keeps its own. Throws std::system_error.
  void Save(const std::string& path, std::uint32_t newFileMode) const;

 private:
  struct Line {
    std::string text;  // without its line end
    std::string end;   // "\r\n", "\r", "\n" or "" (the last line of a file without a final line end)
  };

  std::size_t FindSection(std::string_view section) const;  // header line, or npos
  std::size_t SectionEnd(std::size_t header) const;         // the next header, or the end
  std::size_t FindKey(std::size_t header, std::string_view key) const;
  void InsertLine(std::size_t at, std::string text);

  std::vector<Line> lines_;
};

// Parses a whole integer the way ReadInteger does; std::nullopt when text is
// not such a number.
std::optional<int> ParseProfileInteger(std::string_view text);

}  // namespace brv::platform
