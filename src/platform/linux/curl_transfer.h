#pragma once
// Runs libcurl transfers on the calling thread with the read time-out as an
// inactivity limit: the transfer fails when no byte has moved for that long.
// libcurl's own low-speed limit averages over whole seconds and fires far too
// late, and its plain transfer loop looks at a stalled transfer only once a
// second, so the runner drives the transfer itself and looks every 50 ms.
#include <curl/curl.h>

#include <chrono>
#include <functional>
#include <string_view>

namespace brv::platform {

// Receives the body bytes as they come; false aborts the transfer.
using BodySink = std::function<bool(std::string_view bytes)>;

// Makes libcurl ready for the whole program. Safe from any thread, any number
// of times.
void EnsureCurlReady();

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

 private:
  CURLM* multi_ = nullptr;
};

}  // namespace brv::platform
