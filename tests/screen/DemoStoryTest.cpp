// The demo's message-window story read to its end by a player on the test back end: clicks,
// Return, full pages, the auto button on the frame; the history it keeps and the text on the
// frames it shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/test/TestFont.h"
#include "scenario/ScenarioEngine.h"
#include "screen/StoryFixture.h"
#include "support/ProgramParts.h"
#include "tools/lib/scenario/ScenarioAssembler.h"

namespace {
using screentest::Plain;
using screentest::Story;

// What the story prints, as its source gives it (named strings, the number and the page
// breaks filled in by hand).
const std::vector<std::string> kMessages = {
    "Mara: \"It has rained for 3 days, and the lamp of the lighthouse has been dark since the first night.\"",
    "Tomas: \"Then someone has to climb up there.\" He took the lantern from its hook. \"Tonight, before the "
    "tide turns.\"",
    "The path to the point ran along the cliff, narrow and slick with the rain, and the wind came at them from "
    "the sea in long cold gusts. Below, the water broke white over the rocks, over and over, as if it had been "
    "doing nothing else for a thousand years. They walked without speaking, the small light swinging between "
    "them, until the tower stood over them against the clouds.",
    "Mara: \"The door is open.\" She pushed it wider. Inside, the stairs went up into the dark.",
    "Tomas: \"Then up we go.\"",
};
// The text area of the story's window: x 24 to 484 of the frame.
constexpr int kTextLeft = 24, kTextRight = 484;

int WidthOf(const std::string& s) {
  int w = 0;
  for (char c : s) w += plat::test::TestFont::Advance(16, static_cast<uint8_t>(c)) + 1;
  return w;
}

class DemoStoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path demo = std::filesystem::path(VELTHARN_BINARY_DIR) / "demo";
    ASSERT_TRUE(std::filesystem::is_regular_file(demo / "ISF")) << "build the demo first";
    story = std::make_unique<Story>("Halt");
    AppHarness& h = story->h;
    h.CopyGame(demo.string());
    // A later volume of the scenario archive starts the demo with its message-window story.
    const auto start = tool::scn::Assemble("CallScenario \"MESSAGE\"\nEnd\n");
    ASSERT_TRUE(start.ok);
    h.folder.Write("ISF1/START.ISF", std::string(start.file.begin(), start.file.end()));
    ASSERT_TRUE(story->Start());
  }
  bool Waiting() {
    CMessageWindow* w = story->Window();
    return story->Engine().GetWaitState() == -10 || (w && w->outputState == output_state::kClickWait && !w->IsSliding());
  }
  // Runs past the wait the story is in, then until it waits for the player again (a click wait
  // or the window's own wait).
  bool RunToWait(int limit = 20000) {
    int i = 0;
    for (; i < limit && Waiting(); ++i)
      if (!story->h.app->PumpOnce()) return false;
    for (; i < limit && !Waiting(); ++i)
      if (!story->h.app->PumpOnce()) return false;
    return Waiting();
  }
  // Text pixels (white, over the dark frame) in the window's text area of the screen as last
  // presented.
  int TextPixels() {
    int n = 0;
    for (int y = 340 + 32; y < 340 + 124; ++y)
      for (int x = 20 + kTextLeft; x < 20 + kTextRight; ++x) {
        const uint32_t c = story->h.platform.window.PixelAt(x, y);
        if ((c & 0xFF) > 200 && ((c >> 8) & 0xFF) > 200 && ((c >> 16) & 0xFF) > 200) ++n;
      }
    return n;
  }
  std::unique_ptr<Story> story;
};

TEST_F(DemoStoryTest, APlayerReadsTheStoryToItsEnd) {
  Story& s = *story;
  // The first message types out: the text grows frame by frame.
  std::vector<int> seen;
  for (int pass = 0; !Waiting() && pass < 100000; ++pass) {
    ASSERT_TRUE(s.h.app->PumpOnce());
    if (pass % 4 == 0) seen.push_back(TextPixels());
  }
  seen.push_back(TextPixels());
  ASSERT_EQ(s.Engine().GetWaitState(), -10);
  EXPECT_EQ(seen.front(), 0);
  EXPECT_GT(seen.back(), 500) << "the first message is on the screen";
  int rises = 0;
  for (size_t i = 1; i < seen.size(); ++i) rises += seen[i] > seen[i - 1];
  EXPECT_GT(rises, 20) << "the text appears character by character";

  // A click, then Return for the window's own wait inside the second message, then Return.
  s.Click(s.Now() + 5);
  ASSERT_TRUE(RunToWait());
  ASSERT_EQ(s.Window()->outputState, output_state::kClickWait) << "the wait inside the message";
  s.Key(s.Now() + 5, plat::vk::Return);
  ASSERT_TRUE(RunToWait());
  s.Key(s.Now() + 5, plat::vk::Return);
  // The long message fills its page twice; a click turns each page.
  for (int page = 0; page < 2; ++page) {
    ASSERT_TRUE(RunToWait());
    ASSERT_EQ(s.Window()->outputState, output_state::kClickWait) << "a full page";
    s.Click(s.Now() + 5);
  }
  ASSERT_TRUE(RunToWait());
  ASSERT_EQ(s.Engine().GetWaitState(), -10);
  // The auto button on the frame: the story goes on by itself to its end.
  s.Click(s.Now() + 5, 20 + 560 + 12, 340 + 104 + 10);
  ASSERT_TRUE(s.h.RunUntilEnd(100000));
  EXPECT_TRUE(s.Engine().IsAutoForward());
  EXPECT_TRUE(s.h.platform.messageBox.calls.empty()) << s.h.platform.messageBox.calls[0].text;
  EXPECT_TRUE(s.Engine().HasScenarioEnded());

  // The history holds every message, line by line, as the story printed it.
  CMessageWindow* w = s.Window();
  std::string all;
  std::vector<std::string> lines;
  for (int i = w->oldest;; i = (i + 1) % CBackLogWindow::kRingSize) {
    const std::string line = Plain(w->ring[i].text);
    if (!line.empty()) lines.push_back(line);
    if (i == w->newest) break;
  }
  for (const std::string& line : lines) all += (all.empty() ? "" : " ") + line;
  std::string expected;
  for (const std::string& m : kMessages) expected += (expected.empty() ? "" : " ") + m;
  EXPECT_EQ(all, expected);
  // Lines break at spaces, where the next word would no longer fit.
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_LE(kTextLeft + WidthOf(lines[i]), kTextRight) << lines[i];
    if (i + 1 < lines.size() && lines[i].back() != '"' && lines[i].back() != '.') {
      const std::string next = lines[i + 1].substr(0, lines[i + 1].find(' '));
      EXPECT_GT(kTextLeft + WidthOf(lines[i] + " " + next), kTextRight) << lines[i] << " | " << next;
    }
  }
}

// While the story waits for a click with the wait icon turning, the loop wakes once for each of
// the icon's 100 ms steps and for nothing else, and each of those passes presents the icon's
// rectangle alone.
TEST_F(DemoStoryTest, TheWaitIconsStepsAreAllThatWakesAClickWait) {
  Story& s = *story;
  for (int pass = 0; !Waiting() && pass < 100000; ++pass) ASSERT_TRUE(s.h.app->PumpOnce());
  ASSERT_EQ(s.Engine().GetWaitState(), -10);
  // The window's last repaints are over, and so is the line's voice (the narrator's lasts 2.5 s),
  // whose end is a pass of its own.
  s.SleepUntil(s.Now() + 3000);
  s.h.platform.window.ClearPresents();
  const uint32_t start = s.Now();
  const int passes = s.SleepUntil(start + 2000);
  EXPECT_GE(passes, 19) << "the icon steps every 100 ms";
  EXPECT_LE(passes, 21) << "and nothing else wakes the loop";
  const auto presents = s.h.platform.window.Presents();
  ASSERT_FALSE(presents.empty());
  for (const plat::test::PresentRecord& p : presents) {
    EXPECT_EQ(p.rect.left, presents.front().rect.left) << "at " << p.time - start << " ms";
    EXPECT_EQ(p.rect.top, presents.front().rect.top);
    EXPECT_LE(p.rect.Width() * p.rect.Height(), 32 * 32) << "the icon's rectangle, not more";
  }
  EXPECT_LE(presents.size(), static_cast<size_t>(passes));
}

// With the system menu opened over that click wait, the message windows stand still (their
// updates wait for the menu) and so does their icon: nothing of theirs wakes the loop.
TEST_F(DemoStoryTest, AClickWaitUnderTheSystemMenuDoesNotWakeTheLoop) {
  Story& s = *story;
  for (int pass = 0; !Waiting() && pass < 100000; ++pass) ASSERT_TRUE(s.h.app->PumpOnce());
  ASSERT_EQ(s.Engine().GetWaitState(), -10);
  s.SleepUntil(s.Now() + 3000);
  s.Click(s.Now() + 10, 300, 200, 2);
  s.SleepUntil(s.Now() + 1000);
  ASSERT_TRUE(SystemScreenActive()) << "the right click opened the system menu";
  const int passes = s.SleepUntil(s.Now() + 2000);
  EXPECT_LE(passes, 3) << "the loop slept while the menu stood open";
}

}  // namespace

// The demo's three message scenes read one after the other, a click at the screen's centre
// every 1.5 s (it answers the choice and takes the map's bridge): every message starts a page of
// the history, the first of each scene too, and so does each page a long message fills.
TEST(DemoHistoryTest, EveryMessageOfTheScenesStartsAPage) {
  const std::filesystem::path demo = std::filesystem::path(VELTHARN_BINARY_DIR) / "demo";
  ASSERT_TRUE(std::filesystem::is_regular_file(demo / "ISF")) << "build the demo first";
  Story s("Halt");
  s.h.CopyGame(demo.string());
  const auto start = tool::scn::Assemble(
      "HoldVariables 255\nCallScenario \"CHOICE\"\nCallScenario \"SCREENS\"\nCallScenario \"MESSAGE\"\nEnd\n");
  ASSERT_TRUE(start.ok);
  s.h.folder.Write("ISF1/START.ISF", std::string(start.file.begin(), start.file.end()));
  s.h.platform.window.keepPresentPixels = false;
  ASSERT_TRUE(s.Start());
  uint32_t nextClick = s.Now();
  const bool ended = !s.h.RunUntil([&] {
    if (static_cast<int32_t>(s.Now() - nextClick) >= 0) {
      nextClick = s.Now() + 1500;
      s.Click(nextClick, 320, 240);
    }
    return false;
  }, 400000);
  ASSERT_TRUE(ended) << "the scenes did not end";
  EXPECT_TRUE(s.h.platform.messageBox.calls.empty()) << s.h.platform.messageBox.calls[0].text;

  CMessageWindow* w = s.Window();
  w->RelayoutHistory();
  // The first line of every message, which the history's pages begin with (the long message
  // fills pages of the window, and each of its pages is one of the history's too).
  const std::vector<std::string> firstLines = {
      "Mara: \"The lamp is dark again.\"",
      "Tomas: \"Then we go tonight. But which",
      "The right button opens the system menu:",
      "A click, and the story goes on.",
      "Mara: \"It has rained for 3 days, and the",
      "Tomas: \"Then someone has to climb up",
      "The path to the point ran along the cliff,",
      "Mara: \"The door is open.\"",
      "Tomas: \"Then up we go.\"",
  };
  std::vector<std::string> pages;
  for (int page = 0; page < w->GetPageCount(); ++page) {
    BackLogEntry entry;
    ASSERT_TRUE(w->GetEntry(page, &entry)) << page;
    pages.push_back(Plain(entry.text));
  }
  // The page being printed last is no page yet (the history screen shows the finished
  // messages): every first line but the last message's begins a page, in order.
  std::string all;
  for (const std::string& p : pages) all += "\n  " + p;
  size_t next = 0;
  for (const std::string& p : pages)
    if (next < firstLines.size() && p == firstLines[next]) ++next;
  EXPECT_EQ(next, firstLines.size() - 1) << "the pages begin with:" << all;
}
