/*
 * Downloads one URL at a time into a folder through a curl handle kept between calls.
 * DownloadToFile creates a new file, sets up the handle and gives the runner a callback that
 * writes, hashes and reports each block; Commit comes only after the status, the writes and the
 * digest have passed. Impl's handle and runner are shared by successive calls, so calls must not
 * overlap.
 */
#include "update/download.h"

#include <curl/curl.h>

#include <cctype>
#include <optional>
#include <set>
#include <system_error>

#include "codec/md5.h"
#include "platform/curl_transfer.h"

namespace brv::update {
namespace {

long StatusOf(CURL* handle) {
  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  return status;
}

bool IsSuccess(long status) { return status >= 200 && status <= 299; }

// The length is compared first, so the loop cannot read past expected. Only expected is
// upper-cased, which relies on Md5Hex giving upper-case letters.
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
  std::unique_ptr<platform::TransferRunner> runner;  // keeps the connection between files
  CURL* handle = nullptr;
  std::set<platform::FolderHandle::Identity> cleanedFolders;

  void Open() {
    if (!runner) runner = std::make_unique<platform::TransferRunner>();
    if (!handle) handle = curl_easy_init();
  }

  void CleanOnce(const platform::FolderHandle& folder) {
    // insert reports true only for a new identity, so each folder is cleaned once per client
    // object, even after Disconnect.
    if (cleanedFolders.insert(folder.identity()).second) platform::DeleteTemporaryFiles(folder);
  }
};

DownloadClient::DownloadClient(DownloadOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = options;
}

DownloadClient::~DownloadClient() { Disconnect(); }

void DownloadClient::Disconnect() {
  if (impl_->handle) curl_easy_cleanup(impl_->handle);
  // Clearing both members lets Open build them again and makes a second call, such as the
  // destructor's, harmless.
  impl_->handle = nullptr;
  impl_->runner.reset();
}

bool DownloadClient::DownloadToFile(const std::string& url, const platform::FolderHandle& folder,
                                    const std::string& name, TransferObserver* observer, std::string_view expectedMd5) {
  std::optional<platform::NewFile> file;
  try {
    // Cleaning comes before the new file is created, so it cannot remove the file of this
    // transfer.
    impl_->CleanOnce(folder);
    file.emplace(folder);
  } catch (const std::system_error&) {
    return false;  // the folder cannot be written
  }
  impl_->Open();
  CURL* handle = impl_->handle;
  if (handle == nullptr) return false;

  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  // An empty string switches proxies off, including those set in environment variables.
  curl_easy_setopt(handle, CURLOPT_PROXY, "");
  curl_easy_setopt(handle, CURLOPT_USERAGENT, "Mozilla/3.0 (compatible; Indy Library)");
  curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, 128L * 1024L);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(impl_->options.connectTimeout.count()));
  curl_slist* headers = curl_slist_append(nullptr, "Accept: text/html, */*");
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);

  bool begun = false;
  bool writeFailed = false;
  codec::Md5Context digest;
  codec::Md5Init(digest);
  std::int64_t received = 0;
  // Runs at the first accepted block because the length is known only once the headers are in;
  // curl's -1 for an unknown length is reported as 0.
  auto begin = [&] {
    begun = true;
    curl_off_t length = -1;
    curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (observer) observer->WorkBegin(length > 0 ? length : 0);
  };
  const CURLcode result = impl_->runner->Run(handle, impl_->options.readTimeout, [&](std::string_view bytes) {
    if (!IsSuccess(StatusOf(handle))) return false;  // an error page is never written
    if (!begun) begin();
    if (!file->Write(bytes)) {
      writeFailed = true;
      return false;
    }
    if (!expectedMd5.empty()) codec::Md5Update(digest, bytes.data(), bytes.size());
    received += static_cast<std::int64_t>(bytes.size());
    if (observer) observer->Work(received);
    return true;
  });
  // The handle outlives this call, so it must let go of the list before the list is freed.
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, nullptr);
  curl_slist_free_all(headers);

  // The status is tested again because a response without a body never reaches the callback.
  if (result != CURLE_OK || writeFailed || !IsSuccess(StatusOf(handle))) return false;
  if (!begun) begin();  // an empty body is a complete one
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
