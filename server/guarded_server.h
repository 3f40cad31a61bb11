#pragma once
// httplib's server with the service's own connection handling: every
// connection is read and written through a TimedStream (the time limits of
// ConnectionLimits, over http or TLS), replies leave without Nagle's delay
// (TCP_NODELAY), and a pool of ConnectionLimits::workers threads serves the
// connections, so that slow or idle clients leave workers for the others.
#include <httplib.h>

#include <functional>
#include <memory>

#include "server/connection_limits.h"
#include "server/connection_transport.h"

namespace brv::service {

class GuardedServer final : public httplib::Server {
 public:
  using TransportMaker = std::function<std::unique_ptr<ConnectionTransport>(int socket)>;

  GuardedServer(ConnectionLimits limits, TransportMaker transport);

  // Lets the system hold up to this many connections not yet accepted
  // (httplib's own queue is 5); call after binding.
  void WidenListenQueue(int length);

 private:
  bool process_and_close_socket(socket_t sock) override;
  bool Stopping() const { return svr_sock_ == INVALID_SOCKET; }

  ConnectionLimits limits_;
  TransportMaker transport_;
};

}  // namespace brv::service
