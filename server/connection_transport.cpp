/*
 * Moves bytes over a non-blocking socket, directly or through OpenSSL, and reports both ways in
 * the same Step form. Each call tries once and never waits; the caller waits for what Step names
 * and calls again. The socket stays the caller's to close.
 */
#include "server/connection_transport.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>

#include <cerrno>

namespace brv::service {
namespace {

using Step = ConnectionTransport::Step;
using Wait = ConnectionTransport::Wait;

// EINTR counts as "try again" like a full or empty socket, so an interrupted call does not end the
// connection.
Step FromSystem(ssize_t result, Wait again) {
  if (result >= 0) return {result, Wait::None};
  if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return {0, again};
  return {-1, Wait::None};
}

class Plain final : public ConnectionTransport {
 public:
  explicit Plain(int socket) : socket_(socket) {}
  Step Receive(char* into, std::size_t size) override {
    return FromSystem(recv(socket_, into, size, 0), Wait::Readable);
  }
  Step Send(const char* from, std::size_t size) override {
    // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE, which
    // by default ends the process.
    return FromSystem(send(socket_, from, size, MSG_NOSIGNAL), Wait::Writable);
  }

 private:
  int socket_;
};

class Tls final : public ConnectionTransport {
 public:
  Tls(int socket, SSL_CTX* context) : ssl_(SSL_new(context)) {
    if (!ssl_) return;
    SSL_set_fd(ssl_, socket);
    // A write may take part of the data, and a retry may pass the same bytes from another address,
    // which OpenSSL otherwise refuses.
    SSL_set_mode(ssl_, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  }
  ~Tls() override {
    if (ssl_) SSL_free(ssl_);
    // OpenSSL's error queue belongs to the thread, so entries left here could make SSL_get_error
    // misjudge the next connection served on it.
    ERR_clear_error();
  }

  Step Handshake() override {
    if (!ssl_) return {-1, Wait::None};
    const int result = SSL_accept(ssl_);
    return result == 1 ? Step{1, Wait::None} : Failure(result);
  }
  Step Receive(char* into, std::size_t size) override {
    const int result = SSL_read(ssl_, into, static_cast<int>(size));
    return result > 0 ? Step{result, Wait::None} : Failure(result);
  }
  Step Send(const char* from, std::size_t size) override {
    const int result = SSL_write(ssl_, from, static_cast<int>(size));
    return result > 0 ? Step{result, Wait::None} : Failure(result);
  }
  bool HasPending() const override { return ssl_ && SSL_pending(ssl_) > 0; }
  void Finish() override {
    if (ssl_ && SSL_is_init_finished(ssl_)) SSL_shutdown(ssl_);
  }

 private:
  // TLS may need the opposite direction: a Receive can ask for Writable, and a Send for Readable.
  Step Failure(int result) {
    switch (SSL_get_error(ssl_, result)) {
      case SSL_ERROR_WANT_READ: return {0, Wait::Readable};
      case SSL_ERROR_WANT_WRITE: return {0, Wait::Writable};
      case SSL_ERROR_ZERO_RETURN: return {0, Wait::None};
      default: ERR_clear_error(); return {-1, Wait::None};
    }
  }

  SSL* ssl_;
};

}  // namespace

std::unique_ptr<ConnectionTransport> PlainTransport(int socket) { return std::make_unique<Plain>(socket); }

std::unique_ptr<ConnectionTransport> TlsTransport(int socket, SSL_CTX* context) {
  return std::make_unique<Tls>(socket, context);
}

}  // namespace brv::service
