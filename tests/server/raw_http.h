#pragma once
// A bare HTTP/1.1 client over one TCP connection to a loopback port, for the
// load test: requests built once and sent as they are, replies read by their
// Content-Length, every wait bounded.
#include <chrono>
#include <string>

namespace brv::test {

struct RawReply {
  int status = 0;  // 0: no complete reply
  std::string body;
  bool closing = false;  // the server said it closes the connection after it
};

class RawConnection {
 public:
  // Connects to 127.0.0.1:port from source (a loopback address; empty: any).
  // Every later read or write gives up after timeout. Throws
  // std::runtime_error when it cannot connect.
  RawConnection(int port, const std::string& source = "",
                std::chrono::milliseconds timeout = std::chrono::milliseconds(10'000));
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool Send(const std::string& bytes);
  // Sends request and reads one reply.
  RawReply Exchange(const std::string& request);
  // True when the server has closed the connection: waits at most timeout
  // for its end, dropping whatever it sends before.
  bool ClosedByServer(std::chrono::milliseconds timeout);
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
  std::string pending_;  // bytes read past the last reply
};

std::string GetRequest(const std::string& path);
std::string FormPostRequest(const std::string& path, const std::string& body);

}  // namespace brv::test
