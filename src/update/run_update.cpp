#include "update/run_update.h"

#include <cerrno>

#include <system_error>

#include "codec/md5.h"

namespace brv::update {
namespace {

// Forwards the download client's reports to the window with the name of the
// file being fetched.
class HostObserver : public TransferObserver {
 public:
  HostObserver(UpdateHost& host, const std::string& fileName) : host_(host), fileName_(fileName) {}
  void WorkBegin(std::int64_t total) override { host_.TransferBegin(total); }
  void Work(std::int64_t count) override { host_.TransferProgress(count, fileName_); }

 private:
  UpdateHost& host_;
  const std::string& fileName_;
};

enum class LocalState { Current, Stale, Unreadable };

// Current when the file exists as a file and its digest text equals digest.
LocalState CheckLocal(const std::string& localPath, const std::string& digest) {
  try {
    return codec::Md5Hex(codec::Md5OfFile(localPath, codec::kMd5Chunk)) == digest ? LocalState::Current
                                                                                  : LocalState::Stale;
  } catch (const std::system_error& e) {
    const int error = e.code().value();
    if (error == ENOENT || error == ENOTDIR || error == EISDIR) return LocalState::Stale;  // not there as a file
    return LocalState::Unreadable;  // held open for writing elsewhere, or no access
  }
}

}  // namespace

std::string FileNamePart(const std::string& manifestPath) {
  const std::size_t slash = manifestPath.rfind('\\');
  return slash == std::string::npos ? manifestPath : manifestPath.substr(slash + 1);
}

bool IsHeldPath(const Deployment& deployment, const std::string& manifestPath) {
  for (const std::string& marker : deployment.heldFileMarkers)
    if (manifestPath.find(codec::DecodeText(marker)) != std::string::npos) return true;
  return false;
}

bool RunUpdatePass(UpdateContext& context, const UpdaterConstants& updater) {
  std::string& downloadFileName = context.state.downloadFileName;
  HostObserver observer(context.host, downloadFileName);
  bool success = true;
  auto fail = [&] {
    downloadFileName.clear();
    context.host.FailureStep();
    success = false;
  };

  if (!context.download.DownloadToFile(ManifestAddress(context.deployment, updater.manifestName),
                                       ManifestCopyPath(updater.manifestName), &observer)) {
    fail();
    return false;
  }
  downloadFileName = codec::DecodeText(*updater.checkNotice);
  context.host.CheckPhaseStep(downloadFileName);
  const std::vector<std::string> lines = LoadManifest(context.deployment, updater.manifestName);

  for (std::size_t pair = 0; pair + 1 < lines.size(); pair += 2) {
    const std::string& path = lines[pair];
    const std::string& digest = lines[pair + 1];
    if (IsRefusedPath(path)) {
      fail();
      continue;
    }
    const std::string local = LocalPathOf(path);
    const LocalState state = CheckLocal(local, digest);
    if (state == LocalState::Unreadable) {
      fail();
      continue;
    }
    if (state == LocalState::Stale) {
      downloadFileName = updater.fetchText(path);
      if (!context.download.DownloadToFile(FileUrl(context.deployment, path, updater.variant, updater.is64Bit), local,
                                           &observer))
        fail();
    }
    if (IsHeldPath(context.deployment, path)) context.state.held.Hold(local);
  }
  return success;
}

}  // namespace brv::update
