#pragma once
// The bytes of one accepted connection, on a non-blocking socket: as they are
// (http) or through TLS (https). A step that cannot go on says what the
// socket must become (readable or writable) before it is tried again.
#include <sys/types.h>

#include <cstddef>
#include <memory>

typedef struct ssl_ctx_st SSL_CTX;

namespace brv::service {

class ConnectionTransport {
 public:
  enum class Wait { None, Readable, Writable };
  struct Step {
    ssize_t bytes = 0;  // > 0: moved; 0 with Wait::None: the peer closed; < 0: failed
    Wait wait = Wait::None;
  };

  virtual ~ConnectionTransport() = default;
  // bytes 1: ready; < 0: failed.
  virtual Step Handshake() { return {1, Wait::None}; }
  virtual Step Receive(char* into, std::size_t size) = 0;
  virtual Step Send(const char* from, std::size_t size) = 0;
  // Bytes received but not yet handed out, which no socket event announces.
  virtual bool HasPending() const { return false; }
  // Says goodbye where the protocol has a word for it; never waits.
  virtual void Finish() {}
};

std::unique_ptr<ConnectionTransport> PlainTransport(int socket);
// context must outlive the transport.
std::unique_ptr<ConnectionTransport> TlsTransport(int socket, SSL_CTX* context);

}  // namespace brv::service
