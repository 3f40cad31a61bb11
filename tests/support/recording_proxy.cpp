#include "tests/support/recording_proxy.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "common/ascii.h"
#include "tests/support/fault_server.h"

namespace brv::test {

namespace {

// Where one request wants to go.
struct Destination {
  bool tunnel = false;  // CONNECT
  std::string host;
  std::string path;     // the origin-form target of a plain request
};

std::optional<Destination> DestinationOf(const RecordedRequest& request) {
  Destination destination;
  if (request.method == "CONNECT") {
    destination.tunnel = true;
    destination.host = request.target.substr(0, request.target.rfind(':'));
    return destination;
  }
  constexpr std::string_view kScheme = "http://";
  if (!request.target.starts_with(kScheme)) return std::nullopt;
  const std::size_t slash = request.target.find('/', kScheme.size());
  const std::string authority = request.target.substr(kScheme.size(), slash - kScheme.size());
  destination.host = authority.substr(0, authority.find(':'));
  destination.path = slash == std::string::npos ? "/" : request.target.substr(slash);
  return destination;
}

// The request's target, an absolute http address without ":80".
std::string WithoutDefaultPort(const RecordedRequest& request, const std::optional<Destination>& destination) {
  if (!destination || destination->tunnel) return request.target;
  const std::string defaultPort = "http://" + destination->host + ":80/";
  if (!request.target.starts_with(defaultPort)) return request.target;
  return "http://" + destination->host + request.target.substr(defaultPort.size() - 1);
}

// The head sent on: the origin-form target, none of the client's hop-by-hop
// headers, and "Connection: close", so that the server's end of the answer
// ends the exchange.
std::string ForwardedHead(const RecordedRequest& request, const Destination& destination) {
  const std::string& head = request.head;
  const std::size_t firstEnd = head.find("\r\n");
  const std::string line = head.substr(0, firstEnd);
  std::string forwarded = request.method + " " + destination.path + line.substr(line.rfind(' ')) + "\r\n";
  for (std::size_t at = firstEnd + 2; at < head.size();) {
    const std::size_t end = head.find("\r\n", at);
    const std::string header = head.substr(at, end - at);
    at = end + 2;
    if (header.empty()) continue;
    const std::string name = LowerAscii(header.substr(0, header.find(':')));
    if (name == "connection" || name == "proxy-connection" || name == "keep-alive") continue;
    forwarded += header + "\r\n";
  }
  return forwarded + "Connection: close\r\n\r\n";
}

// Passes on what from sends until from ends or to breaks.
void Copy(Peer& from, Peer& to) {
  while (from.ReadMore())
    if (!to.Send(from.TakeBuffered())) return;
}

// Passes bytes both ways until either side ends, then ends both.
void Tunnel(Peer& client, Peer& server) {
  auto endBoth = [&] {
    ShutDownSocket(client.socket());
    ShutDownSocket(server.socket());
  };
  std::thread back([&] {
    Copy(server, client);
    endBoth();
  });
  Copy(client, server);
  endBoth();
  back.join();
}

}  // namespace

RecordingProxy::RecordingProxy() = default;

// The connections end before the routes and the records they use go.
RecordingProxy::~RecordingProxy() { server_.Stop(); }

std::string RecordingProxy::address() const { return "127.0.0.1:" + std::to_string(server_.port()); }

void RecordingProxy::Route(const std::string& host, int port) {
  std::lock_guard lock(mutex_);
  routes_[LowerAscii(host)] = port;
}

std::vector<std::string> RecordingProxy::Asked() const {
  std::lock_guard lock(mutex_);
  return asked_;
}

std::optional<int> RecordingProxy::RouteOf(const std::string& host) const {
  std::lock_guard lock(mutex_);
  const auto route = routes_.find(LowerAscii(host));
  return route == routes_.end() ? std::nullopt : std::optional<int>(route->second);
}

void RecordingProxy::Serve(Socket clientSocket) {
  Peer client(clientSocket, server_.stopping());
  const auto head = client.TakeHead();
  if (!head) return;
  RecordedRequest request;
  request.head = *head;
  const std::string line = head->substr(0, head->find("\r\n"));
  const std::size_t space = line.find(' ');
  request.method = line.substr(0, space);
  request.target = line.substr(space + 1, line.rfind(' ') - space - 1);
  const auto destination = DestinationOf(request);
  {
    std::lock_guard lock(mutex_);
    asked_.push_back(request.method + " " + WithoutDefaultPort(request, destination));
  }
  const auto port = destination ? RouteOf(destination->host) : std::nullopt;
  const auto serverSocket = port ? ConnectToLoopback(*port) : std::nullopt;
  if (!serverSocket) {
    client.Send("HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    return;
  }
  Peer server(*serverSocket, server_.stopping());
  if (destination->tunnel) {
    if (client.Send("HTTP/1.1 200 Connection established\r\n\r\n") && server.Send(client.TakeBuffered()))
      Tunnel(client, server);
  } else {
    const std::string length = request.Header("Content-Length");
    const auto body = client.Take(length.empty() ? 0 : std::stoul(length));
    if (body && server.Send(ForwardedHead(request, *destination) + *body)) Copy(server, client);
  }
  CloseSocket(*serverSocket);
}

}  // namespace brv::test
