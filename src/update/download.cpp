#include "update/download.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/curl_transfer.h"

namespace brv::update {
namespace {

mode_t FileModeFromUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

long StatusOf(CURL* handle) {
  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  return status;
}

bool IsSuccess(long status) { return status >= 200 && status <= 299; }

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The temporary file beside the target that receives one body. Removed unless
// it was renamed over the target.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& target) {
    std::string pattern = target + ".part.XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = mkostemp(name.data(), O_CLOEXEC);
    if (fd_ >= 0) path_ = name.data();
  }
  ~TemporaryFile() {
    if (fd_ >= 0) close(fd_);
    if (!path_.empty()) unlink(path_.c_str());
  }
  bool valid() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // Sets the mode, closes and renames over target; false on any failure.
  bool CommitTo(const std::string& target, mode_t mode) {
    const bool modeSet = fchmod(fd_, mode) == 0;
    const bool closed = close(fd_) == 0;
    fd_ = -1;
    if (!modeSet || !closed || rename(path_.c_str(), target.c_str()) != 0) return false;
    path_.clear();
    return true;
  }

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace

struct DownloadClient::Impl {
  DownloadOptions options;
  std::unique_ptr<platform::TransferRunner> runner;  // keeps the connection between files
  CURL* handle = nullptr;
  mode_t fileMode = FileModeFromUmask();

  void Open() {
    if (!runner) runner = std::make_unique<platform::TransferRunner>();
    if (!handle) handle = curl_easy_init();
  }
};

DownloadClient::DownloadClient(DownloadOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = options;
}

DownloadClient::~DownloadClient() { Disconnect(); }

void DownloadClient::Disconnect() {
  if (impl_->handle) curl_easy_cleanup(impl_->handle);
  impl_->handle = nullptr;
  impl_->runner.reset();
}

bool DownloadClient::DownloadToFile(const std::string& url, const std::string& localPath,
                                    TransferObserver* observer) {
  TemporaryFile temporary(localPath);
  if (!temporary.valid()) return false;  // the folder is missing or not writable
  impl_->Open();
  CURL* handle = impl_->handle;
  if (handle == nullptr) return false;

  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_PROXY, "");
  curl_easy_setopt(handle, CURLOPT_USERAGENT, "Mozilla/3.0 (compatible; Indy Library)");
  curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, 128L * 1024L);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(impl_->options.connectTimeout.count()));
  curl_slist* headers = curl_slist_append(nullptr, "Accept: text/html, */*");
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);

  bool begun = false;
  bool writeFailed = false;
  std::int64_t received = 0;
  auto begin = [&] {
    begun = true;
    curl_off_t length = -1;
    curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (observer) observer->WorkBegin(length > 0 ? length : 0);
  };
  const CURLcode result = impl_->runner->Run(handle, impl_->options.readTimeout, [&](std::string_view bytes) {
    if (!IsSuccess(StatusOf(handle))) return false;  // an error page is never written
    if (!begun) begin();
    if (!WriteAll(temporary.fd(), bytes)) {
      writeFailed = true;
      return false;
    }
    received += static_cast<std::int64_t>(bytes.size());
    if (observer) observer->Work(received);
    return true;
  });
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, nullptr);
  curl_slist_free_all(headers);

  if (result != CURLE_OK || writeFailed || !IsSuccess(StatusOf(handle))) return false;
  if (!begun) begin();  // an empty body is a complete one
  return temporary.CommitTo(localPath, impl_->fileMode);
}

}  // namespace brv::update
