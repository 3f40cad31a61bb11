/*
 * Builds the body of a form request from ordered fields, escaping each value byte by byte and
 * leaving the names as they are.
 */
#include "account/form_encoding.h"

namespace brv::account {

namespace {
bool IsEscaped(unsigned char c) {
  if (c <= 32 || c >= 129) return true;
  switch (c) {
    case '#': case '%': case '&': case '*': case '<': case '=': case '>': case '[': case ']':
      return true;
    default:
      return false;
  }
}
}  // namespace

std::string EncodeFormValue(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  for (const char c : value) {
    // Where char is signed, a byte above 127 would be negative, miss the range test and index
    // outside kHex. As unsigned, 0xCF gives "%CF".
    const auto byte = static_cast<unsigned char>(c);
    if (IsEscaped(byte)) {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    } else {
      out += c;
    }
  }
  return out;
}

std::string EncodeFormBody(const std::vector<FormField>& fields) {
  std::string body;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) body += '&';
    body += fields[i].name;
    body += '=';
    body += EncodeFormValue(fields[i].value);
  }
  return body;
}

}  // namespace brv::account
