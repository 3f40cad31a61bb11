#include "platform/http_client.h"

#include <winsock2.h>
#include <windows.h>
#include <winhttp.h>

#include <optional>

#include "platform/windows/internet_handle.h"
#include "platform/windows/session_proxy.h"
#include "platform/windows/wide_text.h"

namespace brv::platform {
namespace {

using windows::InternetHandle;
using windows::SessionProxy;

struct Target {
  std::wstring url;
  bool secure = false;
  std::wstring host;
  INTERNET_PORT port = 0;
  std::wstring path;  // path and query
};

std::optional<Target> TargetOf(const std::string& url) {
  const std::wstring wide = windows::Wide(url);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = parts.dwSchemeLength = 1;
  if (!WinHttpCrackUrl(wide.c_str(), static_cast<DWORD>(wide.size()), 0, &parts)) return std::nullopt;
  if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) return std::nullopt;
  Target target;
  target.url = wide;
  target.secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
  target.host.assign(parts.lpszHostName, parts.dwHostNameLength);
  target.port = parts.nPort;
  target.path.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
  target.path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (target.path.empty()) target.path = L"/";
  if (target.host.empty()) return std::nullopt;
  return target;
}

DWORD Milliseconds(std::chrono::milliseconds value) {
  return value.count() <= 0 ? 0 : static_cast<DWORD>(value.count());
}

HttpOutcome OutcomeOfError(DWORD error) {
  // Wine reports a lapsed receive limit as the socket's own time-out.
  return error == ERROR_WINHTTP_TIMEOUT || error == WSAETIMEDOUT ? HttpOutcome::kTimedOut : HttpOutcome::kFailed;
}

bool IsSuccess(long status) { return status >= 200 && status <= 299; }

long StatusOf(HINTERNET request) {
  DWORD status = 0;
  DWORD size = sizeof status;
  if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX,
                           &status, &size, WINHTTP_NO_HEADER_INDEX))
    return 0;
  return static_cast<long>(status);
}

// The announced body length; -1 when there is none (chunked, or closing).
std::int64_t ContentLengthOf(HINTERNET request) {
  wchar_t text[32] = {};
  DWORD size = sizeof text;
  if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_CONTENT_LENGTH, WINHTTP_HEADER_NAME_BY_INDEX, text, &size,
                           WINHTTP_NO_HEADER_INDEX))
    return -1;
  std::int64_t length = 0;
  const std::size_t digits = size / sizeof(wchar_t);
  if (digits == 0) return -1;
  for (std::size_t i = 0; i < digits; ++i) {
    if (text[i] < L'0' || text[i] > L'9' || length > (INT64_MAX - 9) / 10) return -1;
    length = length * 10 + (text[i] - L'0');
  }
  return length;
}

std::wstring HeaderLines(const HttpRequest& request) {
  std::wstring lines;
  auto add = [&lines](const std::string& name, const std::string& value) {
    lines += windows::Wide(name) + L": " + windows::Wide(value) + L"\r\n";
  };
  if (request.post && !request.contentType.empty()) add("Content-Type", request.contentType);
  if (!request.userAgent.empty()) add("User-Agent", request.userAgent);
  for (const auto& [name, value] : request.headers) add(name, value);
  return lines;
}

// TLS 1.2 and 1.3, asked for by name: unasked, the WinHTTP of Windows 7
// offers TLS 1.0 alone, which a service that wants 1.2 refuses. A system that
// knows no TLS 1.3 refuses the pair; it gets 1.2 alone.
void AskForTls12And13(HINTERNET session) {
  DWORD protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2 | WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3;
  if (WinHttpSetOption(session, WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols, sizeof protocols)) return;
  protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2;
  WinHttpSetOption(session, WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols, sizeof protocols);
}

// A session that reaches its servers the given way, with no agent name of
// its own (a request names one itself when it has one); null when none opens.
HINTERNET OpenSession(const SessionProxy& proxy) {
  const bool named = proxy.access == WINHTTP_ACCESS_TYPE_NAMED_PROXY;
  HINTERNET session = WinHttpOpen(nullptr, proxy.access, named ? proxy.proxy.c_str() : WINHTTP_NO_PROXY_NAME,
                                  named && !proxy.bypass.empty() ? proxy.bypass.c_str() : WINHTTP_NO_PROXY_BYPASS, 0);
  if (session != nullptr) AskForTls12And13(session);
  return session;
}

}  // namespace

struct HttpClient::Impl {
  // One session keeps its connections between requests (the system's pool).
  // A session has one way of reaching servers, so another target that needs
  // another way (a loopback host among others) gets a session of its own.
  InternetHandle session;
  SessionProxy sessionProxy;
  InternetHandle connection;
  std::wstring connectedHost;
  INTERNET_PORT connectedPort = 0;

  HINTERNET Connect(const Target& target) {
    if (connection.get() != nullptr && connectedHost == target.host && connectedPort == target.port)
      return connection.get();
    connection.reset();
    SessionProxy proxy = windows::ProxyFor(target.url, target.host);
    if (session.get() == nullptr || proxy != sessionProxy) {
      session.reset(OpenSession(proxy));
      if (session.get() == nullptr && proxy.access == WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY) {
        proxy = windows::UserSettingsProxy(target.url);  // a system that has no automatic proxy after all
        session.reset(OpenSession(proxy));
      }
      sessionProxy = proxy;
      if (session.get() == nullptr) return nullptr;
    }
    connection.reset(WinHttpConnect(session.get(), target.host.c_str(), target.port, 0));
    connectedHost = target.host;
    connectedPort = target.port;
    return connection.get();
  }
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() = default;

void HttpClient::Disconnect() {
  impl_->connection.reset();
  impl_->session.reset();
}

HttpResult HttpClient::Perform(const HttpRequest& request, const HttpReceiver& receiver) {
  const auto target = TargetOf(request.url);
  if (!target) return {};
  HINTERNET connection = impl_->Connect(*target);
  if (connection == nullptr) return {};
  InternetHandle handle(WinHttpOpenRequest(connection, request.post ? L"POST" : L"GET", target->path.c_str(), nullptr,
                                           WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                           target->secure ? WINHTTP_FLAG_SECURE : 0));
  if (handle.get() == nullptr) return {};
  // A redirect is an answer like any other; no cookies, no credentials.
  DWORD redirects = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
  WinHttpSetOption(handle.get(), WINHTTP_OPTION_REDIRECT_POLICY, &redirects, sizeof redirects);
  DWORD disabled = WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_AUTHENTICATION;
  WinHttpSetOption(handle.get(), WINHTTP_OPTION_DISABLE_FEATURE, &disabled, sizeof disabled);
  DWORD autoLogon = WINHTTP_AUTOLOGON_SECURITY_LEVEL_HIGH;
  WinHttpSetOption(handle.get(), WINHTTP_OPTION_AUTOLOGON_POLICY, &autoLogon, sizeof autoLogon);
  // The receive limit applies to each wait for the answer and for each piece
  // of the body: the inactivity limit. The connection keeps the system's own
  // limit unless one is given.
  const DWORD inactivity = Milliseconds(request.inactivity);
  const int connect = request.connectTimeout.count() > 0 ? static_cast<int>(Milliseconds(request.connectTimeout)) : 60000;
  WinHttpSetTimeouts(handle.get(), 0, connect, static_cast<int>(inactivity), static_cast<int>(inactivity));
  DWORD responseWait = inactivity;  // the wait for the answer's head, which Wine keeps apart
  WinHttpSetOption(handle.get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &responseWait, sizeof responseWait);

  const std::wstring headers = HeaderLines(request);
  HttpResult result;
  const DWORD bodySize = static_cast<DWORD>(request.postBody.size());
  if (!WinHttpSendRequest(handle.get(), headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                          static_cast<DWORD>(-1L),
                          request.post ? const_cast<char*>(request.postBody.data()) : WINHTTP_NO_REQUEST_DATA,
                          request.post ? bodySize : 0, request.post ? bodySize : 0, 0) ||
      !WinHttpReceiveResponse(handle.get(), nullptr)) {
    result.outcome = OutcomeOfError(GetLastError());
    return result;
  }
  result.status = StatusOf(handle.get());
  if (!IsSuccess(result.status)) {
    result.outcome = result.status == 0 ? HttpOutcome::kFailed : HttpOutcome::kStatus;
    return result;
  }
  const std::int64_t length = ContentLengthOf(handle.get());
  if (receiver.begin && !receiver.begin(length)) {
    result.outcome = HttpOutcome::kAborted;
    return result;
  }
  std::int64_t received = 0;
  std::string buffer(128 * 1024, '\0');
  for (;;) {
    DWORD got = 0;
    if (!WinHttpReadData(handle.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got)) {
      result.outcome = OutcomeOfError(GetLastError());
      return result;
    }
    if (got == 0) break;
    received += got;
    if (receiver.body && !receiver.body(std::string_view(buffer.data(), got))) {
      result.outcome = HttpOutcome::kAborted;
      return result;
    }
  }
  // A body that ended before its announced length was cut off.
  result.outcome = length >= 0 && received != length ? HttpOutcome::kFailed : HttpOutcome::kComplete;
  return result;
}

}  // namespace brv::platform
