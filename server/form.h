#pragma once
// The body of a launcher's form post: "name=value" fields joined by "&". The
// launcher writes some bytes of a value as "%" and two hex digits and sends
// every other byte as it is, "+" included, so "%XX" is the only escape read
// back here ("+" stays "+", unlike a browser's form).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brv::service {

using FormFields = std::vector<std::pair<std::string, std::string>>;

// Splits and unescapes a form body; an empty body has no fields. Throws
// RequestError (400) for a field without "=" or a "%" not followed by two hex
// digits.
FormFields DecodeFormBody(std::string_view body);

// The value of the one field called name. Throws RequestError (400) when the
// field is missing or given more than once.
const std::string& RequireField(const FormFields& fields, std::string_view name);

}  // namespace brv::service
