#include "platform/windows/winhttp_exchange.h"

#include <winsock2.h>

#include <optional>

#include "platform/windows/wide_text.h"

namespace brv::platform::windows {
namespace {

struct Target {
  std::wstring url;
  bool secure = false;
  std::wstring host;
  INTERNET_PORT port = 0;
  std::wstring path;  // path and query
};

std::optional<Target> TargetOf(const std::string& url) {
  const std::wstring wide = Wide(url);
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

// A header's value; empty when the answer has none.
std::wstring HeaderOf(HINTERNET request, DWORD which) {
  wchar_t text[128] = {};
  DWORD size = sizeof text;
  if (!WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, text, &size, WINHTTP_NO_HEADER_INDEX))
    return {};
  return std::wstring(text, size / sizeof(wchar_t));
}

// The decimal number that text is, -1 when it is none (or too big).
std::int64_t NumberOf(std::wstring_view text) {
  if (text.empty()) return -1;
  std::int64_t number = 0;
  for (const wchar_t c : text) {
    if (c < L'0' || c > L'9' || number > (INT64_MAX - 9) / 10) return -1;
    number = number * 10 + (c - L'0');
  }
  return number;
}

std::wstring HeaderLines(const HttpRequest& request) {
  std::wstring lines;
  auto add = [&lines](const std::string& name, const std::string& value) {
    lines += Wide(name) + L": " + Wide(value) + L"\r\n";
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

// One session keeps its connections between requests (the system's pool). A
// session has one way of reaching servers, so another target that needs
// another way (a loopback host among others) gets a session of its own.
HINTERNET WinHttpChannel::Connect(const std::wstring& url, const std::wstring& host, INTERNET_PORT port) {
  if (connection_.get() != nullptr && connectedHost_ == host && connectedPort_ == port) return connection_.get();
  connection_.reset();
  SessionProxy proxy = ProxyFor(url, host);
  if (session_.get() == nullptr || proxy != sessionProxy_) {
    session_.reset(OpenSession(proxy));
    if (session_.get() == nullptr && proxy.access == WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY) {
      proxy = UserSettingsProxy(url);  // a system that has no automatic proxy after all
      session_.reset(OpenSession(proxy));
    }
    sessionProxy_ = proxy;
    if (session_.get() == nullptr) return nullptr;
  }
  connection_.reset(WinHttpConnect(session_.get(), host.c_str(), port, 0));
  connectedHost_ = host;
  connectedPort_ = port;
  return connection_.get();
}

void WinHttpChannel::Reset() {
  connection_.reset();
  session_.reset();
}

std::int64_t RangeStartOf(std::wstring_view contentRange) {
  constexpr std::wstring_view kUnit = L"bytes ";
  if (contentRange.substr(0, kUnit.size()) != kUnit) return -1;
  contentRange.remove_prefix(kUnit.size());
  const std::size_t dash = contentRange.find(L'-');
  if (dash == std::wstring_view::npos) return -1;
  return NumberOf(contentRange.substr(0, dash));
}

HttpResult Exchange(WinHttpChannel& channel, const HttpRequest& request,
                    const std::function<bool(const AnswerHead&)>& head,
                    const std::function<bool(std::string_view)>& body) {
  const auto target = TargetOf(request.url);
  if (!target) return {};
  HINTERNET connection = channel.Connect(target->url, target->host, target->port);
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
  AnswerHead answer;
  answer.status = result.status;
  answer.length = NumberOf(HeaderOf(handle.get(), WINHTTP_QUERY_CONTENT_LENGTH));
  if (result.status == 206) answer.rangeStart = RangeStartOf(HeaderOf(handle.get(), WINHTTP_QUERY_CONTENT_RANGE));
  if (head && !head(answer)) {
    result.outcome = HttpOutcome::kAborted;
    return result;
  }
  std::int64_t received = 0;
  std::string& buffer = channel.buffer();
  for (;;) {
    DWORD got = 0;
    if (!WinHttpReadData(handle.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got)) {
      result.outcome = OutcomeOfError(GetLastError());
      return result;
    }
    if (got == 0) break;
    received += got;
    if (body && !body(std::string_view(buffer.data(), got))) {
      result.outcome = HttpOutcome::kAborted;
      return result;
    }
  }
  // A body that ended before its announced length was cut off.
  result.outcome = answer.length >= 0 && received != answer.length ? HttpOutcome::kFailed : HttpOutcome::kComplete;
  return result;
}

}  // namespace brv::platform::windows
