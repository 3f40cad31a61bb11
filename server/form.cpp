/*
 * Turns a form body into a list of name and value pairs and looks single fields up in it.
 * DecodeFormBody splits the raw text first and passes each part through Unescape; RequireField
 * then searches the list, which still holds duplicates.
 */
#include "server/form.h"

#include "common/ascii.h"
#include "server/request_error.h"

namespace brv::service {
namespace {

std::string Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // A digit beyond the end counts as -1, so a cut-off "%4" is refused. "%41" gives 4 * 16 + 1 =
    // 65, "A".
    const int high = i + 1 < text.size() ? HexDigitValue(text[i + 1]) : -1;
    const int low = i + 2 < text.size() ? HexDigitValue(text[i + 2]) : -1;
    if (high < 0 || low < 0) throw Malformed("bad escape in form");
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

}  // namespace

FormFields DecodeFormBody(std::string_view body) {
  FormFields fields;
  if (body.empty()) return fields;
  std::size_t start = 0;
  while (true) {
    // The last field has no "&" after it, so npos becomes the body's size. A trailing "&" leaves
    // an empty field, which is refused.
    const std::size_t end = std::min(body.find('&', start), body.size());
    const std::string_view field = body.substr(start, end - start);
    const std::size_t eq = field.find('=');
    if (eq == std::string_view::npos) throw Malformed("form field without '='");
    // Unescaping after the split lets "%26" and "%3D" put "&" and "=" into a value.
    fields.emplace_back(Unescape(field.substr(0, eq)), Unescape(field.substr(eq + 1)));
    if (end == body.size()) break;
    start = end + 1;
  }
  return fields;
}

const std::string& RequireField(const FormFields& fields, std::string_view name) {
  const std::string* found = nullptr;
  for (const auto& [fieldName, value] : fields) {
    if (fieldName != name) continue;
    if (found) throw Malformed("form field given twice: " + std::string(name));
    found = &value;
  }
  if (!found) throw Malformed("form field missing: " + std::string(name));
  // The reference points into fields, which must outlive its use.
  return *found;
}

}  // namespace brv::service
