// The list run one transfer after another over one kept connection of the
// Windows HttpClient. It asks for no range: a resumed body then comes whole
// with a 200, which the update code treats as a fresh start. The Windows
// side's helper replaces this with several WinHTTP connections at once.
#include "platform/transfer_list.h"

namespace brv::platform {

struct TransferList::Impl {
  HttpClient client;
};

TransferList::TransferList() : impl_(std::make_unique<Impl>()) {}

TransferList::~TransferList() = default;

void TransferList::Disconnect() { impl_->client.Disconnect(); }

void TransferList::Run(const ListOptions& options, ListReceiver& receiver) {
  std::size_t index = 0;
  ListRequest next;
  while (receiver.Next(index, next)) {
    HttpRequest request;
    request.url = next.url;
    request.userAgent = options.userAgent;
    request.headers = options.headers;
    request.connectTimeout = options.connectTimeout;
    request.inactivity = options.inactivity;
    HttpReceiver answer;
    answer.begin = [&](std::int64_t length) {
      ListAnswer head;
      head.status = 200;
      head.length = length;
      return receiver.Begin(index, head);
    };
    answer.body = [&](std::string_view bytes) { return receiver.Body(index, bytes); };
    const HttpResult result = impl_->client.Perform(request, answer);
    receiver.End(index, result);
  }
}

}  // namespace brv::platform
