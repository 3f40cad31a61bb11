#pragma once
// A real HTTP server on 127.0.0.1 that misbehaves on request: it answers each
// request as a script says (a body, a status, a redirect, silence, a slow
// trickle, a body cut short or stalled) and records every request byte for byte.
// Each accepted connection runs on its own thread and serves request after
// request while the replies keep it open.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/test_socket.h"

namespace brv::test {

// What the server does with one request.
struct FaultReply {
  enum class Kind {
    Answer,  // a status line, headers and a body (possibly cut short, stalled or slow)
    Silent,  // sends nothing and holds the connection until the client goes
    Close,   // closes the connection at once without answering
  };
  Kind kind = Kind::Answer;
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;  // added after Content-Length
  std::string body;
  std::optional<std::size_t> declaredLength;  // Content-Length sent; default body.size()
  bool chunked = false;                      // Transfer-Encoding: chunked, one chunk per piece
  std::size_t pieceSize = 0;                 // 0: the body in one piece
  std::chrono::milliseconds pieceDelay{0};   // pause before each piece
  std::optional<std::size_t> stopAfter;      // send only this many body bytes, then...
  bool closeAtStop = false;                  // ...close (true) or hold the connection silent (false)
  bool closeAfter = false;                   // close after a whole answer ("Connection: close")

  static FaultReply Body(std::string body, int status = 200);
  static FaultReply Status(int status, std::string body = "");
  static FaultReply Redirect(std::string location, int status = 302);
  static FaultReply Silent();
  static FaultReply Close();
  // The body in pieces of `bytes`, each after `delay`.
  static FaultReply Trickle(std::string body, std::size_t bytes, std::chrono::milliseconds delay);
  // Announces the whole body, sends `sent` bytes of it, then closes.
  static FaultReply CloseMidBody(std::string body, std::size_t sent);
  // Announces the whole body, sends `sent` bytes of it, then sends nothing more.
  static FaultReply StallAfter(std::string body, std::size_t sent);
  // The body with chunked transfer coding, in chunks of `bytes`.
  static FaultReply Chunked(std::string body, std::size_t bytes);
};

struct RecordedRequest {
  std::string raw;     // every byte of the request as received: head and body
  std::string head;    // request line and headers, up to and including the blank line
  std::string body;
  std::string method;
  std::string target;
  std::size_t connection = 0;  // which accepted connection (1, 2, ...) carried it

  // The first value of the named header (name ignoring case), trimmed; empty
  // when absent.
  std::string Header(std::string_view name) const;
};

class FaultServer {
 public:
  // Listens on 127.0.0.1 on a free port and starts serving.
  FaultServer();
  // Stops: closes every connection and joins every thread.
  ~FaultServer();
  FaultServer(const FaultServer&) = delete;
  FaultServer& operator=(const FaultServer&) = delete;

  int port() const { return server_.port(); }
  // "http://127.0.0.1:PORT"
  std::string base() const;

  // The reply for the next request in line (first in, first out).
  void Script(FaultReply reply);
  // Answers every request for target (its path) with reply from now on, once
  // no scripted reply is left; a later call for the same target replaces it.
  void ServeAt(const std::string& target, FaultReply reply);
  // Answers the requests that neither a scripted reply nor ServeAt answers;
  // the default answers 404.
  void SetHandler(std::function<FaultReply(const RecordedRequest&)> handler);

  std::vector<RecordedRequest> Requests() const;
  std::size_t RequestCount() const;
  std::size_t ConnectionCount() const;
  // Waits (at most timeout) until count requests have arrived.
  bool WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;

 private:
  void Serve(Socket fd, std::size_t connection);
  FaultReply NextReply(const RecordedRequest& request);

  mutable std::mutex mutex_;
  mutable std::condition_variable arrived_;
  std::deque<FaultReply> script_;
  std::map<std::string, FaultReply> served_;
  std::function<FaultReply(const RecordedRequest&)> handler_ = [](const RecordedRequest&) {
    return FaultReply::Status(404, "not scripted");
  };
  std::vector<RecordedRequest> requests_;
  // Last, so that it starts serving once everything above is made.
  LoopbackServer server_{[this](Socket fd, std::size_t connection) { Serve(fd, connection); }};
};

}  // namespace brv::test
