#include "update/download.h"

#include <optional>
#include <system_error>

#include "platform/http_client.h"
#include "platform/pending_file.h"

namespace brv::update {

struct DownloadClient::Impl {
  DownloadOptions options;
  platform::HttpClient client;  // keeps the connection between files
};

DownloadClient::DownloadClient(DownloadOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = options;
}

DownloadClient::~DownloadClient() = default;

void DownloadClient::Disconnect() { impl_->client.Disconnect(); }

bool DownloadClient::DownloadToFile(const std::string& url, const std::string& localPath,
                                    TransferObserver* observer) {
  std::optional<platform::PendingFile> temporary;
  try {
    temporary.emplace(localPath);
  } catch (const std::system_error&) {
    return false;  // the folder is missing or not writable
  }
  platform::HttpRequest request;
  request.url = url;
  request.userAgent = "Mozilla/3.0 (compatible; Indy Library)";
  request.headers = {{"Accept", "text/html, */*"}};
  request.connectTimeout = impl_->options.connectTimeout;
  request.inactivity = impl_->options.readTimeout;

  std::int64_t received = 0;
  platform::HttpReceiver receiver;
  receiver.begin = [observer](std::int64_t length) {
    if (observer) observer->WorkBegin(length > 0 ? length : 0);
    return true;
  };
  receiver.body = [&](std::string_view bytes) {
    try {
      temporary->Write(bytes);
    } catch (const std::system_error&) {
      return false;
    }
    received += static_cast<std::int64_t>(bytes.size());
    if (observer) observer->Work(received);
    return true;
  };
  if (!impl_->client.Perform(request, receiver).ok()) return false;
  try {
    temporary->Commit();
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

}  // namespace brv::update
