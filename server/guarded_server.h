#pragma once
// httplib's server with the service's own connection handling: every
// connection is read and written through a TimedStream (the time limits of
// ConnectionLimits, over http or TLS), replies leave without Nagle's delay
// (TCP_NODELAY), and a ConnectionDispatcher hands a connection to one of
// ConnectionLimits::workers threads only when its bytes have come, so that
// idle clients hold no worker and slow ones leave workers for the others. A
// connection's first head deadline counts from its accept.
#include <httplib.h>

#include <atomic>
#include <functional>
#include <memory>

#include "server/connection_dispatcher.h"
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
  class Connection;
  class Listening;

  // Called by httplib on its accepting thread for each new connection: hands
  // it to the dispatcher, which serves and closes it.
  bool process_and_close_socket(socket_t sock) override;
  bool Stopping() const { return svr_sock_ == INVALID_SOCKET; }

  ConnectionLimits limits_;
  TransportMaker transport_;
  std::atomic<ConnectionDispatcher*> dispatcher_{nullptr};  // while listening
};

// The most connections the service holds open at once: limits.open, but no
// more than the process's open-file limit leaves after a reserve for its
// workers' files and database connections. Raises the soft open-file limit
// to the hard one first.
std::size_t MostOpenConnections(const ConnectionLimits& limits);

}  // namespace brv::service
