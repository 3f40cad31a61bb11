/*
 * Runs the documented openssl commands in a temporary folder, adds an unrelated authority, and
 * hands out the resulting paths, made once and shared by all callers.
 */
#include "tests/server/test_certificates.h"

#include <memory>
#include <stdexcept>

#include "tests/server/doc_commands.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace brv::test {
namespace {

void RunShell(const std::string& command, const std::filesystem::path& folder) {
  ProcessOptions options;
  options.workingDir = folder.string();
  const ProcessResult result = RunProcess({"sh", "-c", command}, options);
  if (result.exitCode != 0) throw std::runtime_error("failed: " + command + "\n" + result.err);
}

TestCertificates Make(const std::filesystem::path& root) {
  for (const std::string& command : DocCommands(BRV_SOURCE_DIR "/docs/service.md", "tls-certificate"))
    RunShell(command, root);
  // Made apart from the documented commands, so nothing under tls/ is signed by it or matches its
  // key.
  RunShell("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 30 "
           "-subj '/CN=Another test CA' -keyout foreign-ca.key -out foreign-ca.pem",
           root);
  return {root, (root / "tls/ca.pem").string(), (root / "tls/server.pem").string(), (root / "tls/server.key").string(),
          (root / "foreign-ca.pem").string(), (root / "foreign-ca.key").string()};
}

}  // namespace

const TestCertificates& SharedTestCertificates() {
  // Declared before certificates, whose paths lie in this folder. If Make throws, certificates
  // stays uninitialised and the next call runs the commands again, in the same folder.
  static const auto folder = std::make_unique<TempDir>();
  static const TestCertificates certificates = Make(folder->path());
  return certificates;
}

}  // namespace brv::test
