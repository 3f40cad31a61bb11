#pragma once
// The window's one download client: plain HTTP(S) GETs into local files over one
// kept connection.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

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

  // Fetches url into localPath. The body streams into a temporary file beside
  // localPath, which replaces localPath only when the body is complete; on any
  // failure (no connection, a status other than 2xx, a redirect, a stall past
  // the read time-out, a write error, a missing folder: no folder is created)
  // the temporary file is removed, localPath is untouched and the result is
  // false. One caller at a time.
  bool DownloadToFile(const std::string& url, const std::string& localPath, TransferObserver* observer);

  // Drops the kept connection; the next transfer opens a new one.
  void Disconnect();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace brv::update
