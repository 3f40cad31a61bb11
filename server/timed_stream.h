#pragma once
// httplib's view of one connection, with the service's time limits: every
// wait for the client ends at the deadline of the part being read (the head,
// then the body) or after the write limit without progress, and the head may
// not exceed its size. A stream that ran into a limit says so, and its
// connection is then closed.
#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "server/connection_limits.h"
#include "server/connection_transport.h"

namespace brv::service {

class TimedStream final : public httplib::Stream {
 public:
  using Clock = std::chrono::steady_clock;

  // stopping: true once the service stops; every wait then ends.
  TimedStream(int socket, ConnectionTransport& transport, const ConnectionLimits& limits,
              std::function<bool()> stopping);

  // The TLS handshake (nothing for http), within the first head's deadline.
  bool Handshake(Clock::time_point deadline);
  // True when bytes of a request are here: buffered, or waiting on the socket.
  bool RequestArrived() const;
  // Between requests: gives the empty buffer back, so that a waiting
  // connection costs little memory.
  void Idle();
  // The head of a request is read from now on, until deadline.
  void StartHead(Clock::time_point deadline);
  // The head has been read; the body is read from now on. A body that is
  // not wanted (declared above the largest one taken) reads as failed at
  // once, so that the refusal goes out without waiting for it.
  void StartBody(bool wanted);
  // A limit was reached, the connection failed or a body was left unread;
  // nothing more is served on it.
  bool Broken() const { return broken_ || bodyRefused_; }
  // A request's body was refused unread, and nothing else went wrong.
  bool OnlyBodyRefused() const { return bodyRefused_ && !broken_; }

  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char* ptr, size_t size) override;
  ssize_t write(const char* ptr, size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override { return socket_; }

 private:
  enum class Part { Between, Head, Body };
  // Waits for the socket to become what the transport asked for; false at
  // the deadline, on a stop or on a socket error.
  bool WaitFor(ConnectionTransport::Wait wait, Clock::time_point deadline) const;
  // Refills the buffer; false when nothing can be read before the deadline.
  bool Fill();

  int socket_;
  ConnectionTransport& transport_;
  const ConnectionLimits& limits_;
  std::function<bool()> stopping_;
  Part part_ = Part::Between;
  Clock::time_point deadline_;
  std::size_t headBytes_ = 0;
  bool broken_ = false;
  bool bodyRefused_ = false;
  static constexpr std::size_t kBufferSize = 16 * 1024;
  std::unique_ptr<char[]> buffer_;  // made when first needed
  std::size_t begin_ = 0, end_ = 0;
};

}  // namespace brv::service
