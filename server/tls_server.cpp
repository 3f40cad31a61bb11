#include "server/tls_server.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

namespace brv::service {
namespace {

struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;

// OpenSSL's first reason for the failure just seen (the later ones only say
// which step gave up); its error queue is emptied so that no old error is
// reported later.
std::string OpenSslReason() {
  const unsigned long code = ERR_peek_error();
  const char* reason = code ? ERR_reason_error_string(code) : nullptr;
  ERR_clear_error();
  return reason ? reason : "not usable";
}

// A missing or unreadable file is named with the system's reason, which
// OpenSSL would only hint at.
void CheckReadable(const std::filesystem::path& file, const std::string& what) {
  errno = 0;
  std::ifstream in(file, std::ios::binary);
  if (!in || std::filesystem::is_directory(file))
    throw TlsError("cannot read the TLS " + what + " " + file.string() + ": " +
                   (errno ? std::strerror(errno) : "not a file"));
}

// A key protected by a passphrase would otherwise make OpenSSL ask for it on
// the terminal; the service refuses it instead.
int NoPassphrase(char*, int, int, void*) { return -1; }

KeyPtr ReadKey(const std::filesystem::path& file) {
  BIO* bio = BIO_new_file(file.c_str(), "r");
  if (!bio) throw TlsError("cannot read the TLS key " + file.string() + ": " + OpenSslReason());
  KeyPtr key(PEM_read_bio_PrivateKey(bio, nullptr, NoPassphrase, nullptr));
  BIO_free(bio);
  if (!key)
    throw TlsError("the TLS key " + file.string() + " holds no usable private key (PEM, without a passphrase): " +
                   OpenSslReason());
  return key;
}

// Fills a fresh context; gives the reason when it cannot.
std::optional<std::string> Configure(SSL_CTX& context, const TlsFiles& files) {
  try {
    SSL_CTX_set_min_proto_version(&context, TLS1_2_VERSION);
    SSL_CTX_set_options(&context, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION);
    if (SSL_CTX_use_certificate_chain_file(&context, files.certificate.c_str()) != 1)
      throw TlsError("the TLS certificate " + files.certificate.string() + " holds no usable PEM certificate: " +
                     OpenSslReason());
    const KeyPtr key = ReadKey(files.key);
    if (SSL_CTX_use_PrivateKey(&context, key.get()) != 1 || SSL_CTX_check_private_key(&context) != 1) {
      ERR_clear_error();
      throw TlsError("the TLS key " + files.key.string() + " does not belong to the certificate " +
                     files.certificate.string());
    }
    return std::nullopt;
  } catch (const TlsError& error) {
    return error.what();
  }
}

}  // namespace

std::shared_ptr<SSL_CTX> MakeTlsContext(const TlsFiles& files) {
  CheckReadable(files.certificate, "certificate");
  CheckReadable(files.key, "key");
  std::shared_ptr<SSL_CTX> context(SSL_CTX_new(TLS_server_method()), SSL_CTX_free);
  if (!context) throw TlsError("cannot make a TLS context: " + OpenSslReason());
  if (const auto failure = Configure(*context, files)) throw TlsError(*failure);
  return context;
}

}  // namespace brv::service
