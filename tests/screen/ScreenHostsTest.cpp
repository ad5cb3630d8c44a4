// The screens and message windows reach the program only through the hosts handed to them:
// a screen, a window set and the text side run here on fake hosts, without the program.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/test/TestPlatform.h"
#include "resource/Surface.h"
#include "screen/MessageWindowSet.h"
#include "screen/SaveSlotInfo.h"
#include "screen/ScreenBase.h"
#include "support/FakeScreenHost.h"
#include "support/FakeTextHost.h"

namespace {

// No program is started here. The screens and windows see only the two fakes, whose fields a test
// sets beforehand and reads afterwards.
class ScreenHostsTest : public ::testing::Test {
 protected:
  void SetUp() override { platform.Install(); }
  // Empty services replace the test platform before this fixture, which owns it, is destroyed;
  // otherwise later code could reach a dead object.
  void TearDown() override { plat::Install(plat::Services{}); }
  plat::test::TestPlatform platform;
  FakeScreenHost host;
  FakeTextHost story;
};

TEST_F(ScreenHostsTest, AScreenKeepsAndSetsTheWindowsStateThroughItsHost) {
  CScreenBase screen;
  screen.AttachHosts(&host);
  // The order is left, right, middle; the differing middle value shows that the fields are not
  // mixed up.
  host.latches = ButtonLatches{1, 0, 1};
  screen.Update(100, nullptr);  // idle: the latches are taken, nothing runs
  EXPECT_EQ(screen.leftHeld, 1);
  EXPECT_EQ(screen.rightHeld, 0);
  EXPECT_EQ(screen.middleHeld, 1);

  host.inputEnabled = 1;
  ASSERT_TRUE(screen.Load());
  // Load has to take this value before the screen changes the input state, as SetInputEnabled
  // writes straight through to the host.
  EXPECT_EQ(screen.savedInputEnabled, 1) << "the input byte the closing gives back";
  screen.SetInputEnabled(0);
  EXPECT_EQ(host.inputEnabled, 0);

  screen.AddDirtyRect(1, 2, 30, 40);
  ASSERT_TRUE(screen.Flush());
  ASSERT_EQ(host.repaints.size(), 1u);
  // The arguments are edges, not a size: with a width of 30 the right side would be 31.
  EXPECT_EQ(host.repaints[0].right, 30);
  host.hasWindow = false;
  screen.AddDirtyRect(1, 2, 30, 40);
  screen.Flush();
  EXPECT_EQ(host.repaints.size(), 1u) << "no repaint without a window";

  EXPECT_FALSE(screen.LoadPicture(1, "NOSUCH"));
  ASSERT_EQ(host.boxes.size(), 1u) << "no picture archive: the load fails aloud";
  EXPECT_EQ(host.boxes[0], "Loading NOSUCH has failed.");
}

TEST_F(ScreenHostsTest, AScreenWithoutAHostWorksOnItsOwnSlots) {
  CScreenBase screen;
  ASSERT_TRUE(screen.Load());
  EXPECT_EQ(screen.savedInputEnabled, 0);
  // Without a host these calls have nobody to tell; the test asks only that they return.
  screen.SetInputEnabled(1);
  screen.SetCursorShape(3);
  screen.Update(100, nullptr);
  EXPECT_FALSE(screen.LoadPicture(1, "NOSUCH"));
  EXPECT_FALSE(screen.AttachSystemSurface(2, slot_kind::kBackdrop));
  // Surfaces belong to the screen's own slots, so making one works even here, while loading a
  // picture and borrowing a system surface fail.
  ASSERT_TRUE(screen.CreateSurface(3, 8, 8));
  EXPECT_EQ(screen.MeasureString(3, "text", 16, 0), 0) << "no stage to measure with";
}

TEST_F(ScreenHostsTest, TheHostsEffectSpeedScalesATransition) {
  struct Case {
    int effectSpeed;
    bool drawnAtOnce;  // no time left: the region is copied; else the stage fades it in
  };
  // 99 is the edge case: it still leaves some time, so the transition stays a fade. Only 100 turns
  // it into a plain copy.
  const Case cases[] = {{100, true}, {0, false}, {99, false}};
  for (const Case& c : cases) {
    CScreenBase screen;
    screen.AttachHosts(&host);
    host.effectSpeed = c.effectSpeed;
    ASSERT_TRUE(screen.CreateSurface(0, 16, 16));
    ASSERT_TRUE(screen.CreateSurface(1, 16, 16));
    // Slot 1 is the red source and slot 0 the target, so a red pixel in slot 0 can only have come
    // from the copy.
    screen.SlotSurface(1)->Fill(255, 0, 0);
    ASSERT_TRUE(screen.Transition(1, 0, 0, 16, 16, 0, 0, 500, 0));
    // The fake host has no stage: a fade draws nothing.
    EXPECT_EQ(screen.SlotSurface(0)->PixelRGB(4, 4) == 0xFF0000u, c.drawnAtOnce) << "speed " << c.effectSpeed;
  }
}

TEST_F(ScreenHostsTest, TheWindowSetHandsItsHostsToEveryWindowItMakes) {
  CMessageWindowSet set;
  ASSERT_TRUE(set.CreateWindows());
  set.AttachHosts(&host, &story);
  for (int w = 0; w < CMessageWindowSet::kWindowCount; ++w) {
    EXPECT_EQ(set.Window(w)->ScreenHost(), &host) << "window " << w;
    EXPECT_EQ(set.Window(w)->TextHost(), &story) << "window " << w;
  }
  // The windows are made a second time with no new AttachHosts call, so the set has to remember
  // its hosts and pass them on.
  ASSERT_TRUE(set.CreateWindows());
  for (int w = 0; w < CMessageWindowSet::kWindowCount; ++w) {
    EXPECT_EQ(set.Window(w)->ScreenHost(), &host) << "window " << w << " made anew";
    EXPECT_EQ(set.Window(w)->TextHost(), &story) << "window " << w << " made anew";
  }
}

TEST_F(ScreenHostsTest, AWindowsRequestsReachTheStoryOnlyWhileOneRuns) {
  for (const bool running : {true, false}) {
    // The fake is shared by both rounds; without a fresh one, the counts and read messages of the
    // first would spoil the second.
    story = FakeTextHost{};
    story.story = running;
    CMessageWindowSet set;
    // Here the hosts are attached before any window exists, the reverse of the order in the test
    // above; both must work.
    set.AttachHosts(&host, &story);
    ASSERT_TRUE(set.CreateWindows());
    CMessageWindow& window = *set.Window(0);
    window.EndOutput();
    EXPECT_EQ(story.endCommands, running ? 1 : 0) << "story " << running;
    story.readMessages.insert(7);
    story.readMarkBits = 2;
    window.MarkRead(7);
    // Message 7 was already read, so the lowest bit joins the 2 that was set: 2 | 1 = 3. With no
    // story running the 2 stays as it was.
    EXPECT_EQ(story.readMarkBits, running ? 3 : 2) << "a read message with read-skip on; story " << running;
    window.MarkRead(8);
    EXPECT_EQ(story.readMessages.count(8), running ? 1u : 0u) << "an unread message is marked; story " << running;
  }
}

TEST_F(ScreenHostsTest, SlotInfoComesFromTheHostCutToTheCallersRoom) {
  host.slotComments[-1] = "a comment";
  host.slotTimes[-1] = plat::SystemTime{2027, 1, 2, 5, 3, 4, 5, 6};
  // Room for five bytes means four characters and the closing zero, so "a comment" comes back as
  // "a co".
  char text[5] = {};
  ASSERT_TRUE(GetSaveSlotComment(&host, -1, text, sizeof text));
  EXPECT_STREQ(text, "a co");
  plat::SystemTime time{};
  ASSERT_TRUE(GetSaveSlotDate(&host, -1, &time));
  EXPECT_EQ(time.year, 2027);
  // The third value of the time above is the day of the week and the fourth the day of the month,
  // hence 5 and not 2.
  EXPECT_EQ(time.day, 5);

  EXPECT_FALSE(GetSaveSlotComment(nullptr, -1, text, sizeof text)) << "no host";
  EXPECT_FALSE(GetSaveSlotDate(nullptr, -1, &time)) << "no host";
  // Only the comments are emptied, so the next call fails for want of a caption although the host
  // is there and the slot still has its time.
  host.slotComments.clear();
  EXPECT_FALSE(GetSaveSlotComment(&host, -1, text, sizeof text)) << "the caption cannot be read";
  EXPECT_FALSE(GetSaveSlotComment(&host, 3, text, sizeof text)) << "a slot without a record";
}

}  // namespace
