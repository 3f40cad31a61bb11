// The work that a few threads do ahead of a reader who takes it in order.
#include "update/ordered_ahead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace brv::update {
namespace {

// A little work whose length differs from item to item, so that the threads
// finish out of order.
std::size_t Busy(std::size_t index) {
  volatile std::size_t sum = 0;
  for (std::size_t i = 0; i < (index * 7919) % 4000; ++i) sum = sum + i;
  return sum;
}

TEST(OrderedAhead, EveryResultComesInTheListsOrderAndEachItemIsWorkedOnOnce) {
  struct Case {
    std::size_t count;
    unsigned threads;
    std::size_t ahead;
  } cases[] = {{0, 4, 8}, {1, 4, 8}, {5, 3, 100}, {1000, 4, 8}, {1000, 1, 1}, {300, 8, 3}, {300, 0, 0}};
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.count) + " items, " + std::to_string(c.threads) + " threads, ahead " +
                             std::to_string(c.ahead);
    // Each thread's own state: the thread that first used it, and the last
    // item it did there (a thread claims its items in the list's order).
    struct State {
      std::thread::id owner;
      std::size_t next = 0;
    };
    std::mutex mutex;
    std::vector<int> worked(c.count, 0);
    std::atomic<int> sharedStates{0};
    {
      OrderedAhead<std::string, State> work(c.count, c.threads, c.ahead, State{}, [&](std::size_t i, State& state) {
        if (state.owner == std::thread::id()) state.owner = std::this_thread::get_id();
        if (state.owner != std::this_thread::get_id() || i < state.next) ++sharedStates;
        state.next = i + 1;
        Busy(i);
        std::lock_guard lock(mutex);
        ++worked[i];
        return std::to_string(i) + "!";
      });
      for (std::size_t i = 0; i < c.count; ++i) ASSERT_EQ(work.Take(), std::to_string(i) + "!") << name;
      EXPECT_THROW(work.Take(), std::logic_error) << name;
    }
    EXPECT_EQ(worked, std::vector<int>(c.count, 1)) << name;
    EXPECT_EQ(sharedStates.load(), 0) << name;
  }
}

TEST(OrderedAhead, NeverWorksFurtherAheadOfTheReaderThanAllowed) {
  constexpr std::size_t kCount = 100;
  constexpr std::size_t kAhead = 5;
  std::atomic<std::size_t> asked{0};  // raised before each Take: never below the items taken
  std::atomic<std::size_t> started{0};
  std::atomic<std::size_t> furthest{0};  // the most items started past those asked for
  OrderedAhead<std::size_t, int> work(kCount, 4, kAhead, 0, [&](std::size_t i, int&) {
    ++started;
    const std::size_t past = i + 1 - asked.load();
    for (std::size_t seen = furthest.load(); past > seen && !furthest.compare_exchange_weak(seen, past);) {
    }
    return i;
  });
  for (std::size_t i = 0; i < kCount; ++i) {
    // A slow reader: before each item is taken, the threads get time to go
    // as far as they may, and further if they were wrongly allowed to.
    for (int spin = 0; spin < 2000 && started.load() < std::min(kCount, i + kAhead); ++spin)
      std::this_thread::yield();
    ++asked;
    ASSERT_EQ(work.Take(), i);
  }
  EXPECT_LE(furthest.load(), kAhead);
  EXPECT_GT(furthest.load(), 1u) << "the threads went ahead of the reader";
}

TEST(OrderedAhead, AnErrorReachesTheReaderAtItsItemAndTheOthersStillCome) {
  OrderedAhead<int, int> work(10, 3, 4, 0, [](std::size_t i, int&) {
    if (i == 3 || i == 7) throw std::runtime_error("work " + std::to_string(i));
    return static_cast<int>(i) * 10;
  });
  for (std::size_t i = 0; i < 10; ++i) {
    if (i == 3 || i == 7) {
      try {
        work.Take();
        ADD_FAILURE() << "no error at " << i;
      } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "work " + std::to_string(i));
      }
      continue;
    }
    EXPECT_EQ(work.Take(), static_cast<int>(i) * 10);
  }
}

TEST(OrderedAhead, WorkRunsOnSeveralThreadsAtOnce) {
  std::mutex mutex;
  std::condition_variable changed;
  int inWork = 0;
  int most = 0;
  OrderedAhead<int, int> work(2, 2, 2, 0, [&](std::size_t, int&) {
    std::unique_lock lock(mutex);
    most = std::max(most, ++inWork);
    changed.notify_all();
    // Both items are under way at once, or one thread does both: then the
    // wait ends at its bound.
    changed.wait_for(lock, std::chrono::seconds(30), [&] { return most == 2; });
    --inWork;
    return most;
  });
  EXPECT_EQ(work.Take(), 2);
  EXPECT_EQ(work.Take(), 2);
}

TEST(OrderedAhead, EndingBeforeEveryItemIsTakenStopsTheThreads) {
  std::atomic<std::size_t> worked{0};
  {
    OrderedAhead<int, int> work(100000, 4, 16, 0, [&](std::size_t, int&) {
      ++worked;
      return 0;
    });
    for (int i = 0; i < 3; ++i) work.Take();
  }
  const std::size_t after = worked.load();
  EXPECT_LE(after, 3u + 16u);
  for (int spin = 0; spin < 1000; ++spin) std::this_thread::yield();
  EXPECT_EQ(worked.load(), after) << "no thread runs after the end";
}

}  // namespace
}  // namespace brv::update
