// The worker thread: each start waits for the thread before it, and the owner for the last.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Thread.h"

namespace {

TEST(ThreadTest, AThreadEndsBeforeTheNextStartsAndBeforeItsOwnerGoes) {
  // Written by the threads without a lock: only the joins keep them apart (the sanitizer run
  // of this test would see a missing one).
  std::vector<int> order;
  {
    plat::CThread thread;
    EXPECT_FALSE(thread.Joinable());
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(thread.Start([&order, i] { order.push_back(i); }));
    EXPECT_TRUE(thread.Joinable());
  }
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

}  // namespace
