#pragma once
// Runs libcurl transfers on the calling thread with the read time-out as an
// inactivity limit: the transfer fails when no byte has moved for that long.
// libcurl's own low-speed limit averages over whole seconds and fires far too
// late, and its plain transfer loop looks at a stalled transfer only once a
// second, so the runner drives the transfer itself and looks every 50 ms.
#include <curl/curl.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace brv::platform {

// Receives the body bytes as they come; false aborts the transfer.
using BodySink = std::function<bool(std::string_view bytes)>;

// Makes libcurl ready for the whole program. Safe from any thread, any number
// of times.
void EnsureCurlReady();

// Sets what every request of the launcher has: the address, http and https
// only, no redirect followed, the proxy of the environment except for a
// loopback host, the peer's certificate and name checked, the connection
// time limit (0: libcurl's) and the User-Agent (empty: none).
void SetRequestBasics(CURL* handle, const std::string& url, std::chrono::milliseconds connectTimeout,
                      const std::string& userAgent);

class TransferRunner {
 public:
  // Throws std::runtime_error when libcurl cannot make its transfer driver.
  TransferRunner();
  ~TransferRunner();
  TransferRunner(const TransferRunner&) = delete;
  TransferRunner& operator=(const TransferRunner&) = delete;

  // Runs the prepared handle to its end. Until the connection is made,
  // libcurl's connection limits apply; from then on the transfer is aborted
  // when no byte (headers, body, upload) has moved for `inactivity`. Takes over
  // the handle's write, header, progress, pre-request and open-socket callbacks;
  // the body goes to sink. Sockets are opened close-on-exec. Gives libcurl's
  // result, CURLE_OPERATION_TIMEDOUT when the limit struck. An https peer must
  // show a certificate of an authority in the system's store, or in the file
  // or folder that SSL_CERT_FILE or SSL_CERT_DIR name. Connections are kept
  // in the runner between runs. The callbacks' data lives only during the run:
  // run the handle through a runner only, never with curl_easy_perform.
  CURLcode Run(CURL* handle, std::chrono::milliseconds inactivity, const BodySink& sink);

  // Several transfers at once, with the same promises for each. At most
  // `connections` connections are open (kept between transfers).
  void LimitConnections(long connections);
  // Starts the prepared handle (transfers start in the order they are added).
  // False when libcurl refuses it.
  bool Add(CURL* handle, std::chrono::milliseconds inactivity, BodySink sink);
  struct Finished {
    CURL* handle;
    CURLcode result;
  };
  // Moves the added transfers on, waiting at most one poll interval, and
  // gives those that ended (each removed from the runner).
  std::vector<Finished> Drive();
  // Transfers added and not yet given back by Drive.
  std::size_t Active() const;

  // What the runner keeps of one transfer under way (curl_transfer.cpp).
  struct Watch;

 private:
  CURLM* multi_ = nullptr;
  std::vector<std::unique_ptr<Watch>> watches_;
};

// Whether an HTTP status is a success (2xx).
inline bool IsSuccess(long status) { return status >= 200 && status <= 299; }

// The status of the handle's last answer; 0 when none came.
inline long StatusOf(CURL* handle) {
  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  return status;
}

}  // namespace brv::platform
