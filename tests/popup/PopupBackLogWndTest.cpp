// The popup history ring: size escapes before runs, line heights, the ring dropping its oldest
// line, and the page table built from the marked page starts.
#include <gtest/gtest.h>

#include <vector>

#include "popup/PopupBackLogWnd.h"

namespace {

TEST(PopupBackLogWndTest, RunsOfANewSizeGetAnEscapeAndRaiseTheLineHeight) {
  CPopupBackLogWnd log;
  log.AddText("ab", 14);
  EXPECT_EQ(log.Line(0).text, "\t14ab");
  EXPECT_EQ(log.Line(0).lastSize, 14);
  EXPECT_EQ(log.column, 2);
  log.AddText("c", 14);
  EXPECT_EQ(log.Line(0).text, "\t14abc") << "same size: no escape";
  log.AddText("de", 20);
  EXPECT_EQ(log.Line(0).text, "\t14abc\t20de");
  EXPECT_EQ(log.Line(0).height, 20);
  log.AddText("f", 8);
  EXPECT_EQ(log.Line(0).height, 20) << "a smaller run keeps the height";
  EXPECT_EQ(log.dirty, 1);
  log.AddText("\ng", 8);
  EXPECT_EQ(log.currentLine, 1);
  EXPECT_EQ(log.Line(1).text, "\t08g") << "every line starts with its size";
  EXPECT_EQ(log.Line(1).height, 14);
}

TEST(PopupBackLogWndTest, AFullRingDropsItsOldestLine) {
  CPopupBackLogWnd log;
  log.AddText("first", 14);
  for (int i = 0; i < CPopupBackLogWnd::kLines - 1; ++i) log.AddText("\n", 14);
  EXPECT_EQ(log.currentLine, 511);
  EXPECT_EQ(log.oldestLine, 0);
  EXPECT_EQ(log.Line(0).text, "\t14first");
  log.AddText("\nnew", 14);
  EXPECT_EQ(log.currentLine, 0);
  EXPECT_EQ(log.oldestLine, 1);
  EXPECT_EQ(log.Line(0).text, "\t14new");
  log.ResetLines();
  EXPECT_EQ(log.currentLine, 0);
  EXPECT_EQ(log.oldestLine, 0);
  EXPECT_TRUE(log.Line(0).text.empty());
}

TEST(PopupBackLogWndTest, ThePageTableListsTheFirstLineOfEachPage) {
  CPopupBackLogWnd log;
  log.AddText("one\n", 14);
  log.AddText("two", 20);
  log.AddText("\n", 14);
  log.MarkPageStart();
  log.AddText("three\nfour", 14);
  log.BuildPageStarts();
  ASSERT_EQ(log.pageStarts, (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(log.lastPage, 1);
  EXPECT_EQ(log.Line(2).pageStart, 1);
  EXPECT_EQ(log.Line(2).pageStartCopy, 1);
  EXPECT_EQ(log.Line(3).pageStart, 0);
  EXPECT_EQ(log.Line(0).y, 0);
  EXPECT_EQ(log.Line(1).y, 14);
  EXPECT_EQ(log.Line(2).y, 0) << "a page starts at the top";
  EXPECT_EQ(log.Line(3).y, 14);
}

}  // namespace
