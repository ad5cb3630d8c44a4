// The message-window commands as a story runs them: operands, their tails with either form of
// length, the text speed, slides and skipping, clamped rectangles.
#include <gtest/gtest.h>

#include <cstring>

#include "savefile/SaveInfoBlock.h"
#include "scenario/ScenarioEngine.h"
#include "screen/StoryFixture.h"
#include "support/ProgramParts.h"
#include "tools/lib/scenario/ScenarioAssembler.h"

namespace {
using screentest::kOpenWindow;
using screentest::Story;

// A story run until it halts.
std::unique_ptr<Story> Ran(const std::string& source, bool longLengths = false) {
  // The constructor's script is only a filler: one of the branches below writes the scenario that
  // this story runs, and does so before Start().
  auto s = std::make_unique<Story>("Halt");
  if (longLengths) {
    tool::scn::AsmOptions options;
    options.forceLongLengths = true;
    const auto r = tool::scn::Assemble(source, options);
    // A helper that returns a value cannot use the ASSERT macros, so a failed assembly is reported
    // here with its first error and the run goes on.
    EXPECT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
    s->h.folder.Write("ISF/START.ISF", std::string(r.file.begin(), r.file.end()));
  } else {
    s->h.WriteScenario("START", source);
  }
  EXPECT_TRUE(s->Start());
  // Scripts handed to this helper must end in Halt, otherwise state 255 is not reached and the
  // expectation fails.
  EXPECT_TRUE(s->RunUntilState(255));
  return s;
}

TEST(MessageCommandsTest, CreatingReadsTheOptionalNamesToTheCommandsRealEnd) {
  for (bool longLengths : {false, true}) {
    // Window 1 stops after the frame name, while window 2 fills the tail with three empty names
    // before AUTO and SKIP. Reading past the end of the first command would give window 1 names
    // that belong to the next one.
    auto s = Ran("CreateMessageWindow 1, 0, \"FRAME\"\nCreateMessageWindow 2, 0, \"FRAME\", \"\", \"\", \"\", \"AUTO\", \"SKIP\"\nHalt\n",
                 longLengths);
    CMessageWindow* only = MessageWindows()->Window(1);
    ASSERT_TRUE(only->created) << longLengths;
    EXPECT_EQ(only->buttons, nullptr);
    EXPECT_TRUE(only->skipPictureName.empty());
    EXPECT_TRUE(only->autoPictureName.empty());
    EXPECT_EQ(only->textRect.right, 600 + 16) << "the text area follows the frame";
    CMessageWindow* full = MessageWindows()->Window(2);
    EXPECT_EQ(full->autoPictureName, "AUTO") << longLengths;
    EXPECT_EQ(full->skipPictureName, "SKIP") << longLengths;
  }
}

TEST(MessageCommandsTest, NamedStringsAreTheCommandsTailCutTo255Bytes) {
  // 300 bytes lie above the limit of 255, so the last 45 must be dropped.
  const std::string text300(300, 'n');
  for (bool longLengths : {false, true}) {
    auto s = Ran(std::string(kOpenWindow) + "SetNamedString 0, 4, \"Mira\"\nSetNamedString 0, 5, \"" + text300 +
                     "\"\nHalt\n",
                 longLengths);
    CMessageWindow* w = MessageWindows()->Window(0);
    EXPECT_STREQ(w->NamedString(4), "Mira") << longLengths;
    // strlen needs a real string, so a missing name has to stop the test here.
    ASSERT_NE(w->NamedString(5), nullptr);
    EXPECT_EQ(std::strlen(w->NamedString(5)), 255u);
  }
}

TEST(MessageCommandsTest, TheTextSpeedIsThePlayersQuarteredOrNone) {
  auto s = Ran(std::string(kOpenWindow) + "SetTextSpeed 0, 1\nSetTextSpeed 1, 0\nHalt\n");
  // A flag of 1 gives a quarter of the player's 64, which is 16; a flag of 0 gives no delay at
  // all.
  EXPECT_EQ(MessageWindows()->Window(0)->textEngine.charDelay, 64u / 4);
  EXPECT_EQ(MessageWindows()->Window(1)->textEngine.charDelay, 0u);
  // Read after both commands have run, so the 1 given for window 0 has not left the delay on in
  // the engine.
  EXPECT_EQ(s->Engine().IsTextDelayOn(), 0);
}

TEST(MessageCommandsTest, PrintingStaysInProgressUntilTheWindowEndsIt) {
  Story s(std::string(kOpenWindow) +
          "PrintText 0, \"Hi\"\nSetVariable 1, 1\nSetTimer 100\nWaitTimer\nPrintText 0\n"
          "SetVariable 1, 2\nHalt\n");
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.RunUntilState(43));
  // Still 0 in state 43: the SetVariable behind PrintText has not run, so the story is held while
  // the text prints.
  EXPECT_EQ(s.Var(1), 0);
  ASSERT_TRUE(s.RunUntilState(242));
  EXPECT_STREQ(s.Window()->textEngine.lastLine.data(), "Hi");
  ASSERT_TRUE(s.RunUntilState(255));
  // The 2 is set behind the second PrintText, so it also proves that a print without text does not
  // hold the story for good.
  EXPECT_EQ(s.Var(1), 2) << "an empty stream (length 4) ends at once";
}

TEST(MessageCommandsTest, AMessagesLastLineBecomesTheSaveCaption) {
  struct {
    const char* what;
    const char* story;  // after the window opens and the title "Old" is set
    const char* title;
    const char* comment;
  } cases[] = {
      // Two runs typed a character a pass: one space between the runs, none between letters.
      {"the comment", "PrintText 0, \"Hello\" \"world\"\n", "Old", "Hello world"},
      {"the title too with option 22", "SetOption 22, 1\nPrintText 0, \"Hello\" \"world\"\n", "Hello world",
       "Hello world"},
      {"a message without text keeps the caption", "SetOption 22, 1\nPrintText 0, \"Hi\"\nPrintText 0\n", "Hi",
       "Hi"},
      {"a message hidden by its close code is no caption", "PrintText 0, \"Hi\" close\n", "Old", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The title is set before each case's own commands, so "Old" in the result means that the
    // message left it alone. Each case gets a new story, and option 22 cannot leak from one to the
    // next.
    auto s = Ran(std::string(kOpenWindow) + "SetSaveTitle \"Old\"\n" + c.story + "Halt\n");
    SaveInfoBlock info;
    s->Engine().GetSaveInfo(&info);
    EXPECT_STREQ(info.title, c.title);
    EXPECT_STREQ(info.comment, c.comment);
  }
}

TEST(MessageCommandsTest, TheAlternativeTextIsSkippedWhenOnlyVoicesPlay) {
  Story s(std::string(kOpenWindow) + "PrintAltText 0, \"H\"\nSetVariable 1, 1\nHalt\n");
  ASSERT_TRUE(s.Start());
  // Both switches are set once the program has started but before the script is driven to its end,
  // so PrintAltText meets them.
  App()->voiceOn = 1;
  App()->textOn = 0;
  ASSERT_TRUE(s.RunUntilState(255));
  // The variable shows that the story got past the skipped command, and the empty last line shows
  // that nothing was printed.
  EXPECT_EQ(s.Var(1), 1);
  EXPECT_STREQ(s.Window()->textEngine.lastLine.data(), "");
}

TEST(MessageCommandsTest, RectanglesAreHeldInsideTheScreen) {
  // Operands are x, y, width and height. For the text, 600 + 100 = 700 is cut to 640 and 10 + 30 =
  // 40 fits. For the history, -20 + 50 = 30, and the height of 0 leaves the bottom at 470.
  auto s = Ran(std::string(kOpenWindow) + "SetTextRect 0, 600, 10, 100, 30\nSetHistoryRect 0, -20, 470, 50, 0\nHalt\n");
  const CMessageWindow* w = s->Window();
  EXPECT_EQ(w->textRect.left, 600);
  EXPECT_EQ(w->textRect.right, 640);
  EXPECT_EQ(w->textRect.bottom, 40);
  const plat::Rect h = MessageWindows()->historyLayout.rect;
  EXPECT_EQ(h.left, -20) << "x is not raised to 0";
  EXPECT_EQ(h.right, 30);
  EXPECT_EQ(h.top, 470);
  EXPECT_EQ(h.bottom, 470) << "a height below 1 counts as 0";
}

TEST(MessageCommandsTest, WindowsSlideUnlessTheStorySkips) {
  for (bool ctrl : {false, true}) {
    Story s(std::string(kOpenWindow) + "SetTimer 100\nWaitTimer\nCloseMessageWindow 0\nSetVariable 1, 2\nHalt\n");
    if (ctrl) s.Key(0, plat::vk::Control, 5000);  // held from the start
    ASSERT_TRUE(s.Start());
    // 30 ms ends well inside the story's 100 ms timer, so the opening is looked at before the
    // close command can run.
    s.RunFor(30);
    EXPECT_EQ(s.Window()->IsSliding(), !ctrl) << "opening, Ctrl " << ctrl;
    // Ctrl drops only the movement: the window is up in both runs.
    EXPECT_EQ(s.Window()->shown, 1);
    ASSERT_TRUE(s.RunUntilState(255));
    EXPECT_EQ(s.Window()->shown, 0) << "closed, Ctrl " << ctrl;
  }
}

TEST(MessageCommandsTest, OnlyWindowsZeroToFourComeBackByCommand) {
  // Each 500 ms timer gives the slides time to end before the next step. The command for window 9
  // must not stop the script, since the helper expects it to reach Halt.
  auto s = Ran(std::string(kOpenWindow) +
               "CreateMessageWindow 5, 0, \"FRAME\"\nOpenMessageWindow 5\nSlideOutMessageWindow 0\nSlideOutMessageWindow 5\n"
               "SlideOutMessageWindow 9\nSetTimer 500\nWaitTimer\nShowMessageWindow 0\nShowMessageWindow 5\nSetTimer 500\n"
               "WaitTimer\nHalt\n");
  EXPECT_EQ(TheStage()->GetMessageWindowVisibility(0), 1);
  // 2 is the answer for a window that exists but is hidden, so ShowMessageWindow left window 5 as
  // the slide had put it.
  EXPECT_EQ(TheStage()->GetMessageWindowVisibility(5), 2);
}

}  // namespace
