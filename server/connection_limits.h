#pragma once
// How long a client may take over each part of an exchange, and how many
// connections the service serves and holds at once. A connection holds a
// worker only while its bytes are being read or its reply written; these
// limits bound how long a slow client keeps it, and how long an idle one
// stays open.
#include <chrono>
#include <cstddef>

namespace brv::service {

struct ConnectionLimits {
  // The request line and headers: from the connection's accept (TLS handshake
  // included) for its first request, from the first byte for a later one.
  std::chrono::milliseconds head{10'000};
  // The body, from the end of the head.
  std::chrono::milliseconds body{30'000};
  // A kept connection waiting for its next request.
  std::chrono::milliseconds idle{5'000};
  // Writing a reply: the longest wait for the client to take more bytes.
  std::chrono::milliseconds write{10'000};
  // The request line and headers together, in bytes.
  std::size_t headBytes = 16 * 1024;
  // Requests served on one connection before it is closed.
  std::size_t requestsPerConnection = 1000;
  // Connections served at once; further ones wait, without a worker, until
  // one is free.
  std::size_t workers = 256;
  // Connections held open at once, waiting or served; a further one is closed
  // as soon as it is accepted.
  std::size_t open = 16384;
};

}  // namespace brv::service
