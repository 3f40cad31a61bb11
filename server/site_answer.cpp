/*
 * Reads the JSON a site returns for a login check and turns it into a SiteAnswer. A malformed
 * answer becomes a StoreError, kept apart from a well-formed refusal, which returns with ok false.
 */
#include "server/site_answer.h"

#include <nlohmann/json.hpp>

#include "server/accounts.h"

namespace brv::service {
namespace {

using Json = nlohmann::json;

[[noreturn]] void Unreadable(const std::string& why) { throw StoreError("the site's account check answered " + why); }

const Json* Member(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

bool Flag(const Json& object, const char* key, bool absent) {
  const Json* value = Member(object, key);
  if (!value) return absent;
  if (!value->is_boolean()) Unreadable(std::string("a \"") + key + "\" that is not true or false");
  return value->get<bool>();
}

}  // namespace

SiteAnswer ParseSiteAnswer(std::string_view body) {
  // The last argument turns off the parser's exceptions; bad JSON comes back as a discarded value
  // instead.
  const Json answer = Json::parse(body.begin(), body.end(), nullptr, false);
  if (answer.is_discarded() || !answer.is_object()) Unreadable("something other than a JSON object");
  // Tested separately because Flag would read a missing member as false, turning a broken answer
  // into a wrong password.
  if (!Member(answer, "ok")) Unreadable("without \"ok\"");
  SiteAnswer result;
  result.ok = Flag(answer, "ok", false);
  // The other members are not looked at after a refusal, so a bad balance there raises no error.
  if (!result.ok) return result;
  result.banned = Flag(answer, "banned", false);
  if (const Json* balance = Member(answer, "balance")) {
    // JSON's reader keeps a whole number of 0 or more as unsigned.
    if (!balance->is_number_unsigned() || balance->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
      Unreadable("a \"balance\" that is not a whole number from 0 to 2^63 - 1");
    result.balance = balance->get<std::int64_t>();
  }
  if (const Json* name = Member(answer, "name")) {
    if (!name->is_string() || name->get<std::string>().empty()) Unreadable("a \"name\" that is not a text");
    result.name = name->get<std::string>();
  }
  return result;
}

}  // namespace brv::service
