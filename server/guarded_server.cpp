#include "server/guarded_server.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>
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

// One accepted connection: its transport, its stream and how many requests
// it has served, kept between the waits.
class GuardedServer::Connection final : public DispatchedConnection {
 public:
  Connection(GuardedServer& server, int socket)
      : server_(server),
        socket_(socket),
        accepted_(Clock::now()),
        transport_(server.transport_(socket)),
        stream_(socket, *transport_, server.limits_, [&server] { return server.Stopping(); }) {}

  ~Connection() override {
    if (!stream_.Broken() || stream_.OnlyBodyRefused()) transport_->Finish();
    if (stream_.OnlyBodyRefused()) DrainRefusedBody(socket_);
    shutdown(socket_, SHUT_RDWR);
    close(socket_);
  }

  int Socket() const override { return socket_; }
  Clock::time_point FirstDeadline() const { return accepted_ + server_.limits_.head; }

  std::optional<Clock::time_point> Serve() override {
    const ConnectionLimits& limits = server_.limits_;
    if (!handshaken_) {
      if (!stream_.Handshake(FirstDeadline())) return std::nullopt;
      handshaken_ = true;
      // A TLS client sends its request after the handshake, in its own time.
      if (!stream_.RequestArrived()) return FirstDeadline();
    }
    for (;;) {
      stream_.StartHead(served_ == 0 ? FirstDeadline() : Clock::now() + limits.head);
      const bool last = served_ + 1 == limits.requestsPerConnection;
      bool closed = false;
      const bool answered = server_.process_request(stream_, last, closed, [&](httplib::Request& request) {
        stream_.StartBody(!DeclaresTooLargeBody(request, server_.payload_max_length_));
      });
      ++served_;
      if (!answered || closed || last || stream_.Broken()) return std::nullopt;
      if (!stream_.RequestArrived()) {
        stream_.Idle();
        return Clock::now() + limits.idle;
      }
    }
  }

 private:
  GuardedServer& server_;
  int socket_;
  Clock::time_point accepted_;
  std::unique_ptr<ConnectionTransport> transport_;
  TimedStream stream_;
  bool handshaken_ = false;
  std::size_t served_ = 0;
};

// httplib's queue for the accepted connections while the server listens:
// each is handed to the dispatcher at once, on the accepting thread.
class GuardedServer::Listening final : public httplib::TaskQueue {
 public:
  explicit Listening(GuardedServer& server)
      : server_(server), dispatcher_(server.limits_.workers, MostOpenConnections(server.limits_)) {
    server_.dispatcher_ = &dispatcher_;
  }
  void enqueue(std::function<void()> handOver) override { handOver(); }
  void shutdown() override {
    server_.dispatcher_ = nullptr;
    dispatcher_.Stop();
  }

 private:
  GuardedServer& server_;
  ConnectionDispatcher dispatcher_;
};

std::size_t MostOpenConnections(const ConnectionLimits& limits) {
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) != 0) return limits.open;
  if (files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    getrlimit(RLIMIT_NOFILE, &files);
  }
  // Each worker may hold a file it serves and a database connection.
  const rlim_t reserve = 2 * limits.workers + 64;
  const rlim_t left = files.rlim_cur > reserve ? files.rlim_cur - reserve : 1;
  return static_cast<std::size_t>(std::min<rlim_t>(left, limits.open));
}

GuardedServer::GuardedServer(ConnectionLimits limits, TransportMaker transport)
    : limits_(limits), transport_(std::move(transport)) {
  new_task_queue = [this] { return new Listening(*this); };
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
  PrepareSocket(sock);
  auto connection = std::make_unique<Connection>(*this, sock);
  const auto deadline = connection->FirstDeadline();
  if (ConnectionDispatcher* dispatcher = dispatcher_) dispatcher->Add(std::move(connection), deadline);
  return true;
}

}  // namespace brv::service
