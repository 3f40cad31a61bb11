/*
 * Carries bytes between a connection's transport and httplib under time limits. Each operation
 * tries the transport first and polls the socket only when the transport says what it waits for.
 * Reads go through one buffer whose unread bytes lie from begin_ to end_; StartHead and StartBody
 * set the part and deadline those reads obey, so they must come before the reads of their part.
 * Once broken_ is set it stays set, and later reads and writes fail at once.
 */
#include "server/timed_stream.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>

namespace brv::service {
namespace {

using Wait = ConnectionTransport::Wait;

// How often a wait looks whether the service stops.
constexpr std::chrono::milliseconds kStopCheck{100};

// Leaves ip and port as they were when the address cannot be turned into numbers.
void NumericAddress(const sockaddr_storage& address, socklen_t length, std::string& ip, int& port) {
  char host[NI_MAXHOST], service[NI_MAXSERV];
  if (getnameinfo(reinterpret_cast<const sockaddr*>(&address), length, host, sizeof host, service, sizeof service,
                  NI_NUMERICHOST | NI_NUMERICSERV) != 0)
    return;
  ip = host;
  port = std::atoi(service);
}

}  // namespace

TimedStream::TimedStream(int socket, ConnectionTransport& transport, const ConnectionLimits& limits,
                         std::function<bool()> stopping)
    : socket_(socket), transport_(transport), limits_(limits), stopping_(std::move(stopping)) {}

bool TimedStream::WaitFor(Wait wait, Clock::time_point deadline) const {
  const short events = wait == Wait::Writable ? POLLOUT : POLLIN;
  for (;;) {
    if (stopping_()) return false;
    const auto now = Clock::now();
    if (now >= deadline) return false;
    // The cast drops fractions, so 0.4 ms left would poll for 0 ms and spin; the added millisecond
    // makes it 1. The cap of kStopCheck below has stopping_ asked again during long waits.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now) + std::chrono::milliseconds(1);
    pollfd entry{socket_, events, 0};
    const int ready = poll(&entry, 1, static_cast<int>(std::min(left, kStopCheck).count()));
    if (ready > 0) return true;  // errors and hang-ups show in the next step
    // A signal only interrupts the poll; the loop then looks at the stop and the deadline again.
    if (ready < 0 && errno != EINTR) return false;
  }
}

bool TimedStream::Handshake(Clock::time_point deadline) {
  for (;;) {
    const auto step = transport_.Handshake();
    if (step.bytes > 0) return true;
    // The assignment marks the stream broken and its negation returns false.
    if (step.wait == Wait::None || !WaitFor(step.wait, deadline)) return !(broken_ = true);
  }
}

bool TimedStream::RequestArrived() const {
  // The transport may already hold bytes taken off the socket, which poll would not show.
  if (begin_ < end_ || transport_.HasPending()) return true;
  pollfd entry{socket_, POLLIN, 0};
  return poll(&entry, 1, 0) > 0;
}

void TimedStream::Idle() {
  // Unread bytes may be the start of the next request, so the buffer is then kept.
  if (begin_ == end_) buffer_.reset();
}

void TimedStream::StartHead(Clock::time_point deadline) {
  part_ = Part::Head;
  deadline_ = deadline;
  headBytes_ = 0;
}

void TimedStream::StartBody(bool wanted) {
  part_ = Part::Body;
  // One deadline for the whole body, not renewed by each read.
  deadline_ = Clock::now() + limits_.body;
  bodyRefused_ = !wanted;
}

bool TimedStream::Fill() {
  // Drops what the buffer held, so it may be called only once all of it is read.
  begin_ = end_ = 0;
  if (!buffer_) buffer_ = std::make_unique<char[]>(kBufferSize);
  for (;;) {
    const auto step = transport_.Receive(buffer_.get(), kBufferSize);
    if (step.bytes > 0) {
      end_ = static_cast<std::size_t>(step.bytes);
      return true;
    }
    if (step.wait == Wait::None) {
      // A plain close by the peer does not break the stream: read then returns 0, and -1 after a
      // failure.
      broken_ = broken_ || step.bytes < 0;
      return false;  // closed by the peer, or failed
    }
    if (!WaitFor(step.wait, deadline_)) {
      broken_ = true;  // the part's deadline passed
      return false;
    }
  }
}

ssize_t TimedStream::read(char* ptr, size_t size) {
  if (broken_ || (part_ == Part::Body && bodyRefused_)) return -1;
  if (part_ == Part::Head) {
    if (headBytes_ >= limits_.headBytes) {
      broken_ = true;
      return -1;
    }
    // With a limit of 8192 and 8000 bytes handed out, a read of 500 is cut to 192, and the next
    // one breaks the stream.
    size = std::min(size, limits_.headBytes - headBytes_);
  }
  if (begin_ == end_ && !Fill()) return broken_ ? -1 : 0;
  const std::size_t count = std::min(size, end_ - begin_);
  std::memcpy(ptr, buffer_.get() + begin_, count);
  begin_ += count;
  // Counts bytes handed out, not received, since the buffer may already hold part of the body.
  if (part_ == Part::Head) headBytes_ += count;
  return static_cast<ssize_t>(count);
}

ssize_t TimedStream::write(const char* ptr, size_t size) {
  if (broken_) return -1;
  for (;;) {
    const auto step = transport_.Send(ptr, size);
    if (step.bytes > 0) return step.bytes;
    // Each wait gets a fresh deadline, so the limit is on time without progress. A partial send
    // returns its count and leaves the rest to the caller.
    if (step.wait == Wait::None || !WaitFor(step.wait, Clock::now() + limits_.write)) {
      broken_ = true;
      return -1;
    }
  }
}

bool TimedStream::is_readable() const {
  // Bytes already here are checked first, because waiting on the socket could miss them until the
  // deadline.
  return begin_ < end_ || transport_.HasPending() || WaitFor(Wait::Readable, deadline_);
}

bool TimedStream::is_writable() const { return !broken_ && WaitFor(Wait::Writable, Clock::now() + limits_.write); }

void TimedStream::get_remote_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (getpeername(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    NumericAddress(address, length, ip, port);
}

void TimedStream::get_local_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    NumericAddress(address, length, ip, port);
}

}  // namespace brv::service
