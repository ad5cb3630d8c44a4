// The choice commands as a story gives them (short and long command lengths, the waiting and
// the immediate choice modes, the windows the clearing reaches) and the settings the popup-window
// commands keep for the popup windows.
#include <gtest/gtest.h>

#include <string>

#include "app/MainWnd.h"
#include "popup/PopupMessageWnd.h"
#include "popup/PopupSelectWnd.h"
#include "popup/PopupSettings.h"
#include "resource/Surface.h"
#include "screen/StoryFixture.h"
#include "support/ProgramParts.h"
#include "tools/lib/scenario/ScenarioAssembler.h"

namespace {
using screentest::kOpenWindow;
using screentest::Story;

// The two-byte length moves the operands one byte further on, so the text's start and its end must
// both be worked out from the form in use. An empty text leaves no characters to read, yet the
// item must still become present.
TEST(ChoiceCommandsTest, AnItemsTextIsTheRestOfTheCommandInEitherLengthForm) {
  const std::string source = std::string(kOpenWindow) +
                             "AddChoice 0, 3, 0, 0, 100, 20, \"North\"\n"
                             "AddChoice 0, 4, 0, 30, 100, 20, \"\"\n"
                             "SetVariable 1, 1\nHalt\n";
  for (bool longLengths : {false, true}) {
    Story s(source);
    tool::scn::AsmOptions options;
    options.forceLongLengths = longLengths;
    const tool::scn::AsmResult r = tool::scn::Assemble(source, options);
    ASSERT_TRUE(r.ok);
    // Replaces the scenario file with the bytes assembled here. This has to come before Start()
    // for the story to run the chosen length form.
    s.h.folder.Write("ISF/START.ISF", std::string(r.file.begin(), r.file.end()));
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.RunUntilState(255));
    // Variable 1 is set by the command after the choices, so it also shows that the story found
    // the next command correctly after the empty text.
    EXPECT_EQ(s.Var(1), 1);
    const CMessageWindow* w = s.Window();
    EXPECT_EQ(w->choices[3].text, "North") << (longLengths ? "two-byte lengths" : "one-byte lengths");
    EXPECT_EQ(w->choices[3].present, 1);
    EXPECT_EQ(w->choices[4].text, "");
    EXPECT_EQ(w->choices[4].present, 1);
  }
}

// Variable 1 is the probe: it stays 0 while the story is held at SetChoiceMode and becomes 1 once
// the story passes it. Of the modes tried, 0 and 4 hold it, in wait state 24.
TEST(ChoiceCommandsTest, OnlyTheWaitingModesKeepTheStoryAtTheChoice) {
  const struct {
    int mode;
    bool waits;
  } cases[] = {{0, true}, {1, false}, {2, false}, {3, false}, {4, true}, {7, false}};
  for (const auto& c : cases) {
    Story s(std::string(kOpenWindow) + "AddChoice 0, 0, 0, 0, 100, 20, \"North\"\nOpenChoice 0, 1, 2\n" +
            "SetChoiceMode 0, 5, " + std::to_string(c.mode) + "\nSetVariable 1, 1\nHalt\n");
    ASSERT_TRUE(s.Start());
    // Runs for a fixed time because nobody picks an item, so a waiting mode would not get to Halt.
    s.RunFor(800);
    EXPECT_EQ(s.Var(1), c.waits ? 0 : 1) << "mode " << c.mode;
    EXPECT_EQ(StoryWaitState() == 24, c.waits) << "mode " << c.mode;
  }
}

TEST(ChoiceCommandsTest, ClearingAndShufflingReachMessageWindowsZeroToFourOnly) {
  Story s(
      "AddChoice 4, 0, 0, 0, 100, 20, \"a\"\n"
      "AddChoice 5, 0, 0, 0, 100, 20, \"b\"\n"
      "AddChoice 7, 0, 0, 0, 100, 20, \"c\"\n"
      "ClearChoices\nHalt\n");
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.RunUntilState(255));
  CMessageWindowSet* set = g_mainWnd->MessageWindowSet();
  // Windows 4 and 5 stand on either side of the limit: the item in 4 is cleared, while those in 5
  // and 7 stay present.
  EXPECT_EQ(set->Window(4)->choices[0].present, 0);
  EXPECT_EQ(set->Window(5)->choices[0].present, 1);
  EXPECT_EQ(set->Window(7)->choices[0].present, 1);
}

// The last operand is a set of bits. 2 moves the window, 10 = 8 + 2 only records the position, and
// 20 = 16 + 4 takes the size but leaves the position at 0. The command flag is 1 with bit 4 (16)
// clear and 0 with it set.
TEST(PopupCommandsTest, ThePositionIsMovedToOrOnlyRecordedAndTheCommandFlagFollowsBitFour) {
  Story s(
      "SetPopupWindow 1, 30, 40, 0, 0, 2\n"
      "SetPopupWindow 2, 30, 40, 0, 0, 10\n"
      "SetPopupWindow 6, 50, 60, 100, 70, 20\n"  // window 5 and above: the choice window
      "Halt\n");
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.RunUntilState(255));
  const PopupSettings& p = *g_mainWnd->popupSettings;
  EXPECT_EQ(p.text[1].x, 30);
  EXPECT_EQ(p.text[1].y, 40);
  EXPECT_EQ(p.text[1].commandFlag, 1);
  EXPECT_EQ(p.text[2].x, 0) << "bit 3: the position is only recorded";
  EXPECT_EQ(p.text[2].requestedX, 30);
  EXPECT_EQ(p.choice.commandFlag, 0);
  EXPECT_EQ(p.choice.width, 100) << "no frame yet: the size as given";
  EXPECT_EQ(p.choice.height, 70);
  EXPECT_EQ(p.choice.x, 0);
}

TEST(PopupCommandsTest, AMissingPictureStopsTheStoryAndTextWindowCommandsRefuseTheChoiceWindow) {
  const struct {
    const char* command;
    bool stops;
  } cases[] = {
      {"LoadPopupFrame 0, 1, \"NOPE\"", true},
      {"SetSelectIconPicture 5, 16, \"NOPE\"", true},
      {"SetWaitIcon 2, \"NOPE\"", true},
      {"SetWaitIcon 5, \"NOPE\"", false},  // no popup text window 5: nothing is loaded
      {"AllocPopupText 5, 3", false},
  };
  for (const auto& c : cases) {
    Story s(std::string(c.command) + "\nSetVariable 1, 1\nHalt\n");
    ASSERT_TRUE(s.Start());
    s.RunFor(300);
    // A missing engine counts as a stopped story too, and variable 1 is read only for the rows
    // that go on.
    EXPECT_EQ(StoryStopped() || !g_mainWnd->engine, c.stops) << c.command;
    if (!c.stops) {
      EXPECT_EQ(s.Var(1), 1) << c.command;
      // Number 5 means the choice window in other popup commands, so these checks make sure that
      // the text-window commands did not write into its settings.
      EXPECT_EQ(g_mainWnd->popupSettings->choice.textLines, 0);
      EXPECT_TRUE(g_mainWnd->popupSettings->choice.waitIcon.empty());
    }
  }
}

// The size for window 5 is given before its frame is loaded, because frame style 1 builds the
// canvas from the stored size. Style 0, used for window 2, takes the picture's size instead.
// Numbers 5 and 6 both reach the one choice window.
TEST(PopupCommandsTest, TheWindowsBuildTheirFramesIconStripsItemsAndBuffers) {
  Story s(
      "SetPopupWindow 5, 0, 0, 100, 70, 4\n"
      "SetWaitIcon 1, \"FRAME\"\n"
      "AllocPopupText 1, 3\n"
      "LoadPopupFrame 2, 0, \"FRAME\"\n"
      "LoadPopupFrame 5, 1, \"FRAME\"\n"
      "SetSelectIconPicture 6, 16, \"FRAME\"\n"
      "SetSelectItemIcon 5, 2, 1, 10, 20\n"
      "SetSelectItemIcon 5, 40, 1, 10, 20\n"
      "SetVariable 1, 1\nHalt\n");
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.RunUntilState(255));
  EXPECT_EQ(s.Var(1), 1);
  const CPopupSelectWnd& choice = *g_mainWnd->popupChoice;
  EXPECT_EQ(choice.FrameStyle(), 1);
  ASSERT_NE(choice.Canvas(), nullptr);
  // The size is rounded down to whole tiles, so 100 x 70 becomes 96 x 60.
  EXPECT_EQ(choice.Canvas()->Width(), 96) << "the size given before, brought to whole tiles";
  EXPECT_EQ(choice.Canvas()->Height(), 60);
  EXPECT_NE(choice.IconStrip(), nullptr);
  EXPECT_EQ(choice.iconCellSize, 16);
  EXPECT_EQ(choice.items[2].present, 1);
  EXPECT_EQ(choice.items[2].iconRow, 1);
  EXPECT_EQ(choice.items[2].y, 20);
  // The item icon is held twice, on the window itself and in the choice window's settings. The
  // settings of text window 0 must stay untouched.
  EXPECT_EQ(g_mainWnd->popupSettings->choice.itemIcons[2].present, 1);
  EXPECT_EQ(g_mainWnd->popupSettings->text[0].itemIcons[2].present, 0);
  const CPopupMessageWnd& text = *g_mainWnd->popupText[1];
  // Whole-number division gives 37 frames; the last 8 pixels of the 600 do not make another one.
  EXPECT_EQ(text.WaitIconFrames(), 600 / 16);
  EXPECT_EQ(text.textLines, 6) << "two buffer lines a text line";
  // Three text lines become 6 buffer lines of 256 entries each, 1536 in all.
  EXPECT_EQ(text.TextBuffer().size(), 6u * 256);
  EXPECT_EQ(g_mainWnd->popupText[2]->Width(), 600) << "a picture frame: the picture's size";
}

}  // namespace
