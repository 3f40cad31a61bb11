/*
 * Moves each connection between a waiting set, a ready queue and the workers. Add counts it and
 * calls Wait, which registers it with epoll; Watch takes it out when bytes come or its deadline
 * passes, and Ready queues it for Work, which serves it and returns it to Wait or closes it.
 * mutex_ guards the maps, the queue, the count and the stop flag, while connections are served
 * and, once counted, destroyed outside it. A counted connection leaves through one call of Closed.
 */
#include "server/connection_dispatcher.h"

#include <sys/epoll.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace brv::service {
namespace {

// The watcher looks at the deadlines and the stop at least this often.
constexpr std::chrono::milliseconds kLongestWatch{100};
constexpr int kEventsPerWatch = 256;

}  // namespace

// The threads start in the body, when the members they use are already constructed.
ConnectionDispatcher::ConnectionDispatcher(std::size_t workers, std::size_t mostOpen)
    : mostOpen_(mostOpen), epoll_(epoll_create1(EPOLL_CLOEXEC)) {
  if (epoll_ < 0) throw std::system_error(errno, std::generic_category(), "epoll_create1");
  watcher_ = std::thread([this] { Watch(); });
  for (std::size_t i = 0; i < workers; ++i) workers_.emplace_back([this] { Work(); });
}

ConnectionDispatcher::~ConnectionDispatcher() {
  Stop();
  // Only after Stop has joined the watcher, which may still be inside epoll_wait on this
  // descriptor.
  close(epoll_);
}

std::size_t ConnectionDispatcher::Open() const {
  std::lock_guard lock(mutex_);
  return open_;
}

void ConnectionDispatcher::Add(std::unique_ptr<DispatchedConnection> connection, Clock::time_point deadline) {
  {
    std::lock_guard lock(mutex_);
    // Checked and raised under one lock, so simultaneous calls cannot exceed the limit.
    if (stopping_ || open_ >= mostOpen_) return;  // the connection closes as it goes
    ++open_;
  }
  Wait(std::move(connection), deadline);
}

void ConnectionDispatcher::Wait(std::unique_ptr<DispatchedConnection> connection, Clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  // Reached when Stop ran while a worker was serving this connection or just after Add counted it;
  // it must not enter the maps, which Stop has already emptied.
  if (stopping_) {
    lock.unlock();
    connection.reset();
    Closed();
    return;
  }
  // Each wait gets a new id, unlike socket numbers, which the system reuses. An event for a wait
  // that Stop has cleared thus finds nothing.
  const std::uint64_t id = nextId_++;
  epoll_event event{};
  // One-shot reports a socket once and then disarms it; RDHUP wakes it when the peer closes.
  event.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
  event.data.u64 = id;
  // Read before the connection is moved into the map.
  const int socket = connection->Socket();
  const auto expiry = expiries_.emplace(deadline, id);
  waiting_.emplace(id, Waiting{std::move(connection), expiry});
  if (epoll_ctl(epoll_, EPOLL_CTL_ADD, socket, &event) != 0) {
    // A socket the system will not watch cannot be served.
    auto failed = std::move(waiting_.at(id).connection);
    expiries_.erase(expiry);
    waiting_.erase(id);
    lock.unlock();
    failed.reset();
    Closed();
  }
}

// The caller holds mutex_.
std::unique_ptr<DispatchedConnection> ConnectionDispatcher::TakeWaiting(std::uint64_t id) {
  const auto found = waiting_.find(id);
  if (found == waiting_.end()) return nullptr;
  std::unique_ptr<DispatchedConnection> connection = std::move(found->second.connection);
  // Erased by iterator, because several connections may share one deadline.
  expiries_.erase(found->second.expiry);
  waiting_.erase(found);
  // Must be removed here, or the next Wait could not add the same socket again.
  epoll_ctl(epoll_, EPOLL_CTL_DEL, connection->Socket(), nullptr);
  return connection;
}

void ConnectionDispatcher::Watch() {
  epoll_event events[kEventsPerWatch];
  for (;;) {
    std::vector<std::unique_ptr<DispatchedConnection>> expired;
    int timeout = static_cast<int>(kLongestWatch.count());
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      const auto now = Clock::now();
      while (!expiries_.empty() && expiries_.begin()->first <= now) expired.push_back(TakeWaiting(expiries_.begin()->second));
      if (!expiries_.empty()) {
        // Rounded up: 0.4 ms left becomes 1, where 0 would make the loop spin until the deadline.
        // 250 ms left is capped at 100.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(expiries_.begin()->first - now);
        timeout = static_cast<int>(std::min(left, kLongestWatch).count());
      }
    }
    for (auto& connection : expired) {
      connection.reset();
      Closed();
    }
    // A failed or interrupted wait gives -1, which skips the loop below.
    const int count = epoll_wait(epoll_, events, kEventsPerWatch, timeout);
    for (int i = 0; i < count; ++i) {
      std::unique_ptr<DispatchedConnection> connection;
      {
        std::lock_guard lock(mutex_);
        connection = TakeWaiting(events[i].data.u64);
      }
      if (connection) Ready(std::move(connection));
    }
  }
}

void ConnectionDispatcher::Ready(std::unique_ptr<DispatchedConnection> connection) {
  {
    std::lock_guard lock(mutex_);
    if (!stopping_) {
      ready_.push_back(std::move(connection));
      readyChanged_.notify_one();
      return;
    }
  }
  connection.reset();
  Closed();
}

void ConnectionDispatcher::Work() {
  for (;;) {
    std::unique_ptr<DispatchedConnection> connection;
    {
      std::unique_lock lock(mutex_);
      readyChanged_.wait(lock, [&] { return stopping_ || !ready_.empty(); });
      // Empty here means stopping, as Stop clears the queue.
      if (ready_.empty()) return;
      connection = std::move(ready_.front());
      ready_.pop_front();
    }
    const std::optional<Clock::time_point> next = connection->Serve();
    if (next) {
      Wait(std::move(connection), *next);
    } else {
      connection.reset();
      Closed();
    }
  }
}

void ConnectionDispatcher::Closed() {
  std::lock_guard lock(mutex_);
  --open_;
}

// Must not be called from a worker or the watcher, which would then join itself. The flag is set
// and the collections emptied under one lock, so nothing is queued afterwards.
void ConnectionDispatcher::Stop() {
  std::vector<std::unique_ptr<DispatchedConnection>> dropped;
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
    for (auto& [id, waiting] : waiting_) dropped.push_back(std::move(waiting.connection));
    waiting_.clear();
    expiries_.clear();
    for (auto& connection : ready_) dropped.push_back(std::move(connection));
    ready_.clear();
    readyChanged_.notify_all();
  }
  for (auto& connection : dropped) {
    connection.reset();
    Closed();
  }
  // The watcher sees the flag after at most one timeout of 100 ms; a worker first finishes its
  // Serve.
  watcher_.join();
  for (auto& worker : workers_) worker.join();
}

}  // namespace brv::service
