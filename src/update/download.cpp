#include "update/download.h"

#include <cctype>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <system_error>

#include "codec/md5.h"
#include "platform/transfer_list.h"
#include "storage/paths.h"

namespace brv::update {
namespace {

bool SameDigest(const codec::Md5Digest& digest, std::string_view expected) {
  const std::string actual = codec::Md5Hex(digest);
  if (expected.size() != actual.size()) return false;
  for (std::size_t i = 0; i < actual.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(expected[i])) != actual[i]) return false;
  return true;
}

}  // namespace

struct DownloadClient::Impl {
  DownloadOptions options;
  platform::TransferList list;  // keeps the connections between files
  int connections = 1;          // of the last list
  bool running = false;         // a list is under way
  bool dropAfterRun = false;    // Disconnect was asked for meanwhile
  std::set<platform::FolderHandle::Identity> cleanedFolders;

  void CleanOnce(const platform::FolderHandle& folder) {
    if (cleanedFolders.insert(folder.identity()).second) platform::DeleteTemporaryFiles(folder);
  }

  platform::ListOptions ListOptionsFor(int count) const {
    platform::ListOptions list;
    list.connections = count < 1 ? 1 : count;
    list.userAgent = "Mozilla/3.0 (compatible; Indy Library)";
    list.headers = {{"Accept", "text/html, */*"}};
    list.connectTimeout = options.connectTimeout;
    list.inactivity = options.readTimeout;
    return list;
  }
};

namespace {

// One file to fetch: where it goes and what it must be.
struct Job {
  const std::string* url;
  const platform::FolderHandle* folder;  // the caller's open folder, or null: open folderPath
  const std::string* folderPath;
  const std::string* name;
  std::string_view expectedMd5;
  bool absent = false;
};

// Runs jobs over the transfer list: each body streams into a new file of its
// folder through the MD5, and the file gets its name only when the body is
// whole and its digest is the expected one.
class ListRun : public platform::ListReceiver {
 public:
  using Cleaner = std::function<void(const platform::FolderHandle&)>;

  ListRun(const std::vector<Job>& jobs, ListObserver& observer, Cleaner clean)
      : jobs_(jobs), observer_(observer), clean_(std::move(clean)), active_(jobs.size()) {}

  bool Next(std::size_t& index, platform::ListRequest& request) override {
    while (next_ < jobs_.size()) {
      const std::size_t i = next_++;
      if (Prepare(i)) {
        index = i;
        request.url = *jobs_[i].url;
        request.rangeFrom = 0;
        return true;
      }
      observer_.End(i, false);
    }
    return false;
  }

  bool Begin(std::size_t index, const platform::ListAnswer& answer) override {
    observer_.Begin(index, answer.length > 0 ? answer.length : 0);
    return true;
  }

  bool Body(std::size_t index, std::string_view bytes) override {
    Active& transfer = *active_[index];
    if (!transfer.file->Write(bytes)) return false;
    if (!jobs_[index].expectedMd5.empty()) codec::Md5Update(transfer.digest, bytes.data(), bytes.size());
    transfer.received += static_cast<std::int64_t>(bytes.size());
    observer_.Progress(index, transfer.received);
    return true;
  }

  void End(std::size_t index, const platform::HttpResult& result) override {
    bool ok = false;
    if (active_[index]) {
      ok = result.ok() && Commit(index);
      active_[index].reset();
    }
    observer_.End(index, ok);
  }

 private:
  struct Active {
    std::shared_ptr<const platform::FolderHandle> folder;  // kept open while the file is written
    std::optional<platform::NewFile> file;
    codec::Md5Context digest{};
    std::int64_t received = 0;
  };

  // The open folder of job i: the caller's, or the last one opened here when
  // it is the same path (a list names a folder's files together).
  std::shared_ptr<const platform::FolderHandle> FolderOf(std::size_t i) {
    const Job& job = jobs_[i];
    if (job.folder != nullptr) return {std::shared_ptr<const platform::FolderHandle>(), job.folder};
    if (!lastFolder_ || lastPath_ != *job.folderPath) {
      lastPath_ = *job.folderPath;
      lastFolder_ = std::make_shared<const platform::FolderHandle>(storage::OpenDataFolder(lastPath_));
    }
    return lastFolder_;
  }

  bool Prepare(std::size_t i) {
    try {
      auto transfer = std::make_unique<Active>();
      transfer->folder = FolderOf(i);
      clean_(*transfer->folder);
      transfer->file.emplace(*transfer->folder);
      codec::Md5Init(transfer->digest);
      active_[i] = std::move(transfer);
      return true;
    } catch (const std::exception&) {
      lastFolder_.reset();  // a folder that cannot be opened is tried afresh for the next file
      return false;        // the folder cannot be opened or written
    }
  }

  bool Commit(std::size_t i) {
    const Job& job = jobs_[i];
    Active& transfer = *active_[i];
    // A body that is not the file the manifest names (a broken mirror, a cut
    // proxy cache) must never replace the file.
    if (!job.expectedMd5.empty() && !SameDigest(codec::Md5Final(transfer.digest), job.expectedMd5)) return false;
    try {
      if (job.absent && transfer.file->CommitIfAbsent(*job.name, platform::DefaultFileMode(), /*flush=*/false))
        return true;
      transfer.file->Commit(*job.name, platform::DefaultFileMode(), /*flush=*/false);
      return true;
    } catch (const std::system_error&) {
      return false;
    }
  }

  const std::vector<Job>& jobs_;
  ListObserver& observer_;
  Cleaner clean_;
  std::vector<std::unique_ptr<Active>> active_;
  std::size_t next_ = 0;
  std::string lastPath_;
  std::shared_ptr<const platform::FolderHandle> lastFolder_;
};

// The reports of a lone transfer to its TransferObserver.
class LoneObserver : public ListObserver {
 public:
  explicit LoneObserver(TransferObserver* observer) : observer_(observer) {}
  void Begin(std::size_t, std::int64_t total) override {
    if (observer_) observer_->WorkBegin(total);
  }
  void Progress(std::size_t, std::int64_t count) override {
    if (observer_) observer_->Work(count);
  }
  void End(std::size_t, bool done) override { ok = done; }
  bool ok = false;

 private:
  TransferObserver* observer_;
};

}  // namespace

DownloadClient::DownloadClient(DownloadOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = options;
}

DownloadClient::~DownloadClient() = default;

void DownloadClient::Disconnect() {
  if (impl_->running) impl_->dropAfterRun = true;
  else impl_->list.Disconnect();
}

void DownloadClient::FetchFiles(const std::vector<ListedFile>& list, int connections, ListObserver& observer) {
  std::vector<Job> jobs;
  jobs.reserve(list.size());
  for (const ListedFile& file : list)
    jobs.push_back({&file.url, nullptr, &file.folder, &file.name, file.expectedMd5, file.absent});
  impl_->connections = connections < 1 ? 1 : connections;
  ListRun run(jobs, observer, [this](const platform::FolderHandle& folder) { impl_->CleanOnce(folder); });
  impl_->running = true;
  impl_->list.Run(impl_->ListOptionsFor(impl_->connections), run);
  impl_->running = false;
  if (impl_->dropAfterRun) {
    impl_->dropAfterRun = false;
    impl_->list.Disconnect();
  }
}

bool DownloadClient::DownloadToFile(const std::string& url, const platform::FolderHandle& folder,
                                    const std::string& name, TransferObserver* observer, std::string_view expectedMd5) {
  const std::vector<Job> jobs = {{&url, &folder, nullptr, &name, expectedMd5, false}};
  LoneObserver lone(observer);
  ListRun run(jobs, lone, [this](const platform::FolderHandle& folder) { impl_->CleanOnce(folder); });
  // The connections that the last list kept stay kept.
  impl_->list.Run(impl_->ListOptionsFor(impl_->connections), run);
  return lone.ok;
}

}  // namespace brv::update
