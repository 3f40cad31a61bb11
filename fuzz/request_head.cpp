// The service's reading of requests over its own connection handling
// (GuardedServer, TimedStream and the plain transport) on loopback: whatever
// bytes a client sends before it ends its side, what comes back is nothing
// or replies that each start as an HTTP reply, no more of them than one
// connection may carry, and the connection ends at once instead of waiting
// for bytes that cannot come. The head and body limits are small, so that
// inputs of a few kilobytes reach them.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "server/connection_limits.h"
#include "server/connection_transport.h"
#include "server/guarded_server.h"

namespace {

using namespace std::chrono_literals;
using brv::service::ConnectionLimits;

constexpr std::size_t kRequestsPerConnection = 3;
constexpr auto kEndWithin = 5s;  // well above every limit below

ConnectionLimits SmallLimits() {
  ConnectionLimits limits;
  limits.head = 2s;
  limits.body = 2s;
  limits.idle = 1s;
  limits.write = 2s;
  limits.headBytes = 1024;
  limits.requestsPerConnection = kRequestsPerConnection;
  limits.workers = 4;
  return limits;
}

// The server, listening on a free loopback port for the program's life.
int ServerPort() {
  static const int port = [] {
    auto* server = new brv::service::GuardedServer(SmallLimits(), brv::service::PlainTransport);
    server->set_payload_max_length(1024);
    server->Get("/", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("ok", "text/plain");
    });
    server->Post("/", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("posted", "text/plain");
    });
    const int bound = server->bind_to_any_port("127.0.0.1");
    BRV_FUZZ_CHECK(bound > 0);
    std::thread([server] { server->listen_after_bind(); }).detach();
    while (!server->is_running()) std::this_thread::sleep_for(1ms);
    return bound;
  }();
  return port;
}

using Clock = std::chrono::steady_clock;

// Waits until the socket is ready for events, on through libFuzzer's timer
// signal; false when until comes first.
bool WaitFor(int socket, short events, Clock::time_point until) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    if (left.count() <= 0) return false;
    pollfd wait{socket, events, 0};
    const int ready = poll(&wait, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    return ready > 0;
  }
}

int Connect(int port) {
  const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  BRV_FUZZ_CHECK(socket >= 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // A connect that has to wait (on a loaded machine the server accepts
    // late) may be cut short by libFuzzer's timer signal (EINTR): the
    // connection goes on being made, and is made once the socket may be
    // written.
    BRV_FUZZ_CHECK(errno == EINTR);
    BRV_FUZZ_CHECK(WaitFor(socket, POLLOUT, Clock::now() + kEndWithin));
    int error = 0;
    socklen_t length = sizeof error;
    BRV_FUZZ_CHECK(getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0);
  }
  return socket;
}

// Sends what it can; the server may close early, refusing the rest. (The
// waits here may be cut short by libFuzzer's timer signal: EINTR.)
void SendAll(int socket, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
}

// Everything the server sends until it closes; false when it keeps the
// connection open longer than kEndWithin.
bool ReadUntilClosed(int socket, std::string& reply) {
  const auto until = Clock::now() + kEndWithin;
  char buffer[4096];
  for (;;) {
    if (!WaitFor(socket, POLLIN, until)) return false;
    const ssize_t got = recv(socket, buffer, sizeof buffer, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return true;  // closed, or reset while bytes were still coming
    reply.append(buffer, static_cast<std::size_t>(got));
  }
}

std::size_t Count(const std::string& text, std::string_view what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int socket = Connect(ServerPort());
  SendAll(socket, brv::fuzz::AsText(data, size));
  shutdown(socket, SHUT_WR);
  std::string reply;
  const bool closed = ReadUntilClosed(socket, reply);
  close(socket);
  BRV_FUZZ_CHECK(closed);
  BRV_FUZZ_CHECK(reply.empty() || reply.rfind("HTTP/1.1 ", 0) == 0);
  // An interim "100 Continue" goes before the reply of a request that asks for it.
  BRV_FUZZ_CHECK(Count(reply, "HTTP/1.1 ") - Count(reply, "HTTP/1.1 100 ") <= kRequestsPerConnection);
  return 0;
}
