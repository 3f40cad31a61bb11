#pragma once
// One WinHTTP request and answer, as the Windows HttpClient and the Windows
// TransferList both make them, with the promises of http_client.h: only http
// and https, the proxy the user's settings name (loopback directly), TLS 1.2
// and 1.3 asked for by name, no cookies, no credentials, no redirect
// followed, only 2xx is success, the receive limit as an inactivity limit.
#include <windows.h>
#include <winhttp.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/http_client.h"
#include "platform/windows/internet_handle.h"
#include "platform/windows/session_proxy.h"

namespace brv::platform::windows {

// A session and its kept connection to the last server reached. One request
// at a time; a channel may pass from thread to thread between requests.
class WinHttpChannel {
 public:
  // The connection to host:port of url (the one kept when it is the same
  // server), or null when none can be made.
  HINTERNET Connect(const std::wstring& url, const std::wstring& host, INTERNET_PORT port);
  // Drops the kept connection and its session.
  void Reset();

  // Where the body's pieces are read into, kept for the channel's requests.
  std::string& buffer() { return buffer_; }

 private:
  std::string buffer_ = std::string(128 * 1024, '\0');
  InternetHandle session_;
  SessionProxy sessionProxy_;
  InternetHandle connection_;
  std::wstring connectedHost_;
  INTERNET_PORT connectedPort_ = 0;
};

// The head of a 2xx answer.
struct AnswerHead {
  long status = 0;
  std::int64_t length = -1;      // Content-Length, -1 when none
  std::int64_t rangeStart = -1;  // the first byte that a 206's Content-Range names, -1 otherwise
};

// Sends request over channel. On a 2xx answer calls head once, then body for
// each piece as it comes; false from either aborts (kAborted). Another status
// reaches neither (kStatus). A body shorter than its announced length is cut
// off (kFailed).
HttpResult Exchange(WinHttpChannel& channel, const HttpRequest& request,
                    const std::function<bool(const AnswerHead&)>& head,
                    const std::function<bool(std::string_view)>& body);

// The first byte of a Content-Range value "bytes FIRST-LAST/SIZE"; -1 when it
// is not of that form.
std::int64_t RangeStartOf(std::wstring_view contentRange);

}  // namespace brv::platform::windows
