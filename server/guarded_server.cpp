#include "server/guarded_server.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>

#include "server/timed_stream.h"

namespace brv::service {
namespace {

void PrepareSocket(int socket) {
  fcntl(socket, F_SETFL, fcntl(socket, F_GETFL) | O_NONBLOCK);
  // A reply goes out in several writes (head, then body); with Nagle's
  // algorithm each write after the first waits for the client's delayed
  // acknowledgement, about 40 ms on a kept connection.
  const int on = 1;
  setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

bool DeclaresTooLargeBody(const httplib::Request& request, std::size_t largest) {
  const std::string declared = request.get_header_value("Content-Length");
  if (declared.empty()) return false;
  errno = 0;
  const unsigned long long length = std::strtoull(declared.c_str(), nullptr, 10);
  return errno == ERANGE || length > largest;
}

// A client still sending a body that was refused unread gets a reset instead
// of the reply when the socket closes with its bytes unread. So, once the
// reply is out, the rest is read and dropped, for a short time at most.
void DrainRefusedBody(int socket) {
  using Clock = std::chrono::steady_clock;
  constexpr auto kLongest = std::chrono::seconds(2);
  constexpr std::size_t kMostBytes = 8 * 1024 * 1024;
  shutdown(socket, SHUT_WR);
  const auto until = Clock::now() + kLongest;
  char buffer[16384];
  for (std::size_t dropped = 0; dropped < kMostBytes;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    pollfd wait{socket, POLLIN, 0};
    if (left <= 0 || poll(&wait, 1, static_cast<int>(left)) <= 0) break;
    const ssize_t got = recv(socket, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    dropped += static_cast<std::size_t>(got);
  }
}

}  // namespace

GuardedServer::GuardedServer(ConnectionLimits limits, TransportMaker transport)
    : limits_(limits), transport_(std::move(transport)) {
  const std::size_t workers = limits_.workers;
  new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
  // The library's default also sets SO_REUSEPORT, with which a second service
  // binds a port that one already listens on and the system then shares the
  // clients between them. Without it, a taken port is an error at start.
  set_socket_options([](socket_t socket) {
    const int on = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  });
}

void GuardedServer::WidenListenQueue(int length) {
  const socket_t listening = svr_sock_;
  if (listening != INVALID_SOCKET) ::listen(listening, length);
}

bool GuardedServer::process_and_close_socket(socket_t sock) {
  using Clock = TimedStream::Clock;
  const auto accepted = Clock::now();
  PrepareSocket(sock);
  bool served = false;
  {
    const std::unique_ptr<ConnectionTransport> transport = transport_(sock);
    TimedStream stream(sock, *transport, limits_, [this] { return Stopping(); });
    if (stream.Handshake(accepted + limits_.head)) {
      for (std::size_t count = 0; count < limits_.requestsPerConnection; ++count) {
        const bool first = count == 0;
        if (!stream.WaitForRequest(first ? accepted + limits_.head : Clock::now() + limits_.idle)) break;
        stream.StartHead(first ? accepted + limits_.head : Clock::now() + limits_.head);
        const bool last = count + 1 == limits_.requestsPerConnection;
        bool closed = false;
        served = process_request(stream, last, closed, [&](httplib::Request& request) {
          stream.StartBody(!DeclaresTooLargeBody(request, payload_max_length_));
        });
        if (!served || closed || stream.Broken()) break;
      }
    }
    if (!stream.Broken() || stream.OnlyBodyRefused()) transport->Finish();
    if (stream.OnlyBodyRefused()) DrainRefusedBody(sock);
  }
  shutdown(sock, SHUT_RDWR);
  close(sock);
  return served;
}

}  // namespace brv::service
