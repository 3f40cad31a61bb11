#pragma once
// The answer of a site's own login check (account_url), a small JSON object:
//   {"ok": true, "banned": false, "balance": 150, "name": "Sveta"}
//   {"ok": false}
// "ok" says whether the name and the password are right; with "ok": true,
// "banned" (default false), "balance" (a whole number, 0 or more; default 0)
// and "name" (the account's name as the site spells it; default the name as
// sent) describe the account. Other members are ignored.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brv::service {

struct SiteAnswer {
  bool ok = false;
  bool banned = false;
  std::int64_t balance = 0;
  std::optional<std::string> name;  // UTF-8
};

// Throws StoreError for a body that is not such an object (not JSON, a member
// of another type, a negative or fractional balance, an empty name): the site
// did not answer as it must, which counts as no answer.
SiteAnswer ParseSiteAnswer(std::string_view body);

}  // namespace brv::service
