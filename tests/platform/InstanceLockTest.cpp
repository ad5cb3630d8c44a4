// The single-instance lock between two real processes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "platform/InstanceLock.h"
#include "support/TempFolder.h"

namespace {

TEST(InstanceLockTest, LockFileNamesCannotLeaveTheFolder) {
  // Letters, digits and '-' stay; other bytes become '_' and two hex digits. The underscore is
  // escaped too, otherwise the titles "My Game" and "My_20Game" would both give "My_20Game". Bytes
  // outside ASCII are escaped by their raw value.
  const struct {
    const char* title;
    const char* name;
  } cases[] = {
      {"My-Game2", "veltharn-My-Game2.lock"},
      {"My Game", "veltharn-My_20Game.lock"},
      {"My_Game", "veltharn-My_5FGame.lock"},
      {"../../etc/x", "veltharn-_2E_2E_2F_2E_2E_2Fetc_2Fx.lock"},
      {"\xE9t\xE9", "veltharn-_E9t_E9.lock"},
      {"", "veltharn-.lock"},
  };
  for (const auto& c : cases) EXPECT_EQ(plat::CInstanceLock::LockFileName(c.title), c.name) << c.title;
}

// Titles that a replacing sanitiser would fold together keep names of their own, and every
// name fits in a file name, also for the longest title the setup file holds (259 bytes).
TEST(InstanceLockTest, LockFileNamesDifferForDifferentTitlesAndFitAFileName) {
  // Each pair differs only in its last byte. Escaped in full, 259 slashes would take 777
  // characters, and even 259 plain letters with the prefix and ".lock" come to 273, so these names
  // must be shortened; simply cutting the end off would make the pair equal.
  const std::string longA(259, '/'), longB = std::string(258, '/') + '.';
  const std::string longLetters(259, 'a'), longLettersB = std::string(258, 'a') + 'b';
  const std::vector<std::string> titles = {"Same Game", "Same_Game", "Same.Game", "Same_20Game", "Same__Game",
                                           "Same Game ", longA, longB, longLetters, longLettersB,
                                           std::string(200, 'a'), std::string(201, 'a')};
  std::set<std::string> names;
  for (const std::string& t : titles) {
    const std::string name = plat::CInstanceLock::LockFileName(t);
    EXPECT_LE(name.size(), 255u) << t.size() << "-byte title";
    EXPECT_EQ(name.find('/'), std::string::npos);
    EXPECT_TRUE(names.insert(name).second) << "two titles share " << name;
  }
}

TEST(InstanceLockTest, TitlesDifferingOnlyInReplacedCharactersLockApart) {
  TempFolder t;
  plat::CInstanceLock first(t.Path());
  ASSERT_TRUE(first.Acquire("Same Game", false));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child reports through its exit status, since a gtest failure recorded there would never
  // reach the parent. _exit skips destructors, so the child's copies of the folder and of the
  // parent's lock object do no cleanup.
  if (child == 0) {
    plat::CInstanceLock second(t.Path());
    _exit(second.Acquire("Same_Game", false) && !second.Acquire("Same Game", false) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "\"Same_Game\" is another game than \"Same Game\"";
}

TEST(InstanceLockTest, SecondProcessIsRefusedAndAsksTheFirstToRaise) {
  TempFolder t;
  // The handler is in place and old requests are cleared before the fork, so a request seen later
  // comes from the child.
  plat::CInstanceLock::InstallRaiseHandler();
  (void)plat::CInstanceLock::TakeRaiseRequest();
  plat::CInstanceLock first(t.Path());
  ASSERT_TRUE(first.Acquire("Game", true));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    plat::CInstanceLock second(t.Path());
    const bool other = second.Acquire("Other Game", false);  // another title is free
    // The refused call is the one that sends the request; the parent reads it after waitpid, when
    // the child has certainly made the attempt.
    const bool same = second.Acquire("Game", true);
    _exit(other && !same ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(plat::CInstanceLock::TakeRaiseRequest());
  EXPECT_FALSE(plat::CInstanceLock::TakeRaiseRequest()) << "one request, taken once";
  // The lock is given up while the object still lives, so the next child tests Release itself and
  // not the destructor.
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
