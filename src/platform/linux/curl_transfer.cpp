#include "platform/linux/curl_transfer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cstdlib>
#include <mutex>
#include <set>
#include <stdexcept>

namespace brv::platform {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPollInterval = std::chrono::milliseconds(50);

struct Watch {
  std::chrono::milliseconds limit;
  const BodySink* sink;
  CURL* handle;
  bool connected = false;
  bool timedOut = false;
  curl_off_t uploaded = 0;
  Clock::time_point lastMove = Clock::now();

  void Moved() { lastMove = Clock::now(); }
  void MarkConnected() {
    if (!connected) {
      connected = true;
      Moved();
    }
  }
};

size_t OnHeader(char*, size_t size, size_t count, void* data) {
  static_cast<Watch*>(data)->Moved();
  return size * count;
}

size_t OnBody(char* bytes, size_t size, size_t count, void* data) {
  auto* watch = static_cast<Watch*>(data);
  watch->Moved();
  const size_t n = size * count;
  if (*watch->sink && !(*watch->sink)(std::string_view(bytes, n))) return 0;
  return n;
}

int OnPrerequest(void* data, char*, char*, int, int) {
  static_cast<Watch*>(data)->MarkConnected();
  return CURL_PREREQFUNC_OK;
}

int OnProgress(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t ulnow) {
  auto* watch = static_cast<Watch*>(data);
  if (!watch->connected) {
    // The connect time is set once the TCP connection stands (before TLS).
    curl_off_t connectTime = 0;
    if (curl_easy_getinfo(watch->handle, CURLINFO_CONNECT_TIME_T, &connectTime) == CURLE_OK && connectTime > 0)
      watch->MarkConnected();
    return 0;
  }
  if (ulnow != watch->uploaded) {
    watch->uploaded = ulnow;
    watch->Moved();
  }
  if (Clock::now() - watch->lastMove >= watch->limit) {
    watch->timedOut = true;
    return 1;
  }
  return 0;
}

curl_socket_t OpenSocket(void*, curlsocktype, struct curl_sockaddr* address) {
  return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

std::set<int> OpenDescriptors() {
  std::set<int> fds;
  if (DIR* dir = ::opendir("/proc/self/fd")) {
    while (const dirent* entry = ::readdir(dir))
      if (entry->d_name[0] != '.') fds.insert(std::atoi(entry->d_name));
    ::closedir(dir);
  }
  return fds;
}

// libcurl makes the driver's wake-up socket pair without close-on-exec; a game
// started meanwhile must not inherit it. Any socket that appeared while the
// driver was made gets the flag (every descriptor of the launcher should have it).
void CloseOnExecSince(const std::set<int>& before) {
  for (const int fd : OpenDescriptors()) {
    struct stat info {};
    if (before.count(fd) != 0 || ::fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode)) continue;
    const int flags = ::fcntl(fd, F_GETFD);
    if (flags >= 0 && (flags & FD_CLOEXEC) == 0) ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
  }
}

}  // namespace

// The authorities a transfer trusts: the system's store, or the file and
// folder that OpenSSL's standard variables name, so that a project serving
// with a private authority can be trusted without touching the system.
void UseTrustedAuthorities(CURL* handle) {
  if (const char* file = std::getenv("SSL_CERT_FILE"); file && *file) curl_easy_setopt(handle, CURLOPT_CAINFO, file);
  if (const char* folder = std::getenv("SSL_CERT_DIR"); folder && *folder)
    curl_easy_setopt(handle, CURLOPT_CAPATH, folder);
}

void EnsureCurlReady() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw std::runtime_error("libcurl did not start");
  });
}

TransferRunner::TransferRunner() {
  EnsureCurlReady();
  const std::set<int> before = OpenDescriptors();
  multi_ = curl_multi_init();
  if (!multi_) throw std::runtime_error("libcurl could not make a transfer driver");
  CloseOnExecSince(before);
}

TransferRunner::~TransferRunner() { curl_multi_cleanup(multi_); }

CURLcode TransferRunner::Run(CURL* handle, std::chrono::milliseconds inactivity, const BodySink& sink) {
  Watch watch{inactivity, &sink, handle};
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, &watch);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &watch);
  curl_easy_setopt(handle, CURLOPT_PREREQFUNCTION, OnPrerequest);
  curl_easy_setopt(handle, CURLOPT_PREREQDATA, &watch);
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &watch);
  curl_easy_setopt(handle, CURLOPT_OPENSOCKETFUNCTION, OpenSocket);
  UseTrustedAuthorities(handle);

  if (curl_multi_add_handle(multi_, handle) != CURLM_OK) return CURLE_FAILED_INIT;
  CURLcode result = CURLE_FAILED_INIT;
  int running = 1;
  while (running > 0) {
    if (curl_multi_perform(multi_, &running) != CURLM_OK) break;
    if (running > 0 && curl_multi_poll(multi_, nullptr, 0, static_cast<int>(kPollInterval.count()), nullptr) != CURLM_OK)
      break;
  }
  int queued = 0;
  while (const CURLMsg* message = curl_multi_info_read(multi_, &queued))
    if (message->msg == CURLMSG_DONE && message->easy_handle == handle) result = message->data.result;
  curl_multi_remove_handle(multi_, handle);
  return watch.timedOut ? CURLE_OPERATION_TIMEDOUT : result;
}

}  // namespace brv::platform
