// The history ring: its wrap at 512 lines, style escapes, message pages and the history page.
#include <gtest/gtest.h>

#include <string>

#include "resource/Surface.h"
#include "screen/MessageFixture.h"

namespace {
using screentest::Plain;

// The fixture drives a bare CBackLogWindow, with no main window or story. The test platform is
// installed before each test body runs and a blank set of services replaces it afterwards, while
// the platform object still exists.
class HistoryRingTest : public ::testing::Test {
 protected:
  void SetUp() override { platform.Install(); }
  void TearDown() override { plat::Install(plat::Services{}); }
  // A message of `lines` lines, each "m<n>.<line>".
  void Message(int n, int lines) {
    // The mark comes before the lines, so each call makes one message however many lines it has;
    // with 0 lines it would leave an empty message.
    log.MarkStart();
    for (int i = 0; i < lines; ++i) {
      const std::string line = "m" + std::to_string(n) + "." + std::to_string(i) + "\n";
      // The newline at the end of the text closes the ring entry and opens the next one. The
      // message number also goes in as the speaker number.
      log.AppendText(line.c_str(), 16, 0, n, 0, nullptr);
    }
  }
  plat::test::TestPlatform platform;
  CBackLogWindow log;
};

TEST_F(HistoryRingTest, The513thLineDropsTheOldest) {
  for (int i = 0; i < 513; ++i) log.AppendText(("line" + std::to_string(i) + "\n").c_str(), 16, 0, -1, 0, nullptr);
  EXPECT_EQ(log.newest, 513 % 512);
  EXPECT_EQ(log.oldest, (log.newest + 1) % 512) << "511 closed entries and the open one";
  EXPECT_EQ(Plain(log.ring[log.oldest].text), "line2");
  EXPECT_TRUE(log.ring[log.newest].text.empty());
}

TEST_F(HistoryRingTest, AChangeOfSizeOrItalicWritesAnotherEscape) {
  log.AppendText("ab", 16, 0, 3, 1, "VOICE");
  log.AppendText("c", 16, 0, 3, 1, "VOICE");
  log.AppendText("de", 20, 1, 3, 1, "VOICE");
  // An escape is a tab, two digits of size and one of italic. "c" has the style of "ab" and joins
  // it without a new escape, while "de" changes both values and gets one.
  EXPECT_EQ(log.ring[0].text, "\t160abc\t201de");
  EXPECT_EQ(log.ring[0].lineHeight, 10);
  EXPECT_EQ(log.ring[0].speakerNumber, 3);
  EXPECT_STREQ(log.ring[0].voiceName.data(), "VOICE");
  log.AppendText("x", 120, 0, 3, 1, nullptr);
  // Offset 13 is the length so far: 4 + 3 for the first style and 4 + 2 for the second. Size 120
  // is written as 99.
  EXPECT_EQ(log.ring[0].text.substr(13), "\t990x") << "a size too large for two digits stays a four-byte escape";
}

TEST_F(HistoryRingTest, PagesAreMessagesWithText) {
  EXPECT_FALSE(log.HasHistory());
  Message(1, 2);
  log.MarkStart();  // a message that printed nothing
  Message(2, 1);
  EXPECT_FALSE(log.HasHistory()) << "the second message is still being printed";
  Message(3, 1);
  EXPECT_TRUE(log.HasHistory());
  log.RelayoutHistory();
  EXPECT_EQ(log.GetPageCount(), 2) << "the empty message is no page; the newest start begins the next";
  BackLogEntry e;
  ASSERT_TRUE(log.GetEntry(0, &e));
  EXPECT_EQ(Plain(e.text), "m1.0");
  ASSERT_TRUE(log.GetEntry(1, &e));
  EXPECT_EQ(Plain(e.text), "m2.0");
  EXPECT_FALSE(log.GetEntry(2, &e));
}

TEST_F(HistoryRingTest, OnlyTheNewest99MessagesArePages) {
  // One line each, so 150 messages stay far below the 512 entries and only the page limit can drop
  // any. The newest 99 of 0 to 149 are 51 to 149.
  for (int n = 0; n < 150; ++n) Message(n, 1);
  log.MarkStart();
  log.RelayoutHistory();
  EXPECT_EQ(log.GetPageCount(), 99);
  BackLogEntry e;
  ASSERT_TRUE(log.GetEntry(0, &e));
  EXPECT_EQ(Plain(e.text), "m51.0");
  ASSERT_TRUE(log.GetEntry(98, &e));
  EXPECT_EQ(Plain(e.text), "m149.0");
}

TEST_F(HistoryRingTest, AHistoryPageDrawsItsLinesAndNoNameForLargeSpeakers) {
  CSurface page;
  page.Create32(400, 300, 0);
  for (int speaker : {300, -1}) {
    CBackLogWindow ring;
    ring.MarkStart();
    ring.AppendText("first\n", 16, 0, speaker, 0, nullptr);
    // No newline ends "sec", so "ond" lands in the same ring entry behind an escape for size 20.
    // One entry thus has to fill two rows.
    ring.AppendText("sec", 16, 0, speaker, 0, nullptr);
    ring.AppendText("ond\n", 20, 0, speaker, 0, nullptr);
    ring.MarkStart();
    ring.AppendText("next\n", 16, 0, speaker, 0, nullptr);
    ring.RelayoutHistory();
    page.Fill(0, 0, 0);
    plat::Rect drawn{};
    ring.DrawHistoryPage(0, 10, 10, &page, &drawn, 20, 0xFFFFFF, 0x404040, 0, 4);
    // Rows of 24: "first" at 34, "sec" at 58 and, after its escape, "ond" on the next row.
    EXPECT_EQ(drawn.top, 34) << "speaker " << speaker << ": no name row above the text";
    // The last row begins at 82 and is 20 + 4 high, which gives 106. A row for "next", from the
    // message after this page, would push the bottom further down.
    EXPECT_EQ(drawn.bottom, 82 + 20 * 20 / 20 + 4);
  }
}

}  // namespace
