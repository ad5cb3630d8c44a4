// The text engine on the virtual clock: typewriter timing, instant output, page-full stops,
// English word wrap, long runs, cut streams, numbers, named strings and read marks.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "screen/MessageFixture.h"
#include "scenario/ScenarioEngine.h"

namespace {
using screentest::MessageFixture;
using screentest::TextStream;
using screentest::Width16;

class TextEngineTest : public MessageFixture {
 protected:
  void SetUp() override {
    StartWithWindow();
    window->OpenText();
    ASSERT_TRUE(window->shown);
  }
};

TEST_F(TextEngineTest, TypewriterShowsOneCharacterPerPassNoFasterThanTheDelay) {
  for (uint32_t charDelay : {16u, 40u, 100u}) {
    window->CloseText();
    window->OpenText();
    window->textEngine.charDelay = charDelay;
    Print(TextStream().Run("Hello world"));
    std::vector<uint32_t> times;  // when each new character reached the save caption
    size_t shown = 0;
    for (int frame = 0; frame < 200 && window->outputState == output_state::kPrinting; ++frame) {
      Tick();
      const size_t now = LastLine().size();
      ASSERT_LE(now, shown + 1) << "at most one character a pass, delay " << charDelay;
      if (now > shown) times.push_back(h.platform.clock.Now());
      shown = now;
    }
    EXPECT_EQ(LastLine(), "Hello world") << "the typed characters join without spaces between them";
    ASSERT_EQ(times.size(), 11u);
    for (size_t i = 1; i < times.size(); ++i)
      EXPECT_GE(times[i] - times[i - 1], charDelay) << "delay " << charDelay << ", character " << i;
  }
  // A delay of 0 (text speed off) types nothing out: the whole run comes in one pass.
  window->CloseText();
  window->OpenText();
  window->textEngine.charDelay = 0;
  Print(TextStream().Run("Hello world"));
  Tick();
  EXPECT_EQ(LastLine(), "Hello world");
}

TEST_F(TextEngineTest, AClickOrTheSkipDrawsTheRestAtOnce) {
  struct Case {
    const char* what;
    bool click;
    bool ctrl;
  };
  for (const Case c : {Case{"click", true, false}, Case{"Ctrl skip", false, true}}) {
    window->CloseText();
    window->OpenText();
    window->textEngine.charDelay = 30;
    Print(TextStream().Run("abcdefgh"));
    Tick();
    Tick();
    ASSERT_LT(LastLine().size(), 3u) << c.what;
    if (c.click) window->OnButtonDown(0, 300, 400);
    Engine().ctrlSkip = c.ctrl ? 1 : 0;
    Tick();
    Tick();
    EXPECT_EQ(LastLine(), "abcdefgh") << c.what;
    window->OnButtonUp(0, 300, 400);
    Engine().ctrlSkip = 0;
  }
}

TEST_F(TextEngineTest, AFullPageWaitsForAClickAndGoesOnOnAFreshPage) {
  window->textEngine.charDelay = 0;
  // Five lines fit; the sixth line feed fills the page.
  TextStream s;
  for (int i = 0; i < 6; ++i) s.Run("line").Raw({0x06});
  s.Run("last");
  Print(s);
  RunOutput();
  ASSERT_EQ(window->outputState, output_state::kClickWait);
  const int bottomY = window->textEngine.penY;
  EXPECT_GE(bottomY + 16 + 2, window->textEngine.lineRect.bottom);
  Tick(500);
  EXPECT_EQ(window->outputState, output_state::kClickWait) << "the wait lasts until a click";
  Click();
  EXPECT_EQ(window->outputState, output_state::kPrinting);
  EXPECT_EQ(window->textEngine.penY, window->textEngine.lineRect.top) << "a page break follows the click";
  RunOutput();
  EXPECT_EQ(window->outputState, output_state::kIdle);
  const auto lines = HistoryLines();
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines.back(), "last") << "the message goes on on the new page";
}

TEST_F(TextEngineTest, EnglishWordsWrapWholeAtSpaces) {
  window->textEngine.charDelay = 0;
  // A line of room for "aaaa aaaa" (and no more) from the text area's left edge of 16.
  const int right = 16 + Width16("aaaa aaaa") + 3;
  window->SetTextRect(16, 16, right, 120);
  Print(TextStream().Run("aaaa aaaa aaaa  bb"));
  RunOutput();
  const auto lines = HistoryLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "aaaa aaaa");
  EXPECT_EQ(lines[1], "aaaa  bb") << "the spaces at the break are not printed at the line start";
  EXPECT_EQ(LastLine(), "aaaa aaaa aaaa  bb") << "the save caption keeps the words apart";
}

TEST_F(TextEngineTest, ALongRunIsDrawnInFullBuffersWithoutExtraSpaces) {
  window->textEngine.charDelay = 0;
  window->SetTextRect(16, 16, 10000, 120);
  const std::string long200(200, 'x');
  Print(TextStream().Run(long200));
  RunOutput();
  EXPECT_EQ(LastLine(), std::string(159, 'x')) << "the caption holds 159 characters, none of them a space";
  EXPECT_EQ(window->textEngine.messageColumns, 200);
  EXPECT_EQ(window->textEngine.penX, 16 + Width16(long200));
}

TEST_F(TextEngineTest, StreamsCutAnywhereEndTheMessageWithoutReadingPastThem) {
  const std::vector<std::vector<uint8_t>> cut = {
      {0x01, 0x02},                    // colour with one argument byte of four
      {0x0A, 0x05},                    // number cut after its variable's first byte
      {0x11, 0x01, 0x00},              // frame picture cut
      {0xFF, 0x7F, 'a', 0x7F},         // run cut after a prefix
      {0xFF, 'a', 0x5C},               // run cut after an escape
      {0x13, 'V', 'O', 'I'},           // voice name without its NUL
      {0x08, 1, 2},                    // read mark cut
  };
  for (const auto& bytes : cut) {
    window->ClearPage();
    // Copies of exactly the cut length: any read past the stream shows under the sanitizer.
    window->PrintText(bytes.data(), static_cast<int>(bytes.size()));
    RunOutput(50);
    EXPECT_EQ(window->outputState, output_state::kIdle) << "first byte " << int(bytes[0]);
  }
}

TEST_F(TextEngineTest, EscapesAndPrefixesBeforeTheRunsNulStillEndTheRun) {
  window->textEngine.charDelay = 0;
  // 'a', then an escape or a prefix right before the NUL, then a page break code and a run.
  for (int marker : {0x5C, 0x7F}) {
    window->ClearPage();
    window->textEngine.penY = window->textEngine.lineRect.top + 20;
    TextStream s;
    s.Raw({0xFF, 0x7F, 'a', marker, 0x00, 0x03}).Run("b");
    Print(s);
    RunOutput();
    EXPECT_EQ(window->outputState, output_state::kIdle);
    EXPECT_EQ(window->textEngine.penY, window->textEngine.lineRect.top) << "0x03 after the run was read as a code";
    EXPECT_EQ(LastLine(), "a b");
  }
}

TEST_F(TextEngineTest, CompactionCodesStandForTheirCharacters) {
  window->textEngine.charDelay = 0;
  // ASCII codes for themselves, 0x80 (one past the table) and control codes for a space, an
  // escaped 0x5C for the backslash, a lead byte above 0x80 with the byte after it.
  Print(TextStream().Raw({0xFF, 'H', 'i', 0x20, 0x80, 0x01, 0x5C, 0x5C, 0xE9, 'x', 0x00}));
  RunOutput();
  EXPECT_EQ(LastLine(), "Hi   \\\xE9x");
}

TEST_F(TextEngineTest, NumbersAndNamedStringsPrintAsText) {
  window->textEngine.charDelay = 0;
  window->SetNamedString(3, "Mira");
  struct Case {
    int32_t value;
    int width, zeroFill;
    const char* text;
  };
  const Case cases[] = {
      {-42, 4, 1, "-0042"}, {-42, 4, 0, "-  42"}, {0, 0, 0, "0"},
      {INT_MIN, 0, 0, "-2147483648"}, {7, 20, 1, "0000000000000007"}, {123, 2, 0, "123"},
  };
  for (const Case& c : cases) {
    Engine().Variables().SetAt(5, c.value);
    window->ClearPage();
    TextStream s;
    s.Raw({0x0A, 5, 0, c.width, c.zeroFill, 0x06});
    Print(s);
    RunOutput();
    const auto lines = HistoryLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], c.text) << c.value << " width " << c.width;
  }
  window->ClearPage();
  Print(TextStream().Raw({0x09, 3, 0x09, 4, 0x06}));  // slot 4 is empty
  RunOutput();
  const auto lines = HistoryLines();
  EXPECT_EQ(lines[lines.size() - 2], "Mira");
}

TEST_F(TextEngineTest, ReadMarksSetAndClearTheReadFlag) {
  window->textEngine.charDelay = 20;
  CScenarioEngine& e = Engine();
  e.ReadFlags().SetFlag(7, 1);
  struct Case {
    uint32_t message;
    uint8_t flagsBefore;
    uint8_t flagsAfter;
    int32_t delay;
  };
  const Case cases[] = {
      {7, 0, 1, -1},  // read before: bit 0
      {7, 2, 3, 0},   // read before, read-skip on: skipped at once
      {8, 1, 0, -1},  // unread after a read one: no longer marked as read
      {9, 3, 2, 20},  // unread with read-skip on: typed again
  };
  for (const Case& c : cases) {
    e.skipFlags = c.flagsBefore;
    window->textEngine.delay = -1;
    window->MarkRead(c.message);
    EXPECT_EQ(e.skipFlags, c.flagsAfter) << "message " << c.message;
    EXPECT_EQ(window->textEngine.delay, c.delay) << "message " << c.message;
  }
  EXPECT_TRUE(e.ReadFlags().IsSet(8)) << "an unread message becomes read";
}

TEST_F(TextEngineTest, VoiceNamesKeepThirteenCharactersAndTheirEnd) {
  window->textEngine.charDelay = 0;
  TextStream s;
  s.Raw({0x13}).Text("ABCDEFGHIJKLMNOPQRST").Raw({0x00}).Run("x");
  Print(s);
  RunOutput();
  EXPECT_STREQ(window->textEngine.voiceName.data(), "ABCDEFGHIJKLM");
  EXPECT_STREQ(window->ring[window->oldest].voiceName.data(), "ABCDEFGHIJKLM");
}

}  // namespace
