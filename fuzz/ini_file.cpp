// The settings file's reader: any bytes read back as the same bytes, a key
// written reads back as written (line breaks turned into blanks), and the
// file with that key written, read again, gives the same value.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "platform/ini_file.h"

namespace {

// A section or key name of the kind the launcher writes: letters, digits, "_".
std::string PlainName(std::string_view bytes) {
  static constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_";
  std::string name;
  for (const char c : bytes) name += kLetters[static_cast<unsigned char>(c) % kLetters.size()];
  return name.empty() ? "Settings" : name;
}

// What a value reads back as: CR and LF would end the line, so they are blanks.
std::string AsStored(std::string_view value) {
  std::string out(value);
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using brv::platform::IniFile;
  brv::fuzz::FuzzInput input(data, size);
  const std::string section = PlainName(input.Text());
  const std::string key = PlainName(input.Text());
  const std::string_view value = input.Text();
  const std::string_view bytes = input.Rest();

  IniFile file = IniFile::Parse(bytes);
  BRV_FUZZ_CHECK(file.Bytes() == bytes);
  const auto before = file.ReadString(section, key);
  const auto number = brv::platform::ParseProfileInteger(before.value_or(""));
  BRV_FUZZ_CHECK(file.ReadInteger(section, key, -7) == number.value_or(-7));

  file.WriteString(section, key, value);
  BRV_FUZZ_CHECK(file.ReadString(section, key) == AsStored(value));
  BRV_FUZZ_CHECK(IniFile::Parse(file.Bytes()).ReadString(section, key) == AsStored(value));
  return 0;
}
