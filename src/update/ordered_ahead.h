#pragma once
// Work on a numbered list that a few threads do ahead of one reader, who
// takes the results one after another in the list's order.
//
// Each thread works with a state of its own (a copy of the one given), which
// it may keep from one of its items to the next. No item is worked on more
// than `ahead` items past the next one the reader takes: the threads never
// run further ahead than that, and at most that many results wait. An
// exception of the work is kept with its item and thrown to the reader when
// it takes that item; the items after it are still done.
#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace brv::update {

template <class Result, class State>
class OrderedAhead {
 public:
  using Work = std::function<Result(std::size_t index, State& state)>;

  // Starts up to `threads` threads (at least one when count > 0); ahead is
  // at least 1.
  OrderedAhead(std::size_t count, unsigned threads, std::size_t ahead, const State& state, Work work)
      : count_(count),
        work_(std::move(work)),
        slots_(std::max<std::size_t>(1, ahead)),
        batch_(std::max<std::size_t>(1, std::min(kBatch, slots_.size() / 2))) {
    const std::size_t batches = (count + batch_ - 1) / batch_;
    const std::size_t started = std::min<std::size_t>(std::max(1u, threads), batches);
    threads_.reserve(started);
    try {
      for (std::size_t i = 0; i < started; ++i) threads_.emplace_back([this, state] { Run(State(state)); });
    } catch (...) {
      Stop();
      throw;
    }
  }

  // Lets the items under way end and stops the threads; results not taken
  // are dropped.
  ~OrderedAhead() { Stop(); }

  OrderedAhead(const OrderedAhead&) = delete;
  OrderedAhead& operator=(const OrderedAhead&) = delete;

  // The result of the next item in the list's order, waiting for it when it
  // is not done yet; throws what its work threw.
  Result Take() {
    std::unique_lock lock(mutex_);
    if (taken_ >= count_) throw std::logic_error("every item was taken");
    if (!ReaderMayGo()) {
      readerWaiting_ = true;
      done_.wait(lock, [&] { return ReaderMayGo(); });
      readerWaiting_ = false;
    }
    Slot& slot = slots_[taken_ % slots_.size()];
    std::optional<Result> result = std::move(slot.result);
    const std::exception_ptr error = slot.error;
    slot = Slot{};
    ++taken_;
    const bool wake = waitingThreads_ > 0 && RoomForBatch();
    lock.unlock();
    if (wake) free_.notify_one();
    if (error) std::rethrow_exception(error);
    return std::move(*result);
  }

 private:
  struct Slot {
    bool done = false;
    std::optional<Result> result;
    std::exception_ptr error;
  };

  // A thread claims a few items at once and hands their results over
  // together, so that neither it nor the reader wakes the other for every
  // item.
  static constexpr std::size_t kBatch = 4;

  bool RoomForBatch() const {
    if (next_ >= count_) return false;
    return next_ + std::min(batch_, count_ - next_) <= taken_ + slots_.size();
  }
  // A batch's results are handed over together, so the next item's being
  // done means that the rest of its batch is done too.
  bool ReaderMayGo() const { return slots_[taken_ % slots_.size()].done; }

  void Run(State state) {
    std::unique_lock lock(mutex_);
    for (;;) {
      ++waitingThreads_;
      free_.wait(lock, [&] { return stop_ || RoomForBatch(); });
      --waitingThreads_;
      if (stop_) return;
      const std::size_t first = next_;
      const std::size_t claimed = std::min(batch_, count_ - next_);
      next_ += claimed;
      if (waitingThreads_ > 0 && RoomForBatch()) free_.notify_one();
      lock.unlock();
      std::optional<Result> results[kBatch];
      std::exception_ptr errors[kBatch];
      for (std::size_t i = 0; i < claimed; ++i) {
        try {
          results[i].emplace(work_(first + i, state));
        } catch (...) {
          errors[i] = std::current_exception();
        }
      }
      lock.lock();
      for (std::size_t i = 0; i < claimed; ++i) {
        Slot& slot = slots_[(first + i) % slots_.size()];
        slot.result = std::move(results[i]);
        slot.error = errors[i];
        slot.done = true;
      }
      if (readerWaiting_ && ReaderMayGo()) done_.notify_one();
      if (next_ >= count_) return;
    }
  }

  void Stop() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    free_.notify_all();
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
  }

  const std::size_t count_;
  Work work_;
  std::vector<Slot> slots_;  // item i's result waits in slots_[i % size]
  const std::size_t batch_;  // the items a thread claims at once
  std::mutex mutex_;
  std::condition_variable free_;  // there is room for a batch, or the threads are to stop
  std::condition_variable done_;  // the reader may go on
  std::size_t next_ = 0;          // the next item to claim
  std::size_t taken_ = 0;         // the next item to take
  std::size_t waitingThreads_ = 0;
  bool readerWaiting_ = false;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace brv::update
