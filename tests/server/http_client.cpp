/*
 * Makes test requests in two ways and hands back whatever came in. HttpGet and HttpPostForm share
 * Perform, which builds a new libcurl handle for each call, so no connection or setting carries
 * over; two callbacks fill the HttpReply while the transfer runs. RawExchange skips libcurl and
 * moves bytes over a plain loopback socket, and RawStatus picks the code out of the text it
 * returns. A failed libcurl transfer is reported in the reply, but a failed handle, socket or
 * connect throws.
 */
#include "tests/server/http_client.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace brv::test {
namespace {

struct Sink {
  HttpReply* reply;
  bool keep;
};

// libcurl may call this several times for one body. Returning anything but the number of bytes
// offered would abort the transfer, so the full count goes back even when the bytes are dropped.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* target) {
  auto* sink = static_cast<Sink*>(target);
  if (sink->keep) sink->reply->body.append(data, size * count);
  sink->reply->received += size * count;
  return size * count;
}

// libcurl passes one header line per call without a terminating null, hence the copy by length.
// "Content-Length: 42\r\n" leaves "42"; a later matching line replaces an earlier one.
std::size_t CollectHeader(char* data, std::size_t size, std::size_t count, void* target) {
  const std::string line(data, size * count);
  const std::string name = "content-length:";
  if (line.size() > name.size() && strncasecmp(line.c_str(), name.c_str(), name.size()) == 0) {
    std::string value = line.substr(name.size());
    value.erase(0, value.find_first_not_of(' '));
    // With only the line end left, find_last_not_of gives npos, npos + 1 wraps to 0 and the value
    // becomes empty.
    value.erase(value.find_last_not_of("\r\n ") + 1);
    *static_cast<std::string*>(target) = value;
  }
  return size * count;
}

HttpReply Perform(const std::string& url, const std::string* formBody, const HttpOptions& options) {
  CURL* curl = curl_easy_init();
  if (!curl) throw std::runtime_error("curl_easy_init failed");
  HttpReply reply;
  Sink sink{&reply, options.keepBody};
  // The "host!" prefix makes libcurl read the value as an address, not as an interface name.
  if (!options.sourceAddress.empty()) curl_easy_setopt(curl, CURLOPT_INTERFACE, ("host!" + options.sourceAddress).c_str());
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // Keeps "/../" and "/./" in the path, which libcurl would otherwise resolve before sending.
  curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, CollectHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reply.contentLength);
  if (!options.caFile.empty()) {
    curl_easy_setopt(curl, CURLOPT_CAINFO, options.caFile.c_str());
    // Drops the default certificate directory, so that only caFile counts.
    curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
  }
  curl_slist* headers = nullptr;
  for (const std::string& header : options.headers) headers = curl_slist_append(headers, header.c_str());
  if (formBody) headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  if (formBody) {
    // libcurl does not copy these bytes, so formBody must outlive the transfer; the explicit size
    // lets null bytes through.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, formBody->data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(formBody->size()));
  }
  const CURLcode result = curl_easy_perform(curl);
  reply.transferError = result;
  if (result == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return reply;
}

}  // namespace

HttpReply HttpGet(const std::string& url, const HttpOptions& options) { return Perform(url, nullptr, options); }

HttpReply HttpPostForm(const std::string& url, const std::string& body, const HttpOptions& options) {
  return Perform(url, &body, options);
}

std::string RawExchange(int port, const std::string& request, std::chrono::milliseconds timeout) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    throw std::runtime_error("connect failed");
  }
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::size_t sent = 0;
  std::string answer;
  bool reading = true;
  while (reading && std::chrono::steady_clock::now() < deadline) {
    // POLLOUT is asked for only while bytes remain to be sent: an idle socket is nearly always
    // writable, and poll would return at once in a busy loop.
    pollfd wait{fd, static_cast<short>(POLLIN | (sent < request.size() ? POLLOUT : 0)), 0};
    if (poll(&wait, 1, 100) <= 0) continue;
    if (wait.revents & POLLIN) {
      char buffer[65536];
      const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
      if (got <= 0) reading = false;
      else answer.append(buffer, static_cast<std::size_t>(got));
    }
    if ((wait.revents & POLLOUT) && sent < request.size()) {
      const ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) sent = request.size();  // the server stopped reading; collect its answer
      else sent += static_cast<std::size_t>(n);
    }
    if (wait.revents & (POLLERR | POLLHUP)) reading = false;
  }
  close(fd);
  return answer;
}

int RawStatus(const std::string& answer) {
  // In "HTTP/1.1 404" the code takes positions 9 to 11, so 12 characters are the least that can
  // hold it.
  if (answer.rfind("HTTP/1.", 0) != 0 || answer.size() < 12) return 0;
  return std::atoi(answer.substr(9, 3).c_str());
}

}  // namespace brv::test
