// Windows: the server is run_under_wine.sh's (BRV_TLS12_BASE). Its authority
// (BRV_TLS_TRUSTED_AUTHORITY, a PEM file) goes into the user's root store
// before the program's first test, for the whole program: Wine's
// certificate checks keep the store as they first read it, so an authority
// added after the first https request would count for nothing. The prefix is
// the program's own (run_under_wine.sh).
#include "tests/support/trusted_tls_peer.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <wincrypt.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "tests/support/temp_dir.h"

namespace brv::test {
namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') throw std::runtime_error(std::string(name) + " is not set");
  return value;
}

std::vector<BYTE> DerOfPem(const std::string& pem) {
  DWORD size = 0;
  if (!CryptStringToBinaryA(pem.c_str(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER, nullptr, &size,
                            nullptr, nullptr))
    throw std::runtime_error("the authority's file is not PEM");
  std::vector<BYTE> der(size);
  CryptStringToBinaryA(pem.c_str(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER, der.data(), &size,
                       nullptr, nullptr);
  return der;
}

class TrustTheAuthority : public ::testing::Environment {
 public:
  void SetUp() override {
    const std::vector<BYTE> der = DerOfPem(ReadFileBytes(Variable("BRV_TLS_TRUSTED_AUTHORITY")));
    HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, der.data(), static_cast<DWORD>(der.size()),
                                                 CERT_STORE_ADD_REPLACE_EXISTING, nullptr));
    CertCloseStore(store, 0);  // writes it into the registry
  }
};

[[maybe_unused]] ::testing::Environment* const kTrust = ::testing::AddGlobalTestEnvironment(new TrustTheAuthority);

}  // namespace

struct TrustedTlsPeer::Server {
  int port = 0;
};

TrustedTlsPeer::TrustedTlsPeer() : server_(std::make_unique<Server>()) {
  const std::string base = Variable("BRV_TLS12_BASE");  // "https://127.0.0.1:PORT"
  server_->port = std::stoi(base.substr(base.rfind(':') + 1));
}

TrustedTlsPeer::~TrustedTlsPeer() = default;

int TrustedTlsPeer::port() const { return server_->port; }

}  // namespace brv::test
