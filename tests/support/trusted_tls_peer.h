#pragma once
// An https server on 127.0.0.1 (brindlevale-tls-page-server) that speaks TLS
// 1.2 alone and answers every request with "served by TLS\n", with a
// certificate for 127.0.0.1 and kTlsPeerName that a private authority
// signed, and that authority trusted by the launcher's HTTP client: on Linux
// through SSL_CERT_FILE for the time of the object, under Wine in the
// user's root store for the whole test program (the program that links this
// adds it before its first test). On Linux the object makes the server;
// under Wine run_under_wine.sh makes it for the test program
// (BRV_TLS12_BASE, BRV_TLS_TRUSTED_AUTHORITY).
#include <memory>
#include <string>

namespace brv::test {

// A name for the server that only a proxy knows (RecordingProxy::Route).
inline constexpr const char* kTlsPeerName = "secure.brindlevale.test";

class TrustedTlsPeer {
 public:
  // Throws std::runtime_error when the server cannot be had.
  TrustedTlsPeer();
  ~TrustedTlsPeer();
  TrustedTlsPeer(const TrustedTlsPeer&) = delete;
  TrustedTlsPeer& operator=(const TrustedTlsPeer&) = delete;

  int port() const;

 private:
  struct Server;  // per platform
  std::unique_ptr<Server> server_;
};

}  // namespace brv::test
