#include "update/download.h"

#include <cctype>
#include <functional>
#include <memory>
#include <map>
#include <optional>
#include <set>
#include <system_error>

#include "codec/md5.h"
#include "platform/transfer_list.h"
#include "storage/paths.h"

namespace brv::update {
namespace {

// The length is compared first, so the loop cannot read past expected. Only expected is
// upper-cased, which relies on Md5Hex giving upper-case letters.
bool SameDigest(const codec::Md5Digest& digest, std::string_view expected) {
  const std::string actual = codec::Md5Hex(digest);
  if (expected.size() != actual.size()) return false;
  for (std::size_t i = 0; i < actual.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(expected[i])) != actual[i]) return false;
  return true;
}

bool IsDigestText(std::string_view digest) {
  if (digest.size() != 32) return false;
  for (const char c : digest)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

std::string PartialNameOf(const ListedFile& file) {
  if (!IsDigestText(file.expectedMd5)) return {};
  std::string key;
  for (const char c : file.expectedMd5) key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The digest alone would let two names of one content share a partial.
  key += codec::Md5Hex(codec::Md5OfText(file.name)).substr(0, 8);
  return platform::PartialName(key);
}

struct DownloadClient::Impl {
  DownloadOptions options;
  platform::TransferList list;  // keeps the connections between files
  int connections = 1;          // of the last list
  bool running = false;         // a list is under way
  bool dropAfterRun = false;    // Disconnect was asked for meanwhile
  std::set<platform::FolderHandle::Identity> cleanedFolders;

  // The first write into a folder removes what a launcher killed while
  // writing left there, except the partial bodies that this list continues.
  void CleanOnce(const platform::FolderHandle& folder, const std::set<std::string>& keep) {
    if (cleanedFolders.insert(folder.identity()).second) platform::DeleteTemporaryFiles(folder, keep);
  }

  platform::ListOptions ListOptionsFor(int count) const {
    platform::ListOptions made;
    made.connections = count < 1 ? 1 : count;
    made.userAgent = "Mozilla/3.0 (compatible; Indy Library)";
    made.headers = {{"Accept", "text/html, */*"}};
    made.connectTimeout = options.connectTimeout;
    made.inactivity = options.readTimeout;
    return made;
  }
};

namespace {

// A body announced this long or longer (or of no announced length) streams
// into a partial file that a later pass continues when the transfer is cut
// off; a shorter one into an unnamed new file, which costs fewer changes of
// its folder and is quickly fetched again.
constexpr std::int64_t kPartialFrom = 1024 * 1024;

// One file to fetch: where it goes and what it must be.
struct Job {
  const std::string* url;
  const platform::FolderHandle* folder;  // the caller's open folder, or null: open folderPath
  const std::string* folderPath;
  const std::string* name;
  std::string_view expectedMd5;
  bool absent = false;
  std::string partialName;  // empty: the body is never kept across passes
};

// Runs jobs over the transfer list: each body streams into a new file (or a
// partial file) of its folder through the MD5, and the file gets its name
// only when the body is whole and its digest is the expected one.
class ListRun : public platform::ListReceiver {
 public:
  using Cleaner = std::function<void(const platform::FolderHandle&, const std::set<std::string>& keep)>;

  ListRun(const std::vector<Job>& jobs, ListObserver& observer, Cleaner clean)
      : jobs_(jobs), observer_(observer), clean_(std::move(clean)), active_(jobs.size()) {
    for (const Job& job : jobs)
      if (!job.partialName.empty()) wanted_[*job.folderPath].insert(job.partialName);
  }

  bool Next(std::size_t& index, platform::ListRequest& request) override {
    if (!again_.empty()) {
      // A transfer that starts over goes first: with one connection the
      // files still come in the list's order.
      index = again_.front();
      again_.erase(again_.begin());
      request.url = *jobs_[index].url;
      request.rangeFrom = 0;
      return true;
    }
    while (next_ < jobs_.size()) {
      const std::size_t i = next_++;
      if (Prepare(i)) {
        index = i;
        request.url = *jobs_[i].url;
        request.rangeFrom = active_[i]->rangeFrom;
        return true;
      }
      observer_.End(i, false);
    }
    return false;
  }

  bool Begin(std::size_t index, const platform::ListAnswer& answer) override {
    Active& transfer = *active_[index];
    const Job& job = jobs_[index];
    std::int64_t resumed = 0;
    if (transfer.rangeFrom > 0) {
      if (answer.status == 206 && answer.rangeStart == transfer.rangeFrom) {
        resumed = transfer.rangeFrom;
      } else if (answer.status == 206) {
        transfer.startOver = true;  // another part than the one asked for: ask for the whole file
        return false;
      } else if (!StartAgain(transfer)) {
        return false;  // a whole body (200): it replaces what the partial held
      }
    } else if (!job.partialName.empty() && !transfer.partial && (answer.length < 0 || answer.length >= kPartialFrom)) {
      try {
        transfer.partial.emplace(*transfer.folder, job.partialName);
      } catch (const std::system_error&) {
        return false;
      }
      if (!StartAgain(transfer)) return false;
      transfer.file.reset();
    }
    observer_.Begin(index, answer.length > 0 ? answer.length : 0, resumed);
    return true;
  }

  bool Body(std::size_t index, std::string_view bytes) override {
    Active& transfer = *active_[index];
    if (!(transfer.partial ? transfer.partial->Write(bytes) : transfer.file->Write(bytes))) {
      transfer.writeFailed = true;
      return false;
    }
    if (!jobs_[index].expectedMd5.empty()) codec::Md5Update(transfer.digest, bytes.data(), bytes.size());
    transfer.kept += static_cast<std::int64_t>(bytes.size());
    transfer.received += static_cast<std::int64_t>(bytes.size());
    observer_.Progress(index, transfer.received);
    return true;
  }

  void End(std::size_t index, const platform::HttpResult& result) override {
    Active* transfer = active_[index].get();
    if (transfer == nullptr) {
      observer_.End(index, false);
      return;
    }
    // A resumed request that the server could not answer with the rest (416:
    // the partial is as long as the file or longer), or answered with
    // another part: the file is asked for whole, once.
    const bool refusedRange = transfer->rangeFrom > 0 && result.status == 416;
    if ((transfer->startOver || refusedRange) && !transfer->restarted && StartAgain(*transfer)) {
      transfer->restarted = true;
      transfer->startOver = false;
      transfer->rangeFrom = 0;
      again_.push_back(index);
      return;
    }
    const bool whole = result.ok();
    const bool ok = whole && Commit(index);
    if (!ok && transfer->partial && (whole || transfer->kept == 0 || transfer->writeFailed)) {
      // A whole body of another digest, nothing kept, or a disk that took
      // no more (not a transfer cut off): nothing to continue.
      transfer->partial.reset();
      transfer->folder->DeleteAsFile(jobs_[index].partialName);
    }
    active_[index].reset();
    observer_.End(index, ok);
  }

 private:
  struct Active {
    std::shared_ptr<const platform::FolderHandle> folder;  // kept open while the file is written
    std::optional<platform::NewFile> file;
    std::optional<platform::PartialFile> partial;
    codec::Md5Context digest{};
    std::int64_t rangeFrom = 0;  // the bytes of the partial continued by this request
    std::int64_t kept = 0;       // the bytes the partial holds
    std::int64_t received = 0;   // of this body
    bool startOver = false;
    bool restarted = false;
    bool writeFailed = false;
  };

  // Empties the partial and the digest, for a body from the first byte.
  static bool StartAgain(Active& transfer) {
    if (transfer.partial && !transfer.partial->Truncate()) return false;
    codec::Md5Init(transfer.digest);
    transfer.kept = 0;
    transfer.rangeFrom = 0;
    return true;
  }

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

  // The bytes a partial of this job holds, digested into transfer; 0 when
  // there is none (or it cannot be read).
  static std::int64_t DigestPartial(const platform::FolderHandle& folder, const std::string& partialName,
                                    codec::Md5Context& digest) {
    try {
      const platform::HeldFile held = folder.OpenDenyingWriters(partialName);
      std::vector<char> buffer(codec::kMd5Chunk);
      std::int64_t size = 0;
      while (const std::size_t got = held.Read(buffer.data(), buffer.size())) {
        codec::Md5Update(digest, buffer.data(), got);
        size += static_cast<std::int64_t>(got);
      }
      return size;
    } catch (const std::system_error&) {
      return 0;
    }
  }

  bool Prepare(std::size_t i) {
    const Job& job = jobs_[i];
    try {
      auto transfer = std::make_unique<Active>();
      transfer->folder = FolderOf(i);
      static const std::set<std::string> kNone;
      const auto wanted = job.folder == nullptr ? wanted_.find(*job.folderPath) : wanted_.end();
      clean_(*transfer->folder, wanted == wanted_.end() ? kNone : wanted->second);
      codec::Md5Init(transfer->digest);
      if (!job.partialName.empty()) {
        transfer->kept = DigestPartial(*transfer->folder, job.partialName, transfer->digest);
        if (transfer->kept > 0) {
          transfer->partial.emplace(*transfer->folder, job.partialName);
          if (transfer->partial->initialSize() != transfer->kept) {
            // Changed while it was read: start again.
            if (!StartAgain(*transfer)) return false;
          }
          transfer->rangeFrom = transfer->kept;
        } else {
          codec::Md5Init(transfer->digest);
        }
      }
      if (!transfer->partial) transfer->file.emplace(*transfer->folder);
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
      if (transfer.partial) {
        transfer.partial->Commit(*job.name, platform::DefaultFileMode(), /*flush=*/false);
        transfer.partial.reset();
        return true;
      }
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
  std::map<std::string, std::set<std::string>> wanted_;  // the partial names each folder's jobs use
  std::vector<std::size_t> again_;
  std::size_t next_ = 0;
  std::string lastPath_;
  std::shared_ptr<const platform::FolderHandle> lastFolder_;
};

// The reports of a lone transfer to its TransferObserver.
class LoneObserver : public ListObserver {
 public:
  explicit LoneObserver(TransferObserver* observer) : observer_(observer) {}
  void Begin(std::size_t, std::int64_t total, std::int64_t) override {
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
    jobs.push_back({&file.url, nullptr, &file.folder, &file.name, file.expectedMd5, file.absent, PartialNameOf(file)});
  impl_->connections = connections < 1 ? 1 : connections;
  ListRun run(jobs, observer, [this](const platform::FolderHandle& folder, const std::set<std::string>& keep) {
    impl_->CleanOnce(folder, keep);
  });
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
  const std::vector<Job> jobs = {{&url, &folder, nullptr, &name, expectedMd5, false, {}}};
  LoneObserver lone(observer);
  ListRun run(jobs, lone, [this](const platform::FolderHandle& written, const std::set<std::string>& keep) {
    impl_->CleanOnce(written, keep);
  });
  // The connections that the last list kept stay kept.
  impl_->list.Run(impl_->ListOptionsFor(impl_->connections), run);
  return lone.ok;
}

}  // namespace brv::update
