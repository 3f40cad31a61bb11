#include "update/download.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <vector>

namespace brv::update {
namespace {

using Clock = std::chrono::steady_clock;

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

mode_t FileModeFromUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// One transfer in progress: the temporary file and what the callbacks track.
struct Transfer {
  int fd = -1;
  TransferObserver* observer = nullptr;
  CURL* handle = nullptr;
  bool begun = false;
  bool writeFailed = false;
  std::int64_t received = 0;
  Clock::time_point lastActivity = Clock::now();
  std::chrono::milliseconds readTimeout{};

  long Status() const {
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    return status;
  }

  void Begin() {
    begun = true;
    curl_off_t length = -1;
    curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (observer) observer->WorkBegin(length > 0 ? length : 0);
  }
};

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  t->lastActivity = Clock::now();
  const std::size_t bytes = size * count;
  // The blank line after the headers of a final 2xx answer: the body begins.
  const bool endOfHeaders = bytes <= 2 && (bytes == 0 || data[0] == '\r' || data[0] == '\n');
  const long status = t->Status();
  if (endOfHeaders && status >= 200 && status < 300 && !t->begun) t->Begin();
  return bytes;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  const long status = t->Status();
  if (status < 200 || status >= 300) return 0;  // an error page is never written
  if (!t->begun) t->Begin();
  for (std::size_t done = 0; done < bytes;) {
    const ssize_t n = write(t->fd, data + done, bytes - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      t->writeFailed = true;
      return 0;
    }
    done += static_cast<std::size_t>(n);
  }
  t->received += static_cast<std::int64_t>(bytes);
  t->lastActivity = Clock::now();
  if (t->observer) t->observer->Work(t->received);
  return bytes;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  return Clock::now() - t->lastActivity > t->readTimeout ? 1 : 0;
}

std::string TemporaryPattern(const std::string& localPath) { return localPath + ".part.XXXXXX"; }

}  // namespace

struct DownloadClient::Impl {
  DownloadOptions options;
  CURL* handle = nullptr;
  mode_t fileMode = FileModeFromUmask();

  CURL* Handle() {
    if (!handle) handle = curl_easy_init();
    return handle;
  }

  void Configure(CURL* h, const std::string& url, Transfer& transfer, curl_slist* headers) {
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_PROXY, "");
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(h, CURLOPT_USERAGENT, "Mozilla/3.0 (compatible; Indy Library)");
    curl_easy_setopt(h, CURLOPT_BUFFERSIZE, 128L * 1024L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout.count()));
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
  }
};

DownloadClient::DownloadClient(DownloadOptions options) : impl_(std::make_unique<Impl>()) {
  InitCurlOnce();
  impl_->options = options;
}

DownloadClient::~DownloadClient() { Disconnect(); }

void DownloadClient::Disconnect() {
  if (impl_->handle) curl_easy_cleanup(impl_->handle);
  impl_->handle = nullptr;
}

bool DownloadClient::DownloadToFile(const std::string& url, const std::string& localPath,
                                    TransferObserver* observer) {
  std::string temporary = TemporaryPattern(localPath);
  std::vector<char> name(temporary.begin(), temporary.end());
  name.push_back('\0');
  Transfer transfer;
  transfer.fd = mkostemp(name.data(), O_CLOEXEC);
  if (transfer.fd < 0) return false;  // the folder is missing or not writable
  temporary = name.data();
  transfer.observer = observer;
  transfer.readTimeout = impl_->options.readTimeout;

  CURL* handle = impl_->Handle();
  if (handle == nullptr) {
    close(transfer.fd);
    unlink(temporary.c_str());
    return false;
  }
  transfer.handle = handle;
  curl_slist* headers = curl_slist_append(nullptr, "Accept: text/html, */*");
  impl_->Configure(handle, url, transfer, headers);
  const CURLcode result = curl_easy_perform(handle);
  curl_slist_free_all(headers);
  const long status = transfer.Status();

  bool ok = result == CURLE_OK && status >= 200 && status < 300 && !transfer.writeFailed;
  if (ok && !transfer.begun) transfer.Begin();  // an empty body is a complete one
  ok = ok && fchmod(transfer.fd, impl_->fileMode) == 0;
  ok = (close(transfer.fd) == 0) && ok;
  ok = ok && rename(temporary.c_str(), localPath.c_str()) == 0;
  if (!ok) unlink(temporary.c_str());
  return ok;
}

}  // namespace brv::update
