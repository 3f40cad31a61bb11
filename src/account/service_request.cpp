#include "account/service_request.h"

#include "codec/crypt.h"
#include "platform/http_client.h"

namespace brv::account {

std::optional<std::string> ServiceRequest(const std::string& scriptAddress, const std::vector<FormField>& fields,
                                          std::chrono::milliseconds readTimeout) {
  platform::HttpRequest request;
  request.url = codec::DecodeText(scriptAddress);
  request.post = true;
  request.postBody = EncodeFormBody(fields);
  request.contentType = "application/x-www-form-urlencoded";
  request.inactivity = readTimeout;

  std::string reply;
  platform::HttpReceiver receiver;
  receiver.body = [&reply](std::string_view bytes) {
    if (bytes.size() > kMaxReplyBytes - reply.size()) return false;  // too large: the request is aborted
    reply.append(bytes);
    return true;
  };
  platform::HttpClient client;  // a client of its own for each request
  if (!client.Perform(request, receiver).ok()) return std::nullopt;
  return reply;
}

}  // namespace brv::account
