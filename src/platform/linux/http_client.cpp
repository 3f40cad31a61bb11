#include "platform/http_client.h"

#include <curl/curl.h>

#include <optional>
#include <stdexcept>

#include "platform/linux/curl_transfer.h"

namespace brv::platform {

struct HttpClient::Impl {
  std::optional<TransferRunner> runner;  // keeps the connection between requests
  CURL* handle = nullptr;

  bool Open() {
    try {
      if (!runner) runner.emplace();
    } catch (const std::runtime_error&) {
      return false;
    }
    if (handle == nullptr) handle = curl_easy_init();
    return handle != nullptr;
  }
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() { Disconnect(); }

void HttpClient::Disconnect() {
  if (impl_->handle) curl_easy_cleanup(impl_->handle);
  impl_->handle = nullptr;
  impl_->runner.reset();
}

HttpResult HttpClient::Perform(const HttpRequest& request, const HttpReceiver& receiver) {
  if (!impl_->Open()) return {};
  CURL* handle = impl_->handle;
  curl_easy_reset(handle);
  SetRequestBasics(handle, request.url, request.connectTimeout, request.userAgent);
  if (request.post) {
    curl_easy_setopt(handle, CURLOPT_POST, 1L);
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.postBody.size()));
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.postBody.data());
  } else {
    curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
  }
  curl_slist* headers = nullptr;
  if (request.post && !request.contentType.empty())
    headers = curl_slist_append(headers, ("Content-Type: " + request.contentType).c_str());
  for (const auto& [name, value] : request.headers) headers = curl_slist_append(headers, (name + ": " + value).c_str());
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);

  bool begun = false;
  bool aborted = false;
  auto begin = [&] {
    begun = true;
    curl_off_t length = -1;
    curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    return !receiver.begin || receiver.begin(length >= 0 ? length : -1);
  };
  const CURLcode code = impl_->runner->Run(handle, request.inactivity, [&](std::string_view bytes) {
    if (!IsSuccess(StatusOf(handle))) return false;  // an error page is never handed over
    if ((!begun && !begin()) || (receiver.body && !receiver.body(bytes))) {
      aborted = true;
      return false;
    }
    return true;
  });
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, nullptr);
  curl_slist_free_all(headers);

  HttpResult result;
  result.status = StatusOf(handle);
  if (aborted) result.outcome = HttpOutcome::kAborted;
  else if (code == CURLE_OPERATION_TIMEDOUT) result.outcome = HttpOutcome::kTimedOut;
  else if (result.status != 0 && !IsSuccess(result.status)) result.outcome = HttpOutcome::kStatus;
  else if (code != CURLE_OK) result.outcome = HttpOutcome::kFailed;
  else if (!begun && !begin()) result.outcome = HttpOutcome::kAborted;  // an empty body is a complete one
  else result.outcome = HttpOutcome::kComplete;
  return result;
}

}  // namespace brv::platform
