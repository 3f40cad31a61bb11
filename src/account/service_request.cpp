/*
 * Sends one blocking form post through libcurl and collects the reply in memory. The options are
 * set on a fresh handle, then the runner performs the transfer and passes each piece of the reply
 * to the lambda, which can abort it; only a completed transfer has its status looked at.
 */
#include "account/service_request.h"

#include <memory>
#include <stdexcept>

#include "platform/curl_transfer.h"
#include "codec/crypt.h"

namespace brv::account {

namespace {

struct EasyCleanup {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using EasyHandle = std::unique_ptr<CURL, EasyCleanup>;

bool IsSuccessStatus(long status) { return status >= 200 && status <= 299; }

}  // namespace

std::optional<std::string> ServiceRequest(const std::string& scriptAddress, const std::vector<FormField>& fields,
                                          std::chrono::milliseconds readTimeout) {
  std::optional<platform::TransferRunner> runner;
  try {
    runner.emplace();
  } catch (const std::runtime_error&) {
    return std::nullopt;  // libcurl could not start: a failed request like any other
  }
  const EasyHandle handle(curl_easy_init());
  if (!handle) return std::nullopt;
  const std::string body = EncodeFormBody(fields);
  const std::string address = codec::DecodeText(scriptAddress);

  CURL* curl = handle.get();
  curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  // An empty string, unlike leaving the option unset, also makes libcurl ignore the proxy
  // environment variables.
  curl_easy_setopt(curl, CURLOPT_PROXY, "");
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  // libcurl keeps this pointer without copying the data, so body must stay alive and unchanged
  // until Run returns.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);

  std::string reply;
  const CURLcode result = runner->Run(curl, readTimeout, [&reply](std::string_view bytes) {
    // reply never exceeds the limit, so the subtraction cannot wrap. With 1048000 bytes held, a
    // piece of 576 still fits and one of 577 aborts.
    if (bytes.size() > kMaxReplyBytes - reply.size()) return false;  // too large: the transfer is aborted
    reply.append(bytes);
    return true;
  });
  if (result != CURLE_OK) return std::nullopt;
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  if (!IsSuccessStatus(status)) return std::nullopt;
  return reply;
}

}  // namespace brv::account
