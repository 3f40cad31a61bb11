/*
 * Asks the site's own script whether a login is right and records the accounts it accepts. LogIn
 * turns the name and password into an escaped UTF-8 form, Post sends it and lets only a complete
 * 200 answer through, and the parsed answer becomes an account that is stored before it is
 * returned. A refusal by the site is an empty result, while a failed exchange is a StoreError, so
 * callers can tell the two apart.
 */
#include "server/site_script.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

#include "codec/cp1251.h"
#include "server/site_answer.h"

namespace brv::service {
namespace {

// An answer larger than this is not the site's small answer.
constexpr std::size_t kLargestAnswer = 64 * 1024;

using Handle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;

std::string FormValue(CURL* curl, const std::string& text) {
  // Escaping keeps a value from ending its field: "a&b" becomes "a%26b". libcurl allocates the
  // result, so curl_free must release it.
  const std::unique_ptr<char, decltype(&curl_free)> escaped(
      curl_easy_escape(curl, text.data(), static_cast<int>(text.size())), curl_free);
  if (!escaped) throw StoreError("out of memory");
  return escaped.get();
}

std::size_t Collect(char* bytes, std::size_t size, std::size_t count, void* into) {
  auto& body = *static_cast<std::string*>(into);
  // Taking fewer bytes than offered makes libcurl abort the transfer, which Post then reports as a
  // StoreError.
  if (body.size() + size * count > kLargestAnswer) return 0;
  body.append(bytes, size * count);
  return size * count;
}

}  // namespace

SiteScript::SiteScript(std::string url, AccountStore& store, std::chrono::milliseconds timeout)
    : url_(std::move(url)), store_(store), timeout_(timeout) {
  // libcurl's global setup is wanted once per process, however many scripts are made.
  static std::once_flag ready;
  std::call_once(ready, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string SiteScript::Post(const std::string& body) const {
  const Handle curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) throw StoreError("the site's account check: libcurl cannot start");
  std::string answer;
  curl_easy_setopt(curl.get(), CURLOPT_URL, url_.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
  // Keeps libcurl's timeouts from using signals, which would affect the whole process and its
  // other threads.
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, static_cast<long>(timeout_.count()));
  // libcurl keeps this pointer without copying, so body must live until the transfer ends.
  curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, "brindlevale-service");
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &answer);
  const CURLcode result = curl_easy_perform(curl.get());
  if (result != CURLE_OK) throw StoreError(std::string("the site's account check: ") + curl_easy_strerror(result));
  long status = 0;
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
  if (status != 200) throw StoreError("the site's account check answered status " + std::to_string(status));
  return answer;
}

std::optional<AccountRecord> SiteScript::LogIn(const std::string& name, const std::string& password) {
  const Handle escaper(curl_easy_init(), curl_easy_cleanup);
  const std::string body = "name=" + FormValue(escaper.get(), codec::Cp1251ToUtf8(name)) +
                           "&password=" + FormValue(escaper.get(), codec::Cp1251ToUtf8(password));
  const SiteAnswer answer = ParseSiteAnswer(Post(body));
  if (!answer.ok) return std::nullopt;
  AccountRecord account;
  // The site's own spelling of the name wins over the one typed at login.
  account.name = answer.name ? codec::Utf8ToCp1251(*answer.name) : name;
  account.banned = answer.banned;
  account.balance = answer.balance;
  store_.Remember(account);
  return account;
}

}  // namespace brv::service
