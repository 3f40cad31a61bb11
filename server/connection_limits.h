#pragma once
// How long a client may take over each part of an exchange, and how many
// connections the service serves at once. A connection holds one worker while
// it is open; these limits bound how long a slow or idle client keeps it.
#include <chrono>
#include <cstddef>

namespace brv::service {

struct ConnectionLimits {
  // The request line and headers: from the connection's start (TLS handshake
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
  // Connections served at once; further ones are accepted and wait for a worker.
  std::size_t workers = 256;
};

}  // namespace brv::service
