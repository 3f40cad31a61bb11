#include "server/guarded_server.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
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

}  // namespace

GuardedServer::GuardedServer(ConnectionLimits limits, TransportMaker transport)
    : limits_(limits), transport_(std::move(transport)) {
  const std::size_t workers = limits_.workers;
  new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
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
    if (!stream.Broken()) transport->Finish();
  }
  shutdown(sock, SHUT_RDWR);
  close(sock);
  return served;
}

}  // namespace brv::service
