#pragma once
// A list of GETs to a file server run over several kept connections at once.
//
// This is the transport under the updaters' fetch of many files. It knows
// nothing of files, digests or partial bodies: the update code (shared by
// both platforms) keeps those promises, so that they are written once. What
// every implementation promises:
// - the promises of http_client.h: only http and https, the system's trusted
//   authorities, the proxy rules, no credentials, no cookies, a redirect is
//   never followed (an answer like any other; only a 2xx reaches Begin), the
//   inactivity limit counted for each transfer on its own;
// - at most `connections` transfers under way at once, each on a connection
//   of its own (or, where the server speaks HTTP/2 over https, streams of one
//   connection); connections are kept between transfers and between runs;
// - transfers start in the order Next gives them;
// - every call of the receiver runs on the thread that called Run, one at a
//   time, so the receiver needs no lock;
// - a failed transfer ends only itself: the others go on.
//
// Implementations: Linux with libcurl's multi interface (transfer_list.cpp);
// Windows with WinHTTP (windows/transfer_list.cpp), written by the Windows
// side's helper; until then the Windows one runs the list one transfer after
// another over one connection of the Windows HttpClient and asks for no
// range (which the update code handles as a server that ignores ranges).
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/http_client.h"

namespace brv::platform {

// One GET of the list.
struct ListRequest {
  std::string url;
  // Greater than 0: ask for the body from this byte on ("Range: bytes=N-").
  std::int64_t rangeFrom = 0;
};

// The head of a 2xx answer.
struct ListAnswer {
  long status = 0;             // 200, 206...
  std::int64_t length = -1;    // the announced length of this body, -1 when none
  std::int64_t rangeStart = -1;  // a 206's first byte (Content-Range), -1 otherwise
};

struct ListOptions {
  int connections = 8;  // at least 1
  std::string userAgent;                                     // empty: none sent
  std::vector<std::pair<std::string, std::string>> headers;  // name, value; sent as given
  std::chrono::milliseconds connectTimeout{0};               // 0: the system's default
  std::chrono::milliseconds inactivity{15000};               // for each transfer
};

// What drives the list and takes its answers (all on the calling thread).
class ListReceiver {
 public:
  virtual ~ListReceiver() = default;
  // Asked whenever a connection is free and after each End: the next transfer
  // (the receiver's own number for it in index, and its request), or false
  // when it has none to start now. Run ends when Next gives false and no
  // transfer is under way.
  virtual bool Next(std::size_t& index, ListRequest& request) = 0;
  // Transfer index has its 2xx answer. Called once before any Body, also for
  // an empty body. False aborts the transfer.
  virtual bool Begin(std::size_t index, const ListAnswer& answer) = 0;
  // The next bytes of its body. False aborts the transfer.
  virtual bool Body(std::size_t index, std::string_view bytes) = 0;
  // The transfer is over: ok() when the whole 2xx body was handed over;
  // kStatus (with the status) for another answer, which reached neither
  // Begin nor Body; kTimedOut, kAborted, kFailed as in http_client.h.
  virtual void End(std::size_t index, const HttpResult& result) = 0;
};

class TransferList {
 public:
  // Never throws: a list that cannot start its transfers fails each of them.
  TransferList();
  ~TransferList();
  TransferList(const TransferList&) = delete;
  TransferList& operator=(const TransferList&) = delete;

  // Runs the receiver's transfers to their ends. One caller at a time.
  void Run(const ListOptions& options, ListReceiver& receiver);

  // Drops the kept connections; the next run opens new ones.
  void Disconnect();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace brv::platform
