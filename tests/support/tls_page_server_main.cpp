// A small https server for the tests of the launcher's https, on Linux and
// for the Windows tests under Wine: it speaks one TLS version alone and
// answers every request, whatever its target (the origin form, or the
// absolute form that Wine's WinHTTP writes even inside a proxy's tunnel),
// with the page "served by TLS\n" and its length, and closes the
// connection. openssl s_server cannot stand in: its -HTTP mode answers only
// request lines that begin "GET /", and its -www page has no length, which
// Wine's WinHTTP reads until a close that s_server leaves to the client.
//
//   brindlevale-tls-page-server --cert FILE --key FILE --tls 1.2|1.1
//
// FILE: PEM. It prints "PORT n" once it listens on 127.0.0.1, and serves
// one connection at a time for at most ten minutes: until its standard input
// closes when that is a pipe (its starter went away), else until it is
// ended.
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "tests/support/test_socket.h"

namespace {

constexpr const char* kPage =
    "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 14\r\nConnection: close\r\n\r\nserved by TLS\n";
constexpr std::size_t kLongestHead = 64 * 1024;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "brindlevale-tls-page-server: %s\n", what.c_str());
  ERR_print_errors_fp(stderr);
  std::exit(1);
}

SSL_CTX* ContextFor(const std::string& certificate, const std::string& key, const std::string& version) {
  SSL_CTX* context = SSL_CTX_new(TLS_server_method());
  if (context == nullptr) Fail("no TLS context");
  if (SSL_CTX_use_certificate_chain_file(context, certificate.c_str()) != 1) Fail("cannot use " + certificate);
  if (SSL_CTX_use_PrivateKey_file(context, key.c_str(), SSL_FILETYPE_PEM) != 1) Fail("cannot use " + key);
  int protocol = 0;
  if (version == "1.2") protocol = TLS1_2_VERSION;
  if (version == "1.1") protocol = TLS1_1_VERSION;
  if (protocol == 0) Fail("--tls takes 1.2 or 1.1");
  SSL_CTX_set_min_proto_version(context, protocol);
  SSL_CTX_set_max_proto_version(context, protocol);
  // OpenSSL allows TLS 1.1 at security level 0 alone.
  if (protocol < TLS1_2_VERSION) SSL_CTX_set_security_level(context, 0);
  return context;
}

// One connection: the handshake, the request's head, the page. Every wait
// is bounded by the socket's time-outs.
void Serve(SSL_CTX* context, int socket) {
  const timeval limit{5, 0};
  setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  SSL* tls = SSL_new(context);
  SSL_set_fd(tls, socket);
  if (SSL_accept(tls) == 1) {
    std::string head;
    char chunk[4096];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < kLongestHead) {
      const int n = SSL_read(tls, chunk, sizeof chunk);
      if (n <= 0) break;
      head.append(chunk, static_cast<std::size_t>(n));
    }
    if (head.find("\r\n\r\n") != std::string::npos) {
      SSL_write(tls, kPage, static_cast<int>(std::strlen(kPage)));
      SSL_shutdown(tls);
    }
  }
  SSL_free(tls);
}

}  // namespace

int main(int argc, char** argv) {
  std::string certificate, key, version;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--cert") certificate = argv[i + 1];
    if (option == "--key") key = argv[i + 1];
    if (option == "--tls") version = argv[i + 1];
  }
  if (certificate.empty() || key.empty()) Fail("usage: --cert FILE --key FILE --tls 1.2|1.1");
  SSL_CTX* context = ContextFor(certificate, key, version);
  int port = 0;
  const brv::test::Socket listener = brv::test::ListenOnLoopback(port);
  std::printf("PORT %d\n", port);
  std::fflush(stdout);
  struct stat input {};
  if (fstat(0, &input) == 0 && S_ISFIFO(input.st_mode)) {
    std::thread([] {
      char byte;
      while (read(0, &byte, 1) > 0) {
      }
      std::_Exit(0);
    }).detach();
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(10);
  while (std::chrono::steady_clock::now() < end) {
    if (const auto connection = brv::test::AcceptWaiting(listener)) {
      Serve(context, *connection);
      brv::test::CloseSocket(*connection);
    }
  }
  return 0;
}
