// Headless runs of the launcher's update code for the benchmark script:
//   update_bench pass DEPLOYMENT-FILE BASE-URL NAME [CONNECTIONS]
//                                                     one update pass of client NAME
//                                                     (CONNECTIONS: update.connections)
//   update_bench get URL FILE                         one DownloadToFile
//   update_bench idle                                 start and end
//   update_bench md5 FILE                             one Md5OfFile
// HOME (on Windows the application-data folder) chooses the data folder.
// Prints the seconds taken and what happened. Builds for Windows too.
#include <chrono>
#include <cstdio>
#include <iostream>

#include "deployment/deployment_file.h"
#include "codec/md5.h"
#include "tests/support/test_deployment.h"
#include "update/run_update.h"
#include "update/update_threads.h"

namespace {

using namespace brv;

// Takes the window's place: counts what the updater reports.
class CountingHost : public update::UpdateHost {
 public:
  void LoadingStep() override {}
  void CheckPhaseStep(const std::string&) override { checkStarted = std::chrono::steady_clock::now(); }
  void FailureStep() override { ++failures; }
  void LaunchStep(const clients::GameClient&) override {}
  void DoneStep() override {}
  void TransferBegin(std::int64_t) override { ++transfers; }
  void TransferProgress(std::int64_t, const std::string&) override {}
  [[noreturn]] void EndProgram(bool) override { std::exit(3); }
  int failures = 0;
  int transfers = 0;
  std::chrono::steady_clock::time_point checkStarted;
};

class Silent : public Host {
 public:
  void ShowMessage(const std::string& text) override { std::cerr << text << '\n'; }
};

class NoObserver : public update::TransferObserver {
 public:
  void WorkBegin(std::int64_t) override {}
  void Work(std::int64_t) override {}
};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "pass" && (argc == 5 || argc == 6)) {
    deployment::DeploymentFile file = deployment::DeploymentFile::Load(argv[2]);
    file.ReplaceInValues(test::kDefaultServiceBase, argv[3]);
    if (argc == 6) file.Set("update.connections", argv[5]);
    const deployment::Deployment deployment = deployment::Encipher(file, test::kTestedSystem);
    CountingHost host;
    Silent messages;
    update::DownloadClient download;
    update::UpdateState state;
    update::UpdateContext context{deployment, host, messages, download, state};
    update::UpdaterConstants updater;
    updater.manifestName = argv[4];
    updater.checkNotice = &deployment.clientCheckNotice;
    const auto start = std::chrono::steady_clock::now();
    const bool ok = update::RunUpdatePass(context, updater);
    std::printf("pass %s: %.3f s, checks and fetches %.3f s, %d transfers, %d failures\n", ok ? "ok" : "FAILED",
                Seconds(start), Seconds(host.checkStarted), host.transfers, host.failures);
    return ok ? 0 : 1;
  }
  if (mode == "get" && argc == 4) {
    update::DownloadClient download;
    NoObserver observer;
    const auto start = std::chrono::steady_clock::now();
    const bool ok = download.DownloadToFile(argv[2], platform::FolderHandle::Open(platform::FolderOfPath(argv[3])),
                                            platform::NameOfPath(argv[3]), &observer);
    std::printf("get %s: %.3f s\n", ok ? "ok" : "FAILED", Seconds(start));
    return ok ? 0 : 1;
  }
  if (mode == "md5" && argc == 3) {
    const auto start = std::chrono::steady_clock::now();
    const std::string digest = codec::Md5Hex(codec::Md5OfFile(argv[2], codec::kMd5Chunk));
    std::printf("md5 %s: %.3f s\n", digest.c_str(), Seconds(start));
    return 0;
  }
  if (mode == "idle") {  // the same program doing nothing: its resident size at rest
    update::DownloadClient download;
    return 0;
  }
  std::cerr << "usage: update_bench pass DEPLOYMENT-FILE BASE-URL NAME [CONNECTIONS] | get URL FILE | md5 FILE\n";
  return 2;
}
