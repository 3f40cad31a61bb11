// Linux: the authority, the certificate and the server are made here; the
// launcher's client trusts the authority through SSL_CERT_FILE.
#include "tests/support/trusted_tls_peer.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include "tests/server/background_process.h"
#include "tests/support/process.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace brv::test {
namespace {

// Runs one command inside dir, so the bare file names in the openssl commands below are made and
// found there. A non-zero exit becomes an exception. Its text quotes the second word of the
// command, so a command needs at least two words.
void Run(const std::vector<std::string>& command, const TempDir& dir) {
  ProcessOptions options;
  options.workingDir = dir.path().string();
  if (RunProcess(command, options).exitCode != 0) throw std::runtime_error("openssl failed: " + command.at(1));
}

// The authority (ca.pem) and the server's certificate and key
// (server.pem, server.key) in dir, with elliptic-curve keys (quick to make).
void MakeCertificates(const TempDir& dir) {
  // With -nodes the key files are written without a passphrase: openssl asks for none, and the
  // page server can load its key unattended.
  const std::vector<std::string> newKey = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
  std::vector<std::string> authority = {"openssl", "req", "-x509"};
  authority.insert(authority.end(), newKey.begin(), newKey.end());
  authority.insert(authority.end(), {"-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj",
                                     "/CN=Brindlevale test authority", "-addext", "basicConstraints=critical,CA:TRUE",
                                     "-addext", "keyUsage=critical,keyCertSign"});
  Run(authority, dir);
  std::vector<std::string> request = {"openssl", "req"};
  request.insert(request.end(), newKey.begin(), newKey.end());
  request.insert(request.end(), {"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"});
  Run(request, dir);
  // The doubled backslash leaves \n for the shell's printf, which makes it a line break. The
  // extensions need this file because openssl x509 -req does not by default copy them from the
  // request.
  Run({"sh", "-c",
       std::string("printf 'subjectAltName=IP:127.0.0.1,DNS:127.0.0.1,DNS:") + kTlsPeerName +
           "\\nextendedKeyUsage=serverAuth\\n' > server.ext"},
      dir);
  Run({"openssl", "x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out",
       "server.pem", "-days", "2", "-extfile", "server.ext"},
      dir);
}

// The port of "PORT n", which the server prints once it listens.
int ListeningPort(const BackgroundProcess& server) {
  const std::string prefix = "PORT ";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    const std::string output = server.Output();
    const std::size_t at = output.find(prefix);
    // The line break is awaited too: output caught half way, such as "PORT 47" of "PORT 47801",
    // would otherwise be read as port 47.
    if (at != std::string::npos && output.find('\n', at) != std::string::npos)
      return std::stoi(output.substr(at + prefix.size()));
    if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("the https server did not start");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace

// Members are destroyed in reverse order, so the folder outlives the process object whose server
// works from it.
struct TrustedTlsPeer::Server {
  TempDir dir;
  std::unique_ptr<BackgroundProcess> process;
  std::unique_ptr<ScopedEnv> trust;
  int port = 0;
};

// Each step needs the one before: the server loads the certificate files, and its port is known
// once it has printed it. server_ is already a complete member here, so an exception from a later
// step still destroys what the earlier ones made.
TrustedTlsPeer::TrustedTlsPeer() : server_(std::make_unique<Server>()) {
  const TempDir& dir = server_->dir;
  MakeCertificates(dir);
  const std::string folder = dir.path().string();
  server_->process = std::make_unique<BackgroundProcess>(
      std::vector<std::string>{BRV_BINARY_DIR "/tests/support/brindlevale-tls-page-server", "--cert",
                               folder + "/server.pem", "--key", folder + "/server.key", "--tls", "1.2"},
      folder);
  server_->port = ListeningPort(*server_->process);
  server_->trust = std::make_unique<ScopedEnv>("SSL_CERT_FILE", folder + "/ca.pem");
}

// Defined here, where Server is complete: unique_ptr cannot delete the type that the header merely
// declares.
TrustedTlsPeer::~TrustedTlsPeer() = default;

int TrustedTlsPeer::port() const { return server_->port; }

}  // namespace brv::test
