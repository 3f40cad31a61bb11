#pragma once
// HTTP(S) requests for the service requests and the download client, with
// the same promises on every platform (libcurl on Linux, WinHTTP on Windows):
// - only http and https addresses; an https peer must show a certificate of
//   an authority the system trusts (on Linux also the file or folder that
//   SSL_CERT_FILE or SSL_CERT_DIR name), and its name must match;
// - through the proxy that the user's settings name for the address (Linux:
//   the http_proxy, https_proxy, all_proxy and no_proxy environment, as
//   libcurl reads it; Windows: the user's proxy settings), except that a
//   loopback host (IsLoopbackHost) is always reached directly;
// - https on Windows asks for TLS 1.2 and 1.3 alone (1.2 alone where the
//   system knows no 1.3), so that Windows 7 does not stay at its TLS 1.0;
// - no credentials, no cookies kept;
// - a redirect is never followed: it is an answer like any other, and only a
//   2xx status is success;
// - the read time-out is an inactivity limit: once the connection is made,
//   the request fails when no byte has moved for that long;
// - the body is handed to the receiver as it comes and is not held here.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brv::platform {

struct HttpRequest {
  std::string url;
  bool post = false;       // false: a GET; true: a POST of postBody as contentType
  std::string postBody;
  std::string contentType;
  std::vector<std::pair<std::string, std::string>> headers;  // name, value; sent as given
  std::string userAgent;                                    // empty: none sent
  std::chrono::milliseconds connectTimeout{0};              // 0: the system's default
  std::chrono::milliseconds inactivity{15000};              // see above
};

// Receives one successful answer on the calling thread.
struct HttpReceiver {
  // The body of a 2xx answer starts; length is its announced size, or -1
  // when the server did not announce one. Called once, before any Body, also
  // for an empty body. False aborts the request.
  std::function<bool(std::int64_t length)> begin;
  // The next bytes of the body. False aborts the request.
  std::function<bool(std::string_view bytes)> body;
};

enum class HttpOutcome {
  kComplete,   // a 2xx answer, the whole body handed over
  kStatus,     // an answer with another status (the receiver saw nothing)
  kTimedOut,   // no byte moved for the inactivity limit
  kAborted,    // the receiver said stop
  kFailed,     // no connection, a bad address, a broken or cut-off answer, a refused certificate
};

struct HttpResult {
  HttpOutcome outcome = HttpOutcome::kFailed;
  long status = 0;  // the answer's status when one arrived, else 0
  bool ok() const { return outcome == HttpOutcome::kComplete; }
};

// One client: requests run one at a time on the calling thread, and the
// connection of one request is kept for the next to the same server.
class HttpClient {
 public:
  // Never throws: a client that could not be made fails every request.
  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  HttpResult Perform(const HttpRequest& request, const HttpReceiver& receiver);

  // Drops the kept connection; the next request opens a new one.
  void Disconnect();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace brv::platform
