// The real process service's thread priority: it reaches the calling thread alone.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/Process.h"
#include "platform/Thread.h"

namespace {

int OwnNice() { return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid))); }

TEST(PosixProcessTest, AThreadPriorityIsTheCallingThreadsOwn) {
  plat::CPosixProcess process;
  const int callerBefore = OwnNice();
  if (callerBefore >= 10) GTEST_SKIP() << "the tests run below the lowest priority already";
  // Lowering a priority needs no right; a new thread starts from its creator's.
  int workerNice = 0;
  bool lowered = false;
  plat::CThread worker;
  ASSERT_TRUE(worker.Start([&] {
    lowered = process.SetThreadPriority(plat::ThreadPriority::Lowest);
    workerNice = OwnNice();
  }));
  worker.Join();
  EXPECT_TRUE(lowered);
  EXPECT_EQ(workerNice, 10);
  EXPECT_EQ(OwnNice(), callerBefore) << "the caller's thread keeps its priority";
}

}  // namespace
