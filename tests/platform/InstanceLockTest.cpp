// The single-instance lock between two real processes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/InstanceLock.h"
#include "support/TempFolder.h"

namespace {

TEST(InstanceLockTest, LockFileNamesCannotLeaveTheFolder) {
  EXPECT_EQ(plat::CInstanceLock::LockFileName("My Game"), "veltharn-My_Game.lock");
  EXPECT_EQ(plat::CInstanceLock::LockFileName("../../etc/x"), "veltharn-______etc_x.lock");
}

TEST(InstanceLockTest, SecondProcessIsRefusedAndAsksTheFirstToRaise) {
  TempFolder t;
  plat::CInstanceLock::InstallRaiseHandler();
  (void)plat::CInstanceLock::TakeRaiseRequest();
  plat::CInstanceLock first(t.Path());
  ASSERT_TRUE(first.Acquire("Game", true));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    plat::CInstanceLock second(t.Path());
    const bool other = second.Acquire("Other Game", false);  // another title is free
    const bool same = second.Acquire("Game", true);
    _exit(other && !same ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(plat::CInstanceLock::TakeRaiseRequest());
  EXPECT_FALSE(plat::CInstanceLock::TakeRaiseRequest()) << "one request, taken once";
  first.Release();
  const pid_t again = fork();
  ASSERT_GE(again, 0);
  if (again == 0) {
    plat::CInstanceLock second(t.Path());
    _exit(second.Acquire("Game", true) ? 0 : 1);
  }
  ASSERT_EQ(waitpid(again, &status, 0), again);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "a released lock can be taken";
}

}  // namespace
