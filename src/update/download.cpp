#include "update/download.h"

#include <cctype>
#include <optional>
#include <set>
#include <system_error>

#include "codec/md5.h"
#include "platform/http_client.h"

namespace brv::update {
namespace {

bool SameDigest(const codec::Md5Digest& digest, std::string_view expected) {
  const std::string actual = codec::Md5Hex(digest);
  if (expected.size() != actual.size()) return false;
  for (std::size_t i = 0; i < actual.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(expected[i])) != actual[i]) return false;
  return true;
}

}  // namespace

struct DownloadClient::Impl {
  DownloadOptions options;
  platform::HttpClient client;  // keeps the connection between files
  std::set<platform::FolderHandle::Identity> cleanedFolders;

  void CleanOnce(const platform::FolderHandle& folder) {
    if (cleanedFolders.insert(folder.identity()).second) platform::DeleteTemporaryFiles(folder);
  }
};

DownloadClient::DownloadClient(DownloadOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = options;
}

DownloadClient::~DownloadClient() = default;

void DownloadClient::Disconnect() { impl_->client.Disconnect(); }

bool DownloadClient::DownloadToFile(const std::string& url, const platform::FolderHandle& folder,
                                    const std::string& name, TransferObserver* observer, std::string_view expectedMd5) {
  std::optional<platform::NewFile> file;
  try {
    impl_->CleanOnce(folder);
    file.emplace(folder);
  } catch (const std::system_error&) {
    return false;  // the folder cannot be written
  }
  platform::HttpRequest request;
  request.url = url;
  request.userAgent = "Mozilla/3.0 (compatible; Indy Library)";
  request.headers = {{"Accept", "text/html, */*"}};
  request.connectTimeout = impl_->options.connectTimeout;
  request.inactivity = impl_->options.readTimeout;

  codec::Md5Context digest;
  codec::Md5Init(digest);
  std::int64_t received = 0;
  platform::HttpReceiver receiver;
  receiver.begin = [observer](std::int64_t length) {
    if (observer) observer->WorkBegin(length > 0 ? length : 0);
    return true;
  };
  receiver.body = [&](std::string_view bytes) {
    if (!file->Write(bytes)) return false;
    if (!expectedMd5.empty()) codec::Md5Update(digest, bytes.data(), bytes.size());
    received += static_cast<std::int64_t>(bytes.size());
    if (observer) observer->Work(received);
    return true;
  };
  if (!impl_->client.Perform(request, receiver).ok()) return false;
  // A body that is not the file the manifest names (a broken mirror, a cut
  // proxy cache) must never replace the file.
  if (!expectedMd5.empty() && !SameDigest(codec::Md5Final(digest), expectedMd5)) return false;
  try {
    file->Commit(name, platform::DefaultFileMode(), /*flush=*/false);
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

}  // namespace brv::update
