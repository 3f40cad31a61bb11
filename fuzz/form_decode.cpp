// The service's form reader over any body: it gives the fields or refuses
// with RequestError; a body it reads has one field for each "&"-separated
// part, and the fields (where their names need no escape), encoded by the
// launcher again, read back as the same fields.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "account/form_encoding.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "server/form.h"
#include "server/request_error.h"

namespace {

bool PlainName(const std::string& name) { return name.find_first_of("&=%") == std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brv::service;
  const std::string_view body = brv::fuzz::AsText(data, size);
  FormFields fields;
  try {
    fields = DecodeFormBody(body);
  } catch (const RequestError&) {
    return 0;
  }
  const auto parts = body.empty() ? 0 : std::count(body.begin(), body.end(), '&') + 1;
  BRV_FUZZ_CHECK(static_cast<std::size_t>(parts) == fields.size());
  try {
    RequireField(fields, "user");
  } catch (const RequestError&) {
  }

  std::vector<brv::account::FormField> again;
  for (const auto& [name, value] : fields) {
    if (!PlainName(name)) return 0;
    again.push_back({name, value});
  }
  BRV_FUZZ_CHECK(DecodeFormBody(brv::account::EncodeFormBody(again)) == fields);
  return 0;
}
