#pragma once
// HTTP and HTTPS from the test's side: libcurl for well-formed requests, a
// raw socket for requests no ordinary client would send.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace brv::test {

struct HttpReply {
  long status = 0;  // 0: no answer
  std::string body;
  std::uint64_t received = 0;  // body bytes, also when they were not kept
  std::string contentLength;   // the header's value, empty when absent
  int transferError = 0;       // libcurl's result (CURLcode); 0: the exchange completed
};

struct HttpOptions {
  std::string sourceAddress;  // the local address to send from (e.g. "127.0.0.2"); empty: any
  bool keepBody = true;       // false: count the body's bytes only
  // https: the one certificate authority trusted (PEM file); empty: the
  // system's store, as the launcher uses it.
  std::string caFile;
  std::vector<std::string> headers;  // extra request headers, "Name: value"
};

HttpReply HttpGet(const std::string& url, const HttpOptions& options = {});
// Posts body as "application/x-www-form-urlencoded", byte for byte.
HttpReply HttpPostForm(const std::string& url, const std::string& body, const HttpOptions& options = {});

// Sends request to 127.0.0.1:port as it is and gives all that comes back
// until the server closes the connection or timeout passes.
std::string RawExchange(int port, const std::string& request,
                        std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
// The status code of a raw HTTP answer; 0 when there is none.
int RawStatus(const std::string& answer);

}  // namespace brv::test
