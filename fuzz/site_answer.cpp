// The answer of a site's own login check over any body: a refusal is a
// StoreError; an answer it takes keeps its promises (a refused login carries
// nothing else, a balance is 0 or more, a name is not empty) and, written
// again as the small JSON object, reads back as the same answer.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "server/accounts.h"
#include "server/site_answer.h"

namespace {

using brv::service::SiteAnswer;

bool Same(const SiteAnswer& a, const SiteAnswer& b) {
  return a.ok == b.ok && a.banned == b.banned && a.balance == b.balance && a.name == b.name;
}

std::string Written(const SiteAnswer& answer) {
  nlohmann::json object{{"ok", answer.ok}, {"banned", answer.banned}, {"balance", answer.balance}};
  if (answer.name) object["name"] = *answer.name;
  return object.dump();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SiteAnswer answer;
  try {
    answer = brv::service::ParseSiteAnswer(brv::fuzz::AsText(data, size));
  } catch (const brv::service::StoreError&) {
    return 0;
  }
  if (!answer.ok) {
    BRV_FUZZ_CHECK(Same(answer, SiteAnswer{}));
    return 0;
  }
  BRV_FUZZ_CHECK(answer.balance >= 0);
  BRV_FUZZ_CHECK(!answer.name || !answer.name->empty());
  BRV_FUZZ_CHECK(Same(brv::service::ParseSiteAnswer(Written(answer)), answer));
  return 0;
}
