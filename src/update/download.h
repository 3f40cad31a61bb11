#pragma once
// The window's one download client: plain HTTP(S) GETs into local files over
// kept connections, one file at a time or a list of them over several
// connections at once.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/folder_handle.h"

namespace brv::update {

// Receives the reports of one transfer, on the thread that runs it.
class TransferObserver {
 public:
  virtual ~TransferObserver() = default;
  // The body starts; total is its announced length in bytes (0 when unknown).
  virtual void WorkBegin(std::int64_t total) = 0;
  // count: the bytes of this body received so far.
  virtual void Work(std::int64_t count) = 0;
};

// One file of a list that the client fetches (FetchFiles). A body of a
// megabyte or more streams into a partial file named after the file's
// expected digest and name (PartialNameOf); a transfer cut off leaves it,
// and the next list that fetches the same file with the same digest asks
// for the rest with a Range request: a 206 from the partial's end is
// appended and the whole file's digest checked; any other answer starts the
// body again (a 416, once, with a request for the whole file). A folder's
// partials that no file of the list continues go with the temporaries.
struct ListedFile {
  std::string url;
  // The path of the file's folder in the data folder (opened beneath it, no
  // link followed) and the file's entry name in it.
  std::string folder;
  std::string name;
  std::string expectedMd5;  // a digest text, compared without regard to letter case
  // Nothing stood at name when the list was made: the fetched file gets its
  // name at once instead of replacing one (it still replaces what appeared
  // there meanwhile).
  bool absent = false;
};

// Receives the reports of a list's transfers, on the thread that runs the
// list, one at a time. Files are named by their place in the list.
class ListObserver {
 public:
  virtual ~ListObserver() = default;
  // The body of file starts: total is its announced length (0 when unknown);
  // resumed the bytes of the file that a partial body of an earlier transfer
  // holds and this body continues (0: the body is the whole file). A body
  // that starts over begins again with resumed 0.
  virtual void Begin(std::size_t file, std::int64_t total, std::int64_t resumed) = 0;
  // count: the bytes of this body received so far.
  virtual void Progress(std::size_t file, std::int64_t count) = 0;
  // The transfer of file is over: ok when the whole file was put in place.
  virtual void End(std::size_t file, bool ok) = 0;
};

struct DownloadOptions {
  std::chrono::milliseconds connectTimeout{10000};
  // The longest time without a byte moving before the transfer fails.
  std::chrono::milliseconds readTimeout{15000};
};

// The partial name of a listed file; empty when its digest is no digest
// text (such a body is never kept across passes).
std::string PartialNameOf(const ListedFile& file);

class DownloadClient {
 public:
  explicit DownloadClient(DownloadOptions options = {});
  ~DownloadClient();
  DownloadClient(const DownloadClient&) = delete;
  DownloadClient& operator=(const DownloadClient&) = delete;

  // Fetches url into the entry name of folder. The body streams into a new
  // file in folder (platform::NewFile), which replaces name only when the
  // body is complete; a link standing at name is replaced, never followed. On
  // any failure (no connection, a status other than 2xx, a redirect, a stall
  // past the read time-out, a write error, a body whose MD5 is not
  // expectedMd5) the new file is removed, name is untouched and the result is
  // false. expectedMd5: a digest text compared without regard to letter case;
  // empty for no check. The first time the client writes into a folder it
  // removes the temporary files that a launcher killed while writing left
  // there. One caller at a time.
  bool DownloadToFile(const std::string& url, const platform::FolderHandle& folder, const std::string& name,
                      TransferObserver* observer, std::string_view expectedMd5 = {});

  // Fetches the files of list over at most `connections` kept connections at
  // once, started in the list's order, each with the promises of
  // DownloadToFile (its MD5 checked against expectedMd5); a failed file ends
  // only itself. One connection fetches one file after another, in order.
  void FetchFiles(const std::vector<ListedFile>& list, int connections, ListObserver& observer);

  // Drops the kept connections; the next transfer opens new ones. Called
  // from inside a list's reports (the window's failure step), it drops the
  // connections of the transfers still under way only when the list has
  // ended, so that they finish.
  void Disconnect();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace brv::update
