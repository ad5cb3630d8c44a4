// Line streams: lines typed side by side, one character a line a frame; the main stream that
// starts them, waits and ends the message; lines stopped at the right edge that go on after a
// page turn; skipping; the history; and the commands that hand the streams over.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "screen/StoryFixture.h"
#include "scenario/ScenarioEngine.h"

namespace {
using screentest::kOpenWindow;
using screentest::MessageFixture;
using screentest::Plain;
using screentest::Story;
using screentest::TextStream;

class LineStreamTest : public MessageFixture {
 protected:
  void Open() {
    StartWithWindow();
    window->OpenText();
    // A delay of one: printing passes alternate with the passes that count the delay down.
    window->textEngine.charDelay = 1;
  }
  void SetLine(int line, const TextStream& s) {
    window->SetLineStream(line, s.bytes.data(), static_cast<int>(s.bytes.size()));
  }
  void PrintMain(const TextStream& s) { window->PrintLines(s.bytes.data(), static_cast<int>(s.bytes.size())); }
  std::string Text(int line) const { return window->lines[static_cast<size_t>(line)].text; }
  // Frames until the message ends (or `limit` frames).
  void RunLines(int limit = 500) {
    for (int i = 0; i < limit && window->outputState != output_state::kIdle; ++i) Tick();
  }
};

// The history's lines; the newline that ends each logged page leaves an empty newest entry,
// which is left out.
std::vector<std::string> Logged(const CMessageWindow& w) {
  std::vector<std::string> lines;
  for (int i = w.oldest;; i = (i + 1) % CBackLogWindow::kRingSize) {
    lines.push_back(Plain(w.ring[i].text));
    if (i == w.newest) break;
  }
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// The main stream: start the lines, then one ignored byte so that the message goes on after
// them.
TextStream StartLines() { return TextStream{}.Raw({0x12, 0x00}); }

TEST_F(LineStreamTest, EachLinePrintsOneCharacterAFrameBesideTheOthers) {
  Open();
  SetLine(1, TextStream{}.Run("abc").Raw({0x06}));
  SetLine(2, TextStream{}.Run("xy").Raw({0x06}));
  PrintMain(StartLines());
  EXPECT_EQ(window->outputState, output_state::kLineStreams);
  Tick();  // the main stream starts the lines: nothing is drawn in this frame
  EXPECT_EQ(Text(1), "");
  const struct {
    const char* one;
    const char* two;
  } frames[] = {{"a", "x"}, {"ab", "xy"}, {"abc", "xy"}};
  for (const auto& f : frames) {
    Tick();  // the delay
    Tick();
    EXPECT_EQ(Text(1), f.one);
    EXPECT_EQ(Text(2), f.two);
  }
  RunLines();
  EXPECT_EQ(window->outputState, output_state::kIdle) << "the main stream's end ends the message";
  const std::vector<std::string> history = Logged(*window);
  ASSERT_GE(history.size(), 2u);
  EXPECT_EQ(history[history.size() - 2], "abc");
  EXPECT_EQ(history.back(), "xy");
}

TEST_F(LineStreamTest, ALineStopsAtTheRightEdgeAndGoesOnFromItsStartAfterThePageTurns) {
  Open();
  window->SetTextRect(16, 16, 56, 136);  // room for a few characters only
  const std::string text = "abcdefgh";
  SetLine(1, TextStream{}.Run(text).Raw({0x06}));
  PrintMain(StartLines());
  RunLines();
  ASSERT_EQ(window->outputState, output_state::kLineWait) << "the done line waits for the page to turn";
  EXPECT_EQ(Text(1), "") << "the page is logged when it waits";
  const std::string first = Logged(*window).back();
  ASSERT_FALSE(first.empty());
  ASSERT_LT(first.size(), text.size());
  EXPECT_EQ(text.compare(0, first.size(), first), 0);
  EXPECT_EQ(window->lines[1].x, 16) << "back at the line's start";
  Click();
  EXPECT_EQ(window->outputState, output_state::kLineStreams);
  EXPECT_EQ(window->lines[1].done, 0);
  for (int page = 0; page < 10 && window->outputState != output_state::kIdle; ++page) {
    RunLines();
    if (window->outputState == output_state::kLineWait) Click();
  }
  EXPECT_EQ(window->outputState, output_state::kIdle);
  // Every page holds at most the first page's characters, and the pages together the whole run.
  std::string joined;
  const std::vector<std::string> history = Logged(*window);
  for (auto it = std::find(history.begin(), history.end(), first); it != history.end(); ++it) {
    EXPECT_LE(it->size(), first.size()) << *it;
    joined += *it;
  }
  EXPECT_EQ(joined, text);
}

TEST_F(LineStreamTest, WhileSkippingAPageIsDrawnInOneFrameAndTurnsWithoutAWait) {
  Open();
  window->SetTextRect(16, 16, 56, 136);
  SetLine(1, TextStream{}.Run("abcdefgh").Raw({0x06}));
  SetLine(2, TextStream{}.Run("xy").Raw({0x06}));
  PrintMain(StartLines());
  Engine().SetMessageSkip(1);
  Tick();  // the lines start
  Tick();
  EXPECT_EQ(Text(2), "") << "logged with the page, which turned at once";
  EXPECT_EQ(window->outputState, output_state::kLineStreams);
  EXPECT_EQ(window->linePageBreakPending, 1);
  RunLines(20);
  EXPECT_EQ(window->outputState, output_state::kIdle);
}

TEST_F(LineStreamTest, TheMainStreamsCodesWaitMarkAndEndTheMessage) {
  Open();
  // Ending on 0x12 ends the message before the lines print.
  SetLine(1, TextStream{}.Run("abc").Raw({0x06}));
  PrintMain(TextStream{}.Raw({0x12}));
  RunLines();
  EXPECT_EQ(Text(1), "");
  // A click wait in the main stream, then the lines.
  SetLine(1, TextStream{}.Run("abc").Raw({0x06}));
  PrintMain(TextStream{}.Raw({0x11}).U32(2).Raw({0x02, 0x12, 0x00}));
  Tick();
  EXPECT_EQ(window->outputState, output_state::kLineWait);
  EXPECT_EQ(window->textEngine.speakerNumber, 2);
  Click();
  RunLines();
  EXPECT_EQ(Text(1), "");  // logged
  EXPECT_EQ(Logged(*window).back(), "abc");
}

TEST_F(LineStreamTest, LineZeroLiesAboveTheTextAreaAndIsNotLogged) {
  Open();
  SetLine(0, TextStream{}.Run("zero").Raw({0x06}));
  SetLine(1, TextStream{}.Run("one").Raw({0x06}));
  PrintMain(StartLines());
  EXPECT_EQ(window->lines[0].y, window->textRect.top - (16 + 4));
  EXPECT_EQ(window->lines[1].y, window->textRect.top);
  RunLines();
  for (const std::string& line : Logged(*window)) EXPECT_EQ(line.find("zero"), std::string::npos) << line;
  EXPECT_EQ(Logged(*window).back(), "one");
}

TEST_F(LineStreamTest, ANamedStringAtTheLeftEdgeIndentsTheLineAndTheHistoryKeepsTheIndent) {
  Open();
  window->SetNamedString(4, "Mara: ");
  window->SetNamedString(9, "rain");
  window->SetTextRect(16, 16, 120, 136);
  SetLine(1, TextStream{}.Raw({0x04, 4}).Raw({0x09, 9}).Run("abcdefghijklmnop").Raw({0x06}));
  PrintMain(StartLines());
  RunLines();
  ASSERT_EQ(window->outputState, output_state::kLineWait);
  const int start = window->lines[1].start;
  EXPECT_GT(start, 16) << "the line starts after the name";
  EXPECT_EQ(window->lines[1].x, start);
  EXPECT_EQ(Text(1), std::string(static_cast<size_t>((start - 16) / 16), ' ')) << "spaces for the indent";
  EXPECT_EQ(Logged(*window).back().rfind("Mara: ", 0), 0u) << "the name heads the logged line";
}

// The commands: each line's stream, then the main stream, as a story gives them.
TEST(LineStreamStoryTest, LinesSetByEarlierCommandsPrintWithALaterOne) {
  Story s(std::string(kOpenWindow) +
          "PrintLines 0, 1, \"Mara\" lf\n"
          "PrintLines 0, 2, \"Tomas\" lf\n"
          "SetVariable 1, 1\n"
          "PrintLines 0, 0, startlines [00]\n"
          "SetVariable 2, 1\n"
          "PrintLines 3, 0, startlines [00]\n"  // a window that is not shown: ends at once
          "SetVariable 3, 1\n"
          "Halt\n");
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.RunUntilState(214));
  EXPECT_EQ(s.Var(1), 1);
  ASSERT_TRUE(s.RunUntilState(255));
  EXPECT_EQ(s.Var(3), 1);
  const std::vector<std::string> lines = Logged(*s.Window());
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "Mara");
  EXPECT_EQ(lines.back(), "Tomas");
}

TEST(LineStreamStoryTest, LoadingAnotherScenarioDropsTheLinesTheLastOneSet) {
  Story s(std::string(kOpenWindow) + "PrintLines 0, 1, \"gone\" lf\nLoadScenario \"NEXT\"\n");
  s.h.WriteScenario("NEXT", "PrintLines 0, 2, \"kept\" lf\nPrintLines 0, 0, startlines [00]\nHalt\n");
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.RunUntilState(255));
  CMessageWindow* w = s.Window();
  EXPECT_TRUE(w->lines[1].stream.empty());
  EXPECT_EQ(Logged(*w).back(), "kept");
  for (int i = 0; i < CBackLogWindow::kRingSize; ++i) EXPECT_EQ(w->ring[i].text.find("gone"), std::string::npos);
}

}  // namespace
