#include "tests/support/fault_server.h"

#include "common/ascii.h"

#include <cctype>
#include <cstdio>
#include <stdexcept>

namespace brv::test {

namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

const char* Reason(int status) {
  switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

std::string ResponseHead(const FaultReply& reply, bool close) {
  std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) + "\r\n";
  // The two framings exclude each other. The announced length ignores stopAfter, which is how a
  // client can tell that a body was cut short.
  if (reply.chunked)
    head += "Transfer-Encoding: chunked\r\n";
  else
    head += "Content-Length: " + std::to_string(reply.declaredLength.value_or(reply.body.size())) + "\r\n";
  for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
  if (close) head += "Connection: close\r\n";
  return head + "\r\n";
}

// Sends the body as the reply says; false when the connection is to end here.
bool SendBody(Peer& peer, const FaultReply& reply) {
  // With a 10-byte body, stopAfter 7 and pieceSize 3, the limit is 7 and the pieces are 3, 3 and 1
  // bytes; then 7 < 10 selects the hold-or-close branch.
  const std::size_t limit = std::min(reply.stopAfter.value_or(reply.body.size()), reply.body.size());
  const std::size_t piece = reply.pieceSize == 0 ? std::max<std::size_t>(limit, 1) : reply.pieceSize;
  for (std::size_t at = 0; at < limit; at += piece) {
    if (reply.pieceDelay.count() > 0 && !peer.Sleep(reply.pieceDelay)) return false;
    const std::string_view part = std::string_view(reply.body).substr(at, std::min(piece, limit - at));
    if (reply.chunked) {
      char size[32];
      // Chunk sizes are written in hexadecimal: a 26-byte piece is preceded by "1a".
      std::snprintf(size, sizeof size, "%zx\r\n", part.size());
      if (!peer.Send(size) || !peer.Send(part) || !peer.Send("\r\n")) return false;
    } else if (!peer.Send(part)) {
      return false;
    }
  }
  // A stopAfter equal to or above the body size counts as a whole answer. When the body is cut,
  // returning here also withholds the final chunk, so a chunked body stays visibly incomplete.
  if (reply.stopAfter && *reply.stopAfter < reply.body.size()) {
    if (!reply.closeAtStop) peer.Hold();
    return false;
  }
  if (reply.chunked && !peer.Send("0\r\n\r\n")) return false;
  return true;
}

}  // namespace

FaultReply FaultReply::Body(std::string body, int status) {
  FaultReply reply;
  reply.status = status;
  reply.body = std::move(body);
  return reply;
}

FaultReply FaultReply::Status(int status, std::string body) { return Body(std::move(body), status); }

FaultReply FaultReply::Redirect(std::string location, int status) {
  FaultReply reply = Status(status);
  reply.headers.emplace_back("Location", std::move(location));
  return reply;
}

FaultReply FaultReply::Silent() {
  FaultReply reply;
  reply.kind = Kind::Silent;
  return reply;
}

FaultReply FaultReply::Close() {
  FaultReply reply;
  reply.kind = Kind::Close;
  return reply;
}

FaultReply FaultReply::Trickle(std::string body, std::size_t bytes, std::chrono::milliseconds delay) {
  FaultReply reply = Body(std::move(body));
  reply.pieceSize = bytes;
  reply.pieceDelay = delay;
  return reply;
}

FaultReply FaultReply::StallAfter(std::string body, std::size_t sent) {
  FaultReply reply = Body(std::move(body));
  reply.stopAfter = sent;
  return reply;
}

FaultReply FaultReply::CloseMidBody(std::string body, std::size_t sent) {
  FaultReply reply = StallAfter(std::move(body), sent);
  reply.closeAtStop = true;
  return reply;
}

FaultReply FaultReply::Chunked(std::string body, std::size_t bytes) {
  FaultReply reply = Body(std::move(body));
  reply.chunked = true;
  reply.pieceSize = bytes;
  return reply;
}

std::string RecordedRequest::Header(std::string_view name) const {
  const std::string wanted = LowerAscii(name);
  std::size_t at = head.find("\r\n");
  while (at != std::string::npos && at + 2 < head.size()) {
    const std::size_t end = head.find("\r\n", at + 2);
    const std::string_view line = std::string_view(head).substr(at + 2, end - at - 2);
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos && LowerAscii(line.substr(0, colon)) == wanted)
      return std::string(Trim(line.substr(colon + 1)));
    at = end;
  }
  return "";
}

FaultServer::FaultServer() = default;

// The connections end before the script and the records they use go.
FaultServer::~FaultServer() { server_.Stop(); }

std::string FaultServer::base() const { return "http://127.0.0.1:" + std::to_string(server_.port()); }

void FaultServer::Script(FaultReply reply) {
  std::lock_guard lock(mutex_);
  script_.push_back(std::move(reply));
}

void FaultServer::ServeAt(const std::string& target, FaultReply reply) {
  std::lock_guard lock(mutex_);
  served_[target] = std::move(reply);
}

void FaultServer::SetHandler(std::function<FaultReply(const RecordedRequest&)> handler) {
  std::lock_guard lock(mutex_);
  handler_ = std::move(handler);
}

std::vector<RecordedRequest> FaultServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::size_t FaultServer::RequestCount() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

std::size_t FaultServer::ConnectionCount() const { return server_.connections(); }

bool FaultServer::WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // The predicate is tested before waiting, so earlier arrivals count, and the result is false if
  // the timeout passes with too few. A request counts once recorded, which happens before its
  // reply is sent.
  return arrived_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

FaultReply FaultServer::NextReply(const RecordedRequest& request) {
  std::unique_lock lock(mutex_);
  requests_.push_back(request);
  arrived_.notify_all();
  if (!script_.empty()) {
    FaultReply reply = std::move(script_.front());
    script_.pop_front();
    return reply;
  }
  if (const auto served = served_.find(request.target); served != served_.end()) return served->second;
  const auto handler = handler_;
  lock.unlock();
  return handler(request);
}

void FaultServer::Serve(Socket fd, std::size_t connection) {
  Peer peer(fd, server_.stopping());
  for (;;) {
    RecordedRequest request;
    request.connection = connection;
    const auto head = peer.TakeHead();
    if (!head) return;
    request.head = *head;
    const std::size_t lineEnd = head->find("\r\n");
    const std::string line = head->substr(0, lineEnd);
    const std::size_t space = line.find(' ');
    request.method = line.substr(0, space);
    request.target = line.substr(space + 1, line.rfind(' ') - space - 1);
    if (LowerAscii(request.Header("Expect")) == "100-continue" && !peer.Send("HTTP/1.1 100 Continue\r\n\r\n")) return;
    const std::string length = request.Header("Content-Length");
    if (!length.empty()) {
      const auto body = peer.Take(std::stoul(length));
      if (!body) return;
      request.body = *body;
    }
    request.raw = request.head + request.body;
    const bool clientCloses = LowerAscii(request.Header("Connection")) == "close";

    const FaultReply reply = NextReply(request);
    if (reply.kind == FaultReply::Kind::Close) return;
    if (reply.kind == FaultReply::Kind::Silent) {
      peer.Hold();
      return;
    }
    const bool close = reply.closeAfter || clientCloses;
    if (!peer.Send(ResponseHead(reply, close)) || !SendBody(peer, reply) || close) return;
  }
}

}  // namespace brv::test
