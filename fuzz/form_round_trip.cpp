// The launcher's form body read by the service: every value, whatever its
// bytes, arrives whole in its own field, and the encoded body holds none of
// the bytes that the encoding escapes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "account/form_encoding.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "server/form.h"

namespace {

bool Escaped(unsigned char c) {
  return c <= 32 || c >= 129 || std::string_view("#%&*<=>[]").find(static_cast<char>(c)) != std::string_view::npos;
}

bool UpperHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// Every byte that the encoding escapes appears only as "%" and two
// upper-case hex digits.
bool OnlyUnescapedBytes(std::string_view encoded) {
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] == '%') {
      if (i + 2 >= encoded.size() || !UpperHexDigit(encoded[i + 1]) || !UpperHexDigit(encoded[i + 2])) return false;
      i += 2;
    } else if (Escaped(static_cast<unsigned char>(encoded[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  brv::fuzz::FuzzInput input(data, size);
  std::vector<brv::account::FormField> fields;
  for (unsigned count = input.Byte() % 8; fields.size() < count;)
    fields.push_back({"field" + std::to_string(fields.size()), std::string(input.Text())});
  for (const auto& field : fields) BRV_FUZZ_CHECK(OnlyUnescapedBytes(brv::account::EncodeFormValue(field.value)));

  const brv::service::FormFields read = brv::service::DecodeFormBody(brv::account::EncodeFormBody(fields));
  BRV_FUZZ_CHECK(read.size() == fields.size());
  for (std::size_t i = 0; i < fields.size(); ++i)
    BRV_FUZZ_CHECK(read[i].first == fields[i].name && read[i].second == fields[i].value);
  return 0;
}
