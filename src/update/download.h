#pragma once
// The window's one download client: plain HTTP(S) GETs into local files over one
// kept connection.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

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

struct DownloadOptions {
  std::chrono::milliseconds connectTimeout{10000};
  // The longest time without a byte moving before the transfer fails.
  std::chrono::milliseconds readTimeout{15000};
};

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

  // Drops the kept connection; the next transfer opens a new one.
  void Disconnect();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace brv::update
