#include "platform/http_client.h"

#include "platform/windows/winhttp_exchange.h"

namespace brv::platform {

struct HttpClient::Impl {
  windows::WinHttpChannel channel;
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() = default;

void HttpClient::Disconnect() { impl_->channel.Reset(); }

HttpResult HttpClient::Perform(const HttpRequest& request, const HttpReceiver& receiver) {
  return windows::Exchange(
      impl_->channel, request,
      [&receiver](const windows::AnswerHead& head) { return !receiver.begin || receiver.begin(head.length); },
      receiver.body);
}

}  // namespace brv::platform
