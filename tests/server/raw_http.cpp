/*
 * Sends ready-made request bytes over one blocking loopback socket and cuts the replies out of the
 * byte stream. The constructor connects; Exchange then sends a request, reads until a blank line
 * ends the head, and reads on until the body has the length the head names. Surplus bytes stay in
 * pending_, where the next Exchange begins its search. ClosedByServer reads the same socket but
 * throws the bytes away, so it belongs after the last reply a test wants.
 */
#include "tests/server/raw_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace brv::test {
namespace {

sockaddr_in Loopback(const std::string& address, int port) {
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_port = htons(static_cast<std::uint16_t>(port));
  inet_pton(AF_INET, address.c_str(), &where.sin_addr);
  return where;
}

// 18 is the length of the searched text, line break and trailing space included, so atoi starts at
// the first digit. A head without the field counts as having an empty body.
int ContentLength(const std::string& head) {
  const auto at = head.find("\r\nContent-Length: ");
  return at == std::string::npos ? 0 : std::atoi(head.c_str() + at + 18);
}

}  // namespace

RawConnection::RawConnection(int port, const std::string& source, std::chrono::milliseconds timeout) {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) throw std::runtime_error("no socket");
  // Splits milliseconds into whole seconds and microseconds: 1500 becomes 1 s and 500000 us.
  timeval limit{static_cast<time_t>(timeout.count() / 1000), static_cast<suseconds_t>(timeout.count() % 1000 * 1000)};
  setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  if (!source.empty()) {
    // Port 0 leaves the choice of source port to the system; only the address is fixed.
    const sockaddr_in from = Loopback(source, 0);
    if (bind(fd_, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0) {
      // The destructor does not run when a constructor throws, so the socket is closed here.
      close(fd_);
      throw std::runtime_error("cannot send from " + source);
    }
  }
  const sockaddr_in to = Loopback("127.0.0.1", port);
  if (connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
    close(fd_);
    throw std::runtime_error("cannot connect to port " + std::to_string(port));
  }
}

RawConnection::~RawConnection() { close(fd_); }

bool RawConnection::Send(const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a closed
    // connection into an error; SIGPIPE would end the whole test process.
    const ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

RawReply RawConnection::Exchange(const std::string& request) {
  RawReply reply;
  if (!Send(request)) return reply;
  std::string data = std::move(pending_);
  pending_.clear();
  char buffer[16384];
  std::size_t headEnd;
  while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
    const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) return reply;
    data.append(buffer, static_cast<std::size_t>(n));
  }
  // Keeps the line break after the last header, so that the search for "Connection: close" between
  // two line breaks also matches a final header.
  const std::string head = data.substr(0, headEnd + 2);
  // With headEnd 40 and a Content-Length of 5, the body starts at 44 and total is 49; bytes from
  // 49 on belong to the next reply.
  const std::size_t total = headEnd + 4 + static_cast<std::size_t>(ContentLength(head));
  while (data.size() < total) {
    const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) return reply;
    data.append(buffer, static_cast<std::size_t>(n));
  }
  if (head.rfind("HTTP/1.1 ", 0) == 0) reply.status = std::atoi(head.c_str() + 9);
  reply.closing = head.find("\r\nConnection: close\r\n") != std::string::npos;
  reply.body = data.substr(headEnd + 4, total - headEnd - 4);
  pending_ = data.substr(total);
  return reply;
}

bool RawConnection::ClosedByServer(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  char buffer[4096];
  for (;;) {
    // The time left is computed anew each round, so a server that keeps sending cannot stretch the
    // wait beyond timeout.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd entry{fd_, POLLIN, 0};
    if (poll(&entry, 1, static_cast<int>(left.count())) <= 0) return false;
    const ssize_t n = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    // 0 is an orderly end and ECONNRESET an abrupt one; both count as closed.
    if (n == 0 || (n < 0 && errno == ECONNRESET)) return true;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
  }
}

std::string GetRequest(const std::string& path) {
  return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

std::string FormPostRequest(const std::string& path, const std::string& body) {
  return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n" +
         "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

}  // namespace brv::test
