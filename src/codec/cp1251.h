#pragma once
// Windows-1251 <-> Unicode conversion. The core keeps its texts as Windows-1251
// byte strings; the window, the file system and the console speak Unicode.
// A character that Windows-1251 cannot hold becomes "?" on the way in.
#include <string>
#include <string_view>

namespace brv::codec {

// Each byte becomes one UTF-16 unit (the undefined byte 0x98 maps to U+0098).
std::u16string Cp1251ToUtf16(std::string_view text);
// Each UTF-16 unit becomes one byte; units Windows-1251 lacks become '?'.
std::string Utf16ToCp1251(std::u16string_view text);

std::string Cp1251ToUtf8(std::string_view text);
// Invalid UTF-8 sequences and characters outside Windows-1251 become '?'.
std::string Utf8ToCp1251(std::string_view text);

}  // namespace brv::codec
