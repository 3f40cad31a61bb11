#include "server/account_names.h"

#include "codec/cp1251.h"

namespace brv::service {
namespace {

bool Control(unsigned char c) { return c <= 32 || c == 127; }

// Why the exchange could not carry c inside a name, or null when it can.
const char* Uncarried(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (Control(u) || u == 0xA0) return "a blank or a control character";
  switch (c) {
    case '|': return "'|', which separates the fields of the login packet";
    // A launcher that sends '&' and '=' unescaped, as every launcher did
    // before escaping them, ends the field there: "Tom&x=1" would be read as
    // "Tom". Standard form readers take '+' for a blank, '%' for the start of
    // an escape, and older ones end a field at ';' as at '&'.
    case '&': case '=': case '+': case '%': case ';':
      return "a character that a form post cannot carry unchanged (& = + % ;)";
    default: return nullptr;
  }
}

}  // namespace

void CheckAccountName(std::string_view name) {
  if (name.empty()) throw AccountError("the account name is empty");
  if (name.size() > kMaxNameLength)
    throw AccountError("the account name is longer than " + std::to_string(kMaxNameLength) + " characters");
  for (char c : name) {
    if (const char* why = Uncarried(c)) throw AccountError(std::string("the account name holds ") + why);
  }
}

void CheckPassword(std::string_view password) {
  if (password.empty()) throw AccountError("the password is empty");
  if (password.size() > kMaxPasswordLength)
    throw AccountError("the password is longer than " + std::to_string(kMaxPasswordLength) + " characters");
  if (password.find('|') != std::string_view::npos)
    throw AccountError("the password holds '|', which the launcher cannot send");
}

std::string SafeFileStem(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    // Windows-1251 letters: 0xC0-0xFF, and Ё, ё.
    const bool letter = u >= 0xC0 || u == 0xA8 || u == 0xB8;
    if (plain) {
      out += c;
    } else if (letter) {
      out += codec::Cp1251ToUtf8(std::string_view(&c, 1));
    } else {
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 0xF];
    }
  }
  return out.empty() ? "%" : out;
}

}  // namespace brv::service
