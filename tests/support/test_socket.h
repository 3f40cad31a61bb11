#pragma once
// The sockets of the tests' own servers on 127.0.0.1 (the fault server, the
// recording proxy), the same on Linux and under Wine (Winsock): the few
// calls whose names differ, and one connection read and written with the
// server's stop flag in view, so that every wait is bounded.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace brv::test {

#ifdef _WIN32
using Socket = std::uintptr_t;  // a Winsock SOCKET
#else
using Socket = int;
#endif

// How long one wait for a socket lasts before the stop flag is looked at.
inline constexpr int kSocketPollMs = 20;

// A socket listening on 127.0.0.1 on a free port, which port says. Throws
// std::runtime_error when none can be made.
Socket ListenOnLoopback(int& port);
// A connection to 127.0.0.1:port; absent when it is refused.
std::optional<Socket> ConnectToLoopback(int port);
// The next connection waiting on listener, if one comes within kSocketPollMs.
std::optional<Socket> AcceptWaiting(Socket listener);
void CloseSocket(Socket socket);
// Ends both directions of a connection: a wait on it returns at once.
void ShutDownSocket(Socket socket);

// Waits at most timeoutMs for socket to have bytes (or its end) to read:
// above 0 when it has, 0 when not yet, below 0 when the wait failed.
int WaitReadable(Socket socket, int timeoutMs);

// One connection. It does not own the socket.
class Peer {
 public:
  Peer(Socket socket, const std::atomic<bool>& stopping) : socket_(socket), stopping_(stopping) {}

  // Reads more bytes into the buffer; false when the other side closed or
  // the server stops.
  bool ReadMore();
  // Takes the first n buffered bytes, reading until there are enough.
  std::optional<std::string> Take(std::size_t n);
  // Takes everything up to and including the blank line that ends a head.
  std::optional<std::string> TakeHead();
  // Takes whatever is buffered.
  std::string TakeBuffered();
  bool Send(std::string_view bytes);
  // Holds the connection silent until the other side goes or the server stops.
  void Hold();
  // Sleeps for delay, or less when the server stops (then false).
  bool Sleep(std::chrono::milliseconds delay);

  Socket socket() const { return socket_; }

 private:
  Socket socket_;
  const std::atomic<bool>& stopping_;
  std::string buffer_;
};

// A server on 127.0.0.1 at a free port: each accepted connection is served
// on a thread of its own by serve(socket, connection), the connections
// numbered from 1, and closed after. Stop (or the destructor) sets the stop
// flag that the connections' Peers look at, and joins every thread.
class LoopbackServer {
 public:
  using Serve = std::function<void(Socket socket, std::size_t connection)>;
  explicit LoopbackServer(Serve serve);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }
  const std::atomic<bool>& stopping() const { return stopping_; }
  // How many connections were accepted so far.
  std::size_t connections() const { return connections_; }
  void Stop();

 private:
  void AcceptLoop();

  Serve serve_;
  int port_ = 0;
  Socket listener_;
  std::atomic<bool> stopping_{false};
  std::atomic<std::size_t> connections_{0};
  std::vector<std::thread> workers_;  // the accepting thread's alone until it is joined
  std::thread acceptor_;
};

}  // namespace brv::test
