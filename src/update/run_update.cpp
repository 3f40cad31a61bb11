#include "update/run_update.h"

#include <cerrno>
#include <system_error>

#include "codec/cp1251.h"
#include "codec/md5.h"
#include "platform/folder_handle.h"
#include "storage/paths.h"

namespace brv::update {
namespace {

// Forwards the download client's reports to the window with the name of the
// file being fetched.
class HostObserver : public TransferObserver {
 public:
  HostObserver(UpdateHost& host, const DownloadFileName& fileName) : host_(host), fileName_(fileName) {}
  void WorkBegin(std::int64_t total) override { host_.TransferBegin(total); }
  void Work(std::int64_t count) override { host_.TransferProgress(count, fileName_.Get()); }

 private:
  UpdateHost& host_;
  const DownloadFileName& fileName_;
};

// The folder of the data folder that the pass works in, opened once for the
// files that follow each other in it (a manifest lists a folder's files
// together). Only one is kept open, so that many folders cost no descriptors.
// A folder that cannot be opened (missing, or a link on the way) has no
// handle: nothing in it is current, and nothing can be written there.
class PassFolder {
 public:
  const platform::FolderHandle* Get(const std::string& path) {
    if (path != path_) {
      path_ = path;
      handle_ = Open(path);
    }
    return handle_.valid() ? &handle_ : nullptr;
  }

 private:
  static platform::FolderHandle Open(const std::string& path) {
    try {
      return storage::OpenDataFolder(path);
    } catch (const std::exception&) {
      return {};
    }
  }

  std::string path_;
  platform::FolderHandle handle_;
};

enum class LocalState { Current, Stale, Unreadable };

// Current when the file exists as a file (not a link) and its digest text
// equals digest. A link is stale: the fetched file replaces it.
LocalState CheckLocal(const platform::FolderHandle* folder, const std::string& name, const std::string& digest) {
  if (folder == nullptr) return LocalState::Stale;
  try {
    return codec::Md5Hex(codec::Md5OfHeldFile(folder->OpenDenyingWriters(name), codec::kMd5Chunk)) == digest
               ? LocalState::Current
               : LocalState::Stale;
  } catch (const std::system_error& e) {
    const int error = e.code().value();
    if (error == ENOENT || error == ENOTDIR || error == EISDIR || error == ELOOP) return LocalState::Stale;
    return LocalState::Unreadable;  // held open for writing elsewhere, or no access
  }
}

bool Download(UpdateContext& context, const std::string& url, const platform::FolderHandle* folder,
              const std::string& name, TransferObserver& observer, std::string_view digest = {}) {
  return folder != nullptr && context.download.DownloadToFile(url, *folder, name, &observer, digest);
}

}  // namespace

UpdaterConstants ClientUpdater(const deployment::Deployment& deployment, const clients::GameClient& client) {
  return {client.name, client.urlVariant, true, &deployment.clientCheckNotice, client.fetchLabels};
}

UpdaterConstants RuntimeUpdater(const deployment::Deployment& deployment, bool is64Bit) {
  return {is64Bit ? "runtime_x64" : "runtime_x86", clients::UrlVariant::Runtime, is64Bit,
          &deployment.runtimeCheckNotice, {}};
}

std::string FetchText(const std::vector<clients::FetchLabel>& labels, const std::string& manifestPath) {
  for (const clients::FetchLabel& label : labels)
    if (manifestPath.find(codec::Utf8ToCp1251(label.part)) != std::string::npos) return codec::Utf8ToCp1251(label.text);
  return FileNamePart(manifestPath);
}

std::string FileNamePart(const std::string& manifestPath) {
  const std::size_t slash = manifestPath.rfind('\\');
  return slash == std::string::npos ? manifestPath : manifestPath.substr(slash + 1);
}

std::vector<std::string> HeldFileMarkers(const deployment::Deployment& deployment) {
  std::vector<std::string> markers;
  for (const std::string& marker : deployment.heldFileMarkers) markers.push_back(codec::DecodeText(marker));
  return markers;
}

bool IsHeldPath(const std::vector<std::string>& markers, const std::string& manifestPath) {
  for (const std::string& marker : markers)
    if (manifestPath.find(marker) != std::string::npos) return true;
  return false;
}

bool RunUpdatePass(UpdateContext& context, const UpdaterConstants& updater) {
  DownloadFileName& downloadFileName = context.state.downloadFileName;
  HostObserver observer(context.host, downloadFileName);
  bool success = true;
  auto fail = [&] {
    downloadFileName.Clear();
    context.host.FailureStep();
    success = false;
  };

  PassFolder current;
  const std::string copy = ManifestCopyPath(updater.manifestName);
  if (!Download(context, ManifestAddress(context.deployment, updater.manifestName),
                current.Get(platform::ParentFolderOf(copy)), platform::NameOfPath(copy), observer)) {
    fail();
    return false;
  }
  const std::string notice = codec::DecodeText(*updater.checkNotice);
  downloadFileName.Set(notice);
  context.host.CheckPhaseStep(notice);
  const std::vector<std::string> lines = LoadManifest(context.deployment, updater.manifestName);
  // Deciphered once for the pass instead of once for every pair: the plain
  // markers live only on this thread's stack while the pass runs and are gone
  // when it ends, as a text deciphered at each use would be, without being
  // deciphered anew for each of thousands of files.
  const std::vector<std::string> markers = HeldFileMarkers(context.deployment);
  const std::string root = storage::ClientRoot();

  for (std::size_t pair = 0; pair + 1 < lines.size(); pair += 2) {
    const std::string& path = lines[pair];
    const std::string& digest = lines[pair + 1];
    if (IsRefusedPath(path)) {
      fail();
      continue;
    }
    const std::string local = LocalPathOf(root, path);
    const platform::FolderHandle* folder = current.Get(platform::ParentFolderOf(local));
    const std::string name = platform::NameOfPath(local);
    const LocalState state = CheckLocal(folder, name, digest);
    if (state == LocalState::Unreadable) {
      fail();
      continue;
    }
    if (state == LocalState::Stale) {
      downloadFileName.Set(FetchText(updater.fetchLabels, path));
      if (!Download(context, FileUrl(context.deployment, path, updater.variant, updater.is64Bit), folder, name,
                    observer, digest))
        fail();
    }
    if (IsHeldPath(markers, path)) context.state.held.Hold(folder, name);
  }
  return success;
}

}  // namespace brv::update
