#pragma once
// A throw-away certificate authority and a server certificate for 127.0.0.1
// and localhost, made once per test program by the openssl commands of
// docs/service.md, so that the documented commands are the tested ones.
#include <filesystem>
#include <string>

namespace brv::test {

struct TestCertificates {
  std::filesystem::path root;  // the folder the commands ran in; they wrote root/tls/
  std::string ca;              // the authority (PEM)
  std::string certificate;     // the server's certificate, signed by ca
  std::string key;             // its private key
  std::string foreignCa;       // another authority, which signed nothing the service shows
  std::string foreignKey;      // a key that belongs to no certificate of the service
};

// Makes them on the first call (in a temporary folder removed at the end of
// the program). Throws std::runtime_error when a command fails.
const TestCertificates& SharedTestCertificates();

}  // namespace brv::test
