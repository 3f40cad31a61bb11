#pragma once
// What an account name and a password may hold. The launcher sends the name
// and the password inside a packet whose fields are joined by "|", and reads
// the name back from a reply in which blanks and control characters end a
// field, so neither can hold "|" and a name cannot hold a blank (the
// no-break blank included) or a control character. The balance request
// sends the name as a plain form value, which "&", "=", "+", "%" and
// ";" do not pass through unchanged for every launcher and form reader, so a
// name holds none of them. Names and passwords are Windows-1251 texts.
#include <stdexcept>
#include <string>
#include <string_view>

namespace brv::service {

class AccountError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr std::size_t kMaxNameLength = 32;
inline constexpr std::size_t kMaxPasswordLength = 128;

// Throws AccountError (an English message for operators) when name is empty,
// longer than kMaxNameLength, or holds a character the exchange cannot carry.
void CheckAccountName(std::string_view name);
// Throws AccountError when password is empty, too long or holds "|".
void CheckPassword(std::string_view password);

// A file name stem for the account's pictures: ASCII letters, digits, "_"
// and "-" stay, Windows-1251 letters become UTF-8, every other byte becomes
// "%" and two hex digits; so it is never empty, "." or "..", and holds no "/".
std::string SafeFileStem(std::string_view name);

}  // namespace brv::service
