#pragma once
// Open connections handed to workers only when they have bytes to read. A
// connection that waits (for its first request, or for the next one on a
// kept connection) costs no worker: one thread watches every waiting socket
// (epoll) until bytes come or its deadline passes, and closes it then. So
// thousands of idle clients delay nobody, and the number of connections held
// at once is bounded.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace brv::service {

// One connection as the dispatcher moves it between waiting and serving.
class DispatchedConnection {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~DispatchedConnection() = default;  // closes the connection

  virtual int Socket() const = 0;
  // Runs on a worker once bytes have come (or the peer closed): serves what
  // it can without waiting for the client between requests. Gives the
  // deadline of the next wait, or nothing when the connection is done.
  virtual std::optional<Clock::time_point> Serve() = 0;
};

class ConnectionDispatcher {
 public:
  using Clock = DispatchedConnection::Clock;

  // Starts `workers` threads and the watcher. Throws std::system_error when
  // the system refuses them.
  ConnectionDispatcher(std::size_t workers, std::size_t mostOpen);
  ~ConnectionDispatcher();
  ConnectionDispatcher(const ConnectionDispatcher&) = delete;
  ConnectionDispatcher& operator=(const ConnectionDispatcher&) = delete;

  // Takes a new connection, which waits for its bytes until deadline. With
  // mostOpen connections already held, it is closed at once instead.
  void Add(std::unique_ptr<DispatchedConnection> connection, Clock::time_point deadline);
  // Closes every waiting connection, lets the workers finish what they serve
  // and ends the threads. Called by the destructor too.
  void Stop();

  std::size_t Open() const;

 private:
  struct Waiting {
    std::unique_ptr<DispatchedConnection> connection;
    std::multimap<Clock::time_point, std::uint64_t>::iterator expiry;
  };

  void Wait(std::unique_ptr<DispatchedConnection> connection, Clock::time_point deadline);
  void Watch();
  void Work();
  // Takes the waiting connection of that id out (nothing when it is gone).
  std::unique_ptr<DispatchedConnection> TakeWaiting(std::uint64_t id);
  void Ready(std::unique_ptr<DispatchedConnection> connection);
  void Closed();

  const std::size_t mostOpen_;
  int epoll_ = -1;

  mutable std::mutex mutex_;
  bool stopping_ = false;
  std::size_t open_ = 0;
  std::uint64_t nextId_ = 1;
  std::unordered_map<std::uint64_t, Waiting> waiting_;
  std::multimap<Clock::time_point, std::uint64_t> expiries_;
  std::deque<std::unique_ptr<DispatchedConnection>> ready_;
  std::condition_variable readyChanged_;

  std::thread watcher_;
  std::vector<std::thread> workers_;
};

}  // namespace brv::service
