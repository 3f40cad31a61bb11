#include "update/run_update.h"

#include <cerrno>
#include <functional>
#include <system_error>
#include <thread>

#include "codec/cp1251.h"
#include "codec/md5.h"
#include "platform/folder_handle.h"
#include "storage/paths.h"
#include "update/ordered_ahead.h"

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
// together). Only one is kept open, so that many folders cost no descriptors;
// a copy (for another thread) opens its own. A folder that cannot be opened
// (missing, or a link on the way) has no handle: nothing in it is current,
// and nothing can be written there.
class PassFolder {
 public:
  // root: the data folder (storage::ClientRoot()), read once for the pass.
  explicit PassFolder(std::string root) : root_(std::move(root)) {}
  PassFolder(const PassFolder& other) : root_(other.root_) {}
  PassFolder& operator=(const PassFolder&) = delete;

  const platform::FolderHandle* Get(const std::string& path) {
    if (path != path_) {
      path_ = path;
      handle_ = Open(path);
    }
    return handle_.valid() ? &handle_ : nullptr;
  }

 private:
  platform::FolderHandle Open(const std::string& path) const {
    try {
      return platform::OpenFolderBeneath(root_, path);
    } catch (const std::exception&) {
      return {};
    }
  }

  std::string root_;
  std::string path_;
  platform::FolderHandle handle_;
};

// How many threads read and digest the local files of a check, and how far
// ahead of the walk they may go: a few threads hide the reads' waits and
// share the digests among the processors, and the results that wait for the
// walk stay few.
unsigned CheckThreads() {
  const unsigned processors = std::thread::hardware_concurrency();
  return processors == 0 ? 2 : processors > 4 ? 4 : processors;
}
constexpr std::size_t kCheckAhead = 64;

enum class LocalState { Current, Stale, Missing, Unreadable };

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
    if (error == ENOENT) return LocalState::Missing;
    if (error == ENOTDIR || error == EISDIR || error == ELOOP) return LocalState::Stale;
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

namespace {

// Makes the holds in the manifest's order: each as soon as the fetch it
// waits for is over.
class Holds {
 public:
  Holds(HeldFiles& held, const std::vector<HoldStep>& steps, std::size_t files)
      : held_(held), steps_(steps), fetched_(files, false), folder_(storage::ClientRoot()) {}

  void Fetched(std::size_t file) {
    fetched_[file] = true;
    Advance();
  }
  void Advance() {
    for (; next_ < steps_.size(); ++next_) {
      const HoldStep& step = steps_[next_];
      if (step.afterFetch && !fetched_[*step.afterFetch]) return;
      held_.Hold(folder_.Get(step.folder), step.name);
    }
  }

 private:
  HeldFiles& held_;
  const std::vector<HoldStep>& steps_;
  std::vector<bool> fetched_;
  std::size_t next_ = 0;
  PassFolder folder_;
};

// The fetch's reports to the window, and what follows the end of each file.
class PassReports : public ListObserver {
 public:
  PassReports(UpdateContext& context, const std::vector<FileToFetch>& files, Holds& holds,
              const std::function<void()>& fail)
      : context_(context), files_(files), holds_(holds), fail_(fail) {}

  void Begin(std::size_t file, std::int64_t total, std::int64_t resumed) override {
    context_.state.downloadFileName.Set(files_[file].label);
    context_.host.TransferBegin(total);
    context_.host.PassTransferBegin(file, total, resumed, files_[file].label);
  }
  void Progress(std::size_t file, std::int64_t count) override {
    context_.host.TransferProgress(count, files_[file].label);
    context_.host.PassTransferProgress(file, count);
  }
  void End(std::size_t file, bool ok) override {
    context_.host.PassTransferEnd(file, ok);
    if (!ok) fail_();
    holds_.Fetched(file);
  }

 private:
  UpdateContext& context_;
  const std::vector<FileToFetch>& files_;
  Holds& holds_;
  const std::function<void()>& fail_;
};

void RunFailureStep(UpdateContext& context) {
  context.state.downloadFileName.Clear();
  context.host.FailureStep();
}

}  // namespace

CheckResult CheckPairs(UpdateContext& context, const UpdaterConstants& updater, const std::vector<std::string>& lines) {
  CheckResult result;
  auto fail = [&] {
    RunFailureStep(context);
    result.success = false;
  };
  // Deciphered once for the pass instead of once for every pair: the plain
  // markers live only on this thread's stack while the pass runs and are gone
  // when it ends, as a text deciphered at each use would be, without being
  // deciphered anew for each of thousands of files.
  const std::vector<std::string> markers = HeldFileMarkers(context.deployment);
  const std::string root = storage::ClientRoot();
  // The local files are read and digested on a few threads ahead of this
  // walk, in the manifest's order, each thread with its own open folder; the
  // walk takes each result in turn and decides as it always did, so that
  // failure steps, the list and the holds come in the manifest's order.
  struct Checked {
    bool refused = false;
    LocalState state = LocalState::Stale;
    std::string folderPath;
    std::string name;
  };
  const std::size_t pairs = lines.size() / 2;
  OrderedAhead<Checked, PassFolder> checks(
      pairs, CheckThreads(), kCheckAhead, PassFolder(root), [&](std::size_t pair, PassFolder& folders) {
        const std::string& path = lines[2 * pair];
        if (IsRefusedPath(path)) return Checked{true, LocalState::Stale, {}, {}};
        const std::string local = LocalPathOf(root, path);
        Checked checked{false, LocalState::Stale, platform::ParentFolderOf(local), platform::NameOfPath(local)};
        checked.state = CheckLocal(folders.Get(checked.folderPath), checked.name, lines[2 * pair + 1]);
        return checked;
      });
  for (std::size_t pair = 0; pair < pairs; ++pair) {
    Checked checked = checks.Take();
    const std::string& path = lines[2 * pair];
    const std::string& digest = lines[2 * pair + 1];
    if (checked.refused || checked.state == LocalState::Unreadable) {
      fail();
      continue;
    }
    HoldStep hold{checked.folderPath, checked.name, std::nullopt};
    if (checked.state != LocalState::Current) {
      hold.afterFetch = result.files.size();
      result.files.push_back({path, digest, FileUrl(context.deployment, path, updater.variant, updater.is64Bit),
                              std::move(checked.folderPath), std::move(checked.name),
                              FetchText(updater.fetchLabels, path), checked.state == LocalState::Missing});
    }
    if (IsHeldPath(markers, path)) result.holds.push_back(std::move(hold));
  }
  return result;
}

bool RunUpdatePass(UpdateContext& context, const UpdaterConstants& updater) {
  HostObserver observer(context.host, context.state.downloadFileName);
  bool success = true;
  auto fail = [&] {
    RunFailureStep(context);
    success = false;
  };

  {
    const std::string copy = ManifestCopyPath(updater.manifestName);
    PassFolder cache(storage::ClientRoot());
    if (!Download(context, ManifestAddress(context.deployment, updater.manifestName),
                  cache.Get(platform::ParentFolderOf(copy)), platform::NameOfPath(copy), observer)) {
      fail();
      return false;
    }
  }
  const std::string notice = codec::DecodeText(*updater.checkNotice);
  context.state.downloadFileName.Set(notice);
  context.host.CheckPhaseStep(notice);
  const std::vector<std::string> lines = LoadManifest(context.deployment, updater.manifestName);

  // Decide, then fetch: the check walks the whole manifest first.
  const CheckResult check = CheckPairs(context, updater, lines);
  success = check.success;
  Holds holds(context.state.held, check.holds, check.files.size());
  holds.Advance();
  if (check.files.empty()) return success;

  std::vector<ListedFile> list;
  list.reserve(check.files.size());
  for (const FileToFetch& file : check.files) list.push_back({file.url, file.folder, file.name, file.digest, file.absent});
  const std::function<void()> failFile = fail;
  PassReports reports(context, check.files, holds, failFile);
  const int connections = context.deployment.updateConnections;
  context.host.PassBegin(list.size(), connections);
  context.download.FetchFiles(list, connections, reports);
  context.host.PassEnd();
  return success;
}

}  // namespace brv::update
