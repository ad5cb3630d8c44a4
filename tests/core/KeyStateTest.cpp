// Key-state edges and the advance input.
#include <gtest/gtest.h>

#include "core/KeyState.h"
#include "platform/Keys.h"
#include "platform/test/TestPlatform.h"

namespace {

// Drives the key-state record in two ways: by feeding it key messages and reading its bit sets,
// and by changing the test platform's physical keys and polling for the advance input. The polling
// tests depend on call order, because a poll remembers the press it has counted. The fixture gives
// each test a fresh platform and a fresh record.
class KeyStateTest : public ::testing::Test {
 protected:
  void SetUp() override { platform.Install(); }
  // Runs before the fixture's members are destroyed, so the global services do not keep pointing
  // at a platform that is gone.
  void TearDown() override { plat::Install(plat::Services{}); }
  plat::test::TestPlatform platform;
  CKeyState keys;
};

TEST_F(KeyStateTest, DownAndUpSetEdgesAndFollowEachOther) {
  keys.KeyDown(13);
  EXPECT_TRUE(keys.downSet.Test(13));
  EXPECT_FALSE(keys.upSet.Test(13));
  EXPECT_TRUE(keys.pressedEdges.Test(13));
  EXPECT_FALSE(keys.releasedEdges.Test(13));
  keys.KeyUp(13);
  EXPECT_FALSE(keys.downSet.Test(13));
  EXPECT_TRUE(keys.upSet.Test(13));
  EXPECT_TRUE(keys.releasedEdges.Test(13));
  EXPECT_TRUE(keys.pressedEdges.Test(13)) << "edges stay until cleared";
}

TEST_F(KeyStateTest, KeyCodesWrapModulo256AndUseTheRightWord) {
  // 256 + 65 = 321 wraps to 65, and with 32 bits a word 65 is 2 * 32 + 1.
  keys.KeyDown(256 + 65);
  EXPECT_TRUE(keys.downSet.Test(65));
  EXPECT_EQ(keys.downSet.words[2].load(), 1u << 1) << "key 65 is bit 1 of word 2";
}

TEST_F(KeyStateTest, ClearAdvanceKeyEdgesClearsOnlyButtonsAndReturn) {
  // Key 32 gets the same edges as the others and serves as the control: a clear that wiped whole
  // words would lose it too.
  for (int k : {1, 2, 13, 32}) {
    keys.KeyDown(k);
    keys.KeyUp(k);
  }
  keys.ClearAdvanceKeyEdges();
  for (int k : {1, 2, 13}) {
    EXPECT_FALSE(keys.pressedEdges.Test(k)) << k;
    EXPECT_FALSE(keys.releasedEdges.Test(k)) << k;
  }
  EXPECT_TRUE(keys.pressedEdges.Test(32));
  EXPECT_TRUE(keys.releasedEdges.Test(32));
}

TEST_F(KeyStateTest, HeldLeftButtonHurriesOnceUntilReleased) {
  platform.events.SetKeyDown(plat::vk::LButton, true);
  EXPECT_TRUE(keys.IsAdvanceHeld());
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(keys.IsAdvanceHeld()) << "poll " << i;
  platform.events.SetKeyDown(plat::vk::LButton, false);
  // This poll matters: it is the one that sees the button up and lets the next press count.
  EXPECT_FALSE(keys.IsAdvanceHeld()) << "the release poll clears the counted press";
  platform.events.SetKeyDown(plat::vk::LButton, true);
  EXPECT_TRUE(keys.IsAdvanceHeld()) << "a new press counts again";
}

TEST_F(KeyStateTest, CtrlAndShiftHurryEveryPoll) {
  for (int key : {plat::vk::Control, plat::vk::Shift}) {
    platform.events.SetKeyDown(key, true);
    // Unlike the left button, a held modifier is not used up by the first poll.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(keys.IsAdvanceHeld()) << key << " poll " << i;
    platform.events.SetKeyDown(key, false);
    EXPECT_FALSE(keys.IsAdvanceHeld());
  }
}

TEST_F(KeyStateTest, ReturnReleasedAndPressedBetweenPollsCountsAgain) {
  platform.events.SetKeyDown(plat::vk::Return, true);
  EXPECT_TRUE(keys.IsAdvanceHeld());
  EXPECT_FALSE(keys.IsAdvanceHeld());
  platform.events.SetKeyDown(plat::vk::Return, false);
  EXPECT_FALSE(keys.IsAdvanceHeld());
  platform.events.SetKeyDown(plat::vk::Return, true);
  EXPECT_TRUE(keys.IsAdvanceHeld());
}

}  // namespace
