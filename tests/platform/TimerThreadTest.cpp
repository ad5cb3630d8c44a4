// The real timer service on a virtual clock: the thread runs what the clock has made due
// (poked after each move of the clock), a kill from another thread waits for a running call,
// and callbacks may kill and start events themselves.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/TimerThread.h"
#include "platform/test/TestPlatform.h"

namespace {

// Counts calls and lets the test wait (not sleep) until enough have come.
struct CallCounter {
  std::mutex mutex;
  std::condition_variable cv;
  int calls = 0;
  void Add() {
    std::lock_guard<std::mutex> lock(mutex);
    ++calls;
    cv.notify_all();
  }
  // False when they did not come within a generous bound (a broken thread).
  bool WaitFor(int n) {
    std::unique_lock<std::mutex> lock(mutex);
    return cv.wait_for(lock, std::chrono::seconds(30), [&] { return calls >= n; });
  }
  int Calls() {
    std::lock_guard<std::mutex> lock(mutex);
    return calls;
  }
};

TEST(TimerThreadTest, PeriodicCallsFollowTheClockAndStopWithTheKill) {
  plat::test::VirtualClock clock;
  plat::CTimerThread timers(&clock);
  CallCounter counter;
  const uint32_t id = timers.StartEvent(2, true, [&](uint32_t) { counter.Add(); });
  ASSERT_NE(id, 0u);
  clock.Advance(10);  // due at 2, 4, 6, 8 and 10
  timers.Poke();
  ASSERT_TRUE(counter.WaitFor(5));
  clock.Advance(4);
  timers.Poke();
  ASSERT_TRUE(counter.WaitFor(7));
  EXPECT_TRUE(timers.KillEvent(id));
  EXPECT_EQ(counter.Calls(), 7) << "nothing was due after 14 ms";
  EXPECT_FALSE(timers.KillEvent(id)) << "a second kill finds no event";
  clock.Advance(100);
  timers.Poke();
  CallCounter barrier;  // a later one-shot runs after anything the killed event could have done
  ASSERT_NE(timers.StartEvent(1, false, [&](uint32_t) { barrier.Add(); }), 0u);
  clock.Advance(1);
  timers.Poke();
  ASSERT_TRUE(barrier.WaitFor(1));
  EXPECT_EQ(counter.Calls(), 7);
}

TEST(TimerThreadTest, AKillWaitsForTheRunningCall) {
  // Written by the callback without a lock: only the kill's wait for the running call keeps
  // it apart from the reads after the kill (the sanitizer run sees a missing one).
  plat::test::VirtualClock clock;
  plat::CTimerThread timers(&clock);
  for (int round = 0; round < 20; ++round) {
    int entered = 0, left = 0;
    std::atomic<int> started{0};
    const uint32_t id = timers.StartEvent(1, true, [&](uint32_t) {
      ++entered;
      started.fetch_add(1);
      volatile int work = 0;
      for (int i = 0; i < 2000; ++i) work = work + i;
      ++left;
    });
    ASSERT_NE(id, 0u);
    clock.Advance(500);  // calls back to back (the thread catches up on up to a second)
    timers.Poke();
    while (started.load() < 3) {
    }
    ASSERT_TRUE(timers.KillEvent(id));
    EXPECT_EQ(entered, left) << "round " << round;
  }
}

TEST(TimerThreadTest, CallbacksMayRestartThemselvesAndOneShotsFireOnce) {
  plat::test::VirtualClock clock;
  plat::CTimerThread timers(&clock);
  CallCounter restarts, once;
  std::atomic<uint32_t> current{0};
  std::function<void(uint32_t)> restart = [&](uint32_t id) {
    // As a song that ends and starts again: the running event is killed, a new one started.
    EXPECT_TRUE(timers.KillEvent(id));
    if (restarts.Calls() < 4) current = timers.StartEvent(2, true, restart);
    restarts.Add();
  };
  current = timers.StartEvent(2, true, restart);
  const uint32_t shot = timers.StartEvent(3, false, [&](uint32_t) { once.Add(); });
  EXPECT_EQ(timers.StartEvent(0, true, [](uint32_t) {}), 0u) << "a period of 0";
  EXPECT_EQ(timers.StartEvent(2, true, nullptr), 0u) << "no callback";
  for (int n = 1; n <= 5; ++n) {
    clock.Advance(2);  // each new event is due 2 ms after the call that started it
    timers.Poke();
    ASSERT_TRUE(restarts.WaitFor(n));
  }
  ASSERT_TRUE(once.WaitFor(1));
  EXPECT_FALSE(timers.KillEvent(shot)) << "a one-shot that fired is gone";
  EXPECT_FALSE(timers.KillEvent(current)) << "the last callback started none";
  EXPECT_EQ(once.Calls(), 1);
}

}  // namespace
