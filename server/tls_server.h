#pragma once
// The service's TLS context: the operator's certificate chain and private
// key (PEM files), for the connections of the https listener.
#include <filesystem>
#include <memory>
#include <stdexcept>

typedef struct ssl_ctx_st SSL_CTX;

namespace brv::service {

struct TlsFiles {
  std::filesystem::path certificate;  // the server's certificate, then its chain
  std::filesystem::path key;          // its private key, without a passphrase
};

// A certificate or key the service cannot serve with; what() names the file
// and the reason.
class TlsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Makes a context that speaks only TLS 1.2 and later with the given files.
// Throws TlsError when a file cannot be read, holds no PEM certificate or
// key, the key is protected by a passphrase, or the key does not belong to
// the certificate.
std::shared_ptr<SSL_CTX> MakeTlsContext(const TlsFiles& files);

}  // namespace brv::service
