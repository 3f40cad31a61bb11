#include "tests/support/test_socket.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <thread>

namespace brv::test {

namespace {

// The few calls whose names or flags differ between the two socket APIs.
#ifdef _WIN32
using SocketLength = int;
constexpr int kSendFlags = 0;
constexpr Socket kNoSocket = static_cast<Socket>(INVALID_SOCKET);
Socket NewSocket() { return static_cast<Socket>(::socket(AF_INET, SOCK_STREAM, 0)); }
Socket AcceptOne(Socket listener) {
  return static_cast<Socket>(::accept(static_cast<SOCKET>(listener), nullptr, nullptr));
}
bool Interrupted() { return false; }

// Winsock wants to be started once per program before any socket is made.
void StartSockets() {
  static const bool started = [] {
    WSADATA data;
    return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  if (!started) throw std::runtime_error("test server: no Winsock");
}
#else
using SocketLength = socklen_t;
constexpr int kSendFlags = MSG_NOSIGNAL;
constexpr Socket kNoSocket = -1;
Socket NewSocket() { return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0); }
Socket AcceptOne(Socket listener) { return ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC); }
bool Interrupted() { return errno == EINTR; }
void StartSockets() {}
#endif

sockaddr_in LoopbackAddress(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<unsigned short>(port));
  return address;
}

}  // namespace

Socket ListenOnLoopback(int& port) {
  StartSockets();
  const Socket listener = NewSocket();
  if (listener == kNoSocket) throw std::runtime_error("test server: no socket");
  sockaddr_in address = LoopbackAddress(0);
  SocketLength length = sizeof address;
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 64) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    CloseSocket(listener);
    throw std::runtime_error("test server: cannot listen");
  }
  port = ntohs(address.sin_port);
  return listener;
}

std::optional<Socket> ConnectToLoopback(int port) {
  StartSockets();
  const Socket socket = NewSocket();
  if (socket == kNoSocket) return std::nullopt;
  const sockaddr_in address = LoopbackAddress(port);
  if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    CloseSocket(socket);
    return std::nullopt;
  }
  return socket;
}

std::optional<Socket> AcceptWaiting(Socket listener) {
  if (WaitReadable(listener, kSocketPollMs) <= 0) return std::nullopt;
  const Socket socket = AcceptOne(listener);
  if (socket == kNoSocket) return std::nullopt;
  return socket;
}

void CloseSocket(Socket socket) {
#ifdef _WIN32
  ::closesocket(static_cast<SOCKET>(socket));
#else
  ::close(socket);
#endif
}

void ShutDownSocket(Socket socket) {
#ifdef _WIN32
  ::shutdown(static_cast<SOCKET>(socket), SD_BOTH);
#else
  ::shutdown(socket, SHUT_RDWR);
#endif
}

int WaitReadable(Socket socket, int timeoutMs) {
#ifdef _WIN32
  WSAPOLLFD p{static_cast<SOCKET>(socket), POLLIN, 0};
  return ::WSAPoll(&p, 1, timeoutMs);
#else
  pollfd p{socket, POLLIN, 0};
  return ::poll(&p, 1, timeoutMs);
#endif
}

bool Peer::ReadMore() {
  for (;;) {
    if (stopping_) return false;
    const int ready = WaitReadable(socket_, kSocketPollMs);
    if (ready < 0 && !Interrupted()) return false;
    if (ready <= 0) continue;
    char chunk[8192];
    const auto n = ::recv(socket_, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }
}

std::optional<std::string> Peer::Take(std::size_t n) {
  while (buffer_.size() < n)
    if (!ReadMore()) return std::nullopt;
  std::string taken = buffer_.substr(0, n);
  buffer_.erase(0, n);
  return taken;
}

std::optional<std::string> Peer::TakeHead() {
  std::size_t end;
  while ((end = buffer_.find("\r\n\r\n")) == std::string::npos)
    if (!ReadMore()) return std::nullopt;
  return Take(end + 4);
}

std::string Peer::TakeBuffered() {
  std::string taken;
  taken.swap(buffer_);
  return taken;
}

bool Peer::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    if (stopping_) return false;
    const auto n = ::send(socket_, bytes.data(), static_cast<int>(bytes.size()), kSendFlags);
    if (n < 0) {
      if (Interrupted()) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void Peer::Hold() {
  while (ReadMore()) buffer_.clear();
}

bool Peer::Sleep(std::chrono::milliseconds delay) {
  const auto until = std::chrono::steady_clock::now() + delay;
  while (std::chrono::steady_clock::now() < until) {
    if (stopping_) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min<long>(kSocketPollMs, delay.count())));
  }
  return true;
}

LoopbackServer::LoopbackServer(Serve serve)
    : serve_(std::move(serve)), listener_(ListenOnLoopback(port_)), acceptor_([this] { AcceptLoop(); }) {}

LoopbackServer::~LoopbackServer() { Stop(); }

void LoopbackServer::Stop() {
  if (!acceptor_.joinable()) return;
  stopping_ = true;
  acceptor_.join();
  for (auto& worker : workers_) worker.join();
  CloseSocket(listener_);
}

void LoopbackServer::AcceptLoop() {
  while (!stopping_) {
    const auto accepted = AcceptWaiting(listener_);
    if (!accepted) continue;
    const Socket socket = *accepted;
    const std::size_t connection = ++connections_;
    workers_.emplace_back([this, socket, connection] {
      serve_(socket, connection);
      CloseSocket(socket);
    });
  }
}

}  // namespace brv::test
