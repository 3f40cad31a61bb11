#pragma once
// A forward HTTP proxy on 127.0.0.1 that writes down what it is asked for
// and passes it on, for the tests of the launcher behind a proxy, on Linux
// and under Wine. An absolute-form request ("GET http://host:port/path
// HTTP/1.1") goes on to the server its host stands for, with "Connection:
// close", and the answer comes back as it is; a CONNECT opens a tunnel to
// that server. Every host stands for a server of this machine: Route names
// the loopback port of a host name, and a request for any other host is
// answered 502, so that nothing leaves the machine.
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_socket.h"

namespace brv::test {

class RecordingProxy {
 public:
  // Listens on a free port and starts serving.
  RecordingProxy();
  // Stops: ends every connection and joins every thread.
  ~RecordingProxy();
  RecordingProxy(const RecordingProxy&) = delete;
  RecordingProxy& operator=(const RecordingProxy&) = delete;

  int port() const { return server_.port(); }
  // "127.0.0.1:PORT", as proxy settings name a proxy.
  std::string address() const;

  // Requests for host (any case), whatever port they name, go to 127.0.0.1:port.
  void Route(const std::string& host, int port);

  // What the proxy was asked, in order: each request line's method and
  // target, "GET http://files.example.test/x" or
  // "CONNECT secure.example.test:443". An absolute address is written
  // without the default port of http (":80"), which clients name or not.
  std::vector<std::string> Asked() const;

 private:
  void Serve(Socket client);
  std::optional<int> RouteOf(const std::string& host) const;

  mutable std::mutex mutex_;
  std::map<std::string, int> routes_;
  std::vector<std::string> asked_;
  // Last, so that it starts serving once everything above is made.
  LoopbackServer server_{[this](Socket client, std::size_t) { Serve(client); }};
};

}  // namespace brv::test
