#pragma once
// The body of a service request: an HTML form of ordered fields.
#include <string>
#include <string_view>
#include <vector>

namespace brv::account {

struct FormField {
  std::string name;   // sent unchanged
  std::string value;  // Windows-1251 bytes
};

// The value as it goes on the wire: the bytes 0 to 32, '#', '%', '&', '*',
// '<', '=', '>', '[', ']' and 129 to 255 become "%" and two upper-case hex
// digits; every other byte ('+', ':', 127 and 128 among them) stays as it is.
// '&' and '=' are escaped so that a value holding them (an account name such
// as "Tom&x=1") reaches the service whole instead of ending its field: "%26"
// and "%3D" are what every form reader (the reference service's, PHP's, any
// other that follows the form encoding) reads back as the byte itself, and no
// value the launcher sent before held them without breaking the body.
std::string EncodeFormValue(std::string_view value);

// "name=value" for each field in order, joined with "&"; an empty value gives
// "name=". No fields give an empty body.
std::string EncodeFormBody(const std::vector<FormField>& fields);

}  // namespace brv::account
