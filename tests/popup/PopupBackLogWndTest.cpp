// The popup history ring: size escapes before runs, line heights, the ring dropping its oldest
// line, and the page table built from the marked page starts; its view: the page counter's
// text, pages drawn into text window 0, and paging by keys, scroll requests and the wheel.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "platform/Keys.h"
#include "platform/test/TestFont.h"
#include "popup/PopupBackLogWnd.h"
#include "popup/PopupSettings.h"
#include "popup/QDTWnd.h"
#include "resource/Surface.h"

namespace {

// Tests the popup history first as a store of lines and then as a view. The store tests call
// AddText and MarkPageStart and read the lines, their heights and the page table. The view tests
// fill a history the same way and call OpenView, which leaves the page table ready and draws a
// page over text window 0. They judge the result by the page surfaces, by paintedByHistory and
// historyPage in the window, and by the order in which the hooks were called.
TEST(PopupBackLogWndTest, RunsOfANewSizeGetAnEscapeAndRaiseTheLineHeight) {
  CPopupBackLogWnd log;
  log.AddText("ab", 14);
  EXPECT_EQ(log.Line(0).text, "\t14ab");
  EXPECT_EQ(log.Line(0).lastSize, 14);
  // column counts the two characters of the run and not the three bytes of its escape, a tab and
  // two digits.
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
  // The line holds just a run of size 8, so 14 is the height a line starts from; a run has to be
  // larger to raise it.
  EXPECT_EQ(log.Line(1).height, 14);
}

TEST(PopupBackLogWndTest, AFullRingDropsItsOldestLine) {
  CPopupBackLogWnd log;
  log.AddText("first", 14);
  for (int i = 0; i < CPopupBackLogWnd::kLines - 1; ++i) log.AddText("\n", 14);
  EXPECT_EQ(log.currentLine, 511);
  EXPECT_EQ(log.oldestLine, 0);
  EXPECT_EQ(log.Line(0).text, "\t14first");
  // This break needs a 513th line: the index wraps to 0, the text stored there is replaced, and
  // the oldest line becomes 1.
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

// --- the view ---------------------------------------------------------------------------------

class LanguageScope {
 public:
  // languageIndex is a global, so a test that left it changed would alter the results of the tests
  // run after it.
  explicit LanguageScope(uint32_t language) : saved_(languageIndex) { languageIndex = language; }
  ~LanguageScope() { languageIndex = saved_; }
  // A copy would write the saved value back a second time, perhaps over a language set since.
  LanguageScope(const LanguageScope&) = delete;
  LanguageScope& operator=(const LanguageScope&) = delete;

 private:
  uint32_t saved_;
};

TEST(PopupBackLogWndTest, CounterText) {
  // Full-width: digit d is 0x82 0x4F + d, a blank 0x81 0x40, the slash 0x81 0x5E.
  const struct {
    // Languages 1 and 2 give single-byte text even with ascii off, language 0 follows the flag,
    // and language 4 gives no text. A number below ten gets a leading blank after the modulo: 103
    // of 100 becomes 3 and 0, shown as " 3/ 0".
    int number, total;
    uint32_t language;
    bool ascii;
    std::string text;
  } cases[] = {
      {3, 12, 1, false, " 3/12"},
      {12, 3, 2, false, "12/ 3"},
      {3, 12, 3, true, " 3/12"},
      {103, 100, 1, false, " 3/ 0"},  // each number modulo 100
      {3, 12, 0, true, " 3/12"},
      {3, 12, 0, false, "\x81\x40\x82\x52\x81\x5E\x82\x50\x82\x51"},
      {40, 7, 0, false, "\x82\x53\x82\x4F\x81\x5E\x81\x40\x82\x56"},
      {99, 10, 0, false, "\x82\x58\x82\x58\x81\x5E\x82\x50\x82\x4F"},
      {3, 12, 4, false, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CPopupBackLogWnd::CounterText(c.number, c.total, c.language, c.ascii), c.text)
        << c.number << "/" << c.total << " language " << c.language << " ascii " << c.ascii;
  }
}

// The view's makeFont and the pages drawn by hand both build their fonts from this spec, so their
// pixels can be compared exactly.
plat::FontSpec FontOfHeight(int height) {
  plat::FontSpec spec;
  spec.faceName = "Times New Roman";
  spec.height = height;
  return spec;
}

// Text window 0 with a picture frame of 520 x 120 in one colour, and a history that draws with
// the test back end's box font.
class PopupHistoryViewTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 520, kHeight = 120;
  // Must match the Fill in the constructor: red 0x10, green 0x20, blue 0x30.
  static constexpr uint32_t kFrameRgb = 0x102030;

  PopupHistoryViewTest() {
    auto picture = std::make_unique<CSurface>();
    EXPECT_TRUE(picture->Create32(kWidth, kHeight, 0));
    picture->Fill(0x10, 0x20, 0x30);
    // The view needs this frame: on a window without one, OpenView shows nothing.
    EXPECT_TRUE(window_.BuildFrame(0, "FRAME", std::move(picture)));
    history_.makeFont = [](int size) { return std::make_unique<plat::test::TestFont>(FontOfHeight(size)); };
    // Each hook appends its name to calls_, so one string comparison checks which hooks ran, how
    // often and in what order.
    history_.hooks.captureInput = [this] { calls_ += "capture "; };
    history_.hooks.redrawTextWindow = [this] { calls_ += "redraw "; };
    history_.hooks.releaseInput = [this] { calls_ += "release "; };
    history_.hooks.postCloseRequest = [this] { calls_ += "close-request "; };
  }

  // Three pages of one line each.
  void ThreePages() {
    history_.AddText("one\n", 14);
    history_.MarkPageStart();
    history_.AddText("two\n", 14);
    history_.MarkPageStart();
    history_.AddText("three", 14);
  }

  // Declared first, so language 1 is in force before the window and the history are constructed
  // and is put back after both are gone. It also selects the single-byte counter text.
  LanguageScope language_{1};
  PopupSettings::Window settings_;
  CQDTWnd window_{settings_};
  // Takes the address of window_, which therefore has to be declared before it and outlive it.
  CPopupBackLogWnd history_{&window_};
  std::string calls_;
};

TEST_F(PopupHistoryViewTest, APageIsDrawnLineByLineWithItsRunsCentredAndShownOverTheFrame) {
  history_.counterShown = 1;
  history_.AddText("ab", 14);
  history_.AddText("\n", 14);
  history_.AddText("d", 14);
  history_.AddText("EF", 20);
  history_.AddText("\n", 14);
  history_.MarkPageStart();
  history_.AddText("next page", 14);
  // Without this the view would open at the last page, here the one with "next page".
  history_.startAtFirst = 1;
  history_.OpenView();
  ASSERT_EQ(history_.lastPage, 1);
  EXPECT_EQ(history_.currentPage, 0);
  EXPECT_EQ(history_.renderedPage, 0);
  ASSERT_NE(history_.PageSurface(), nullptr);

  // The same page drawn by hand: lines from y 2 + 16, x from 16, each character advancing by
  // bytes * size / 2, a run of size s at y + (line height - s) / 2; the counter (2 - 0) / 2 at
  // (464, 4) in red with a blue shadow; text white with a blue shadow.
  CSurface expected;
  ASSERT_TRUE(expected.Create32(kWidth, kHeight, 0));
  expected.UpdateMaskFromColour(plat::Rect{0, 0, kWidth, kHeight});
  plat::test::TestFont font14(FontOfHeight(14)), font20(FontOfHeight(20));
  // The second line starts at 18 + 14 = 32 and is 20 high, so its run of size 14 sits (20 - 14) /
  // 2 = 3 lower. After d the pen moves 14 / 2 = 7 to 23, and after E it moves 20 / 2 = 10 to 33.
  const struct {
    int x, y;
    plat::IFont* font;
    int size;
    const char* text;
  } runs[] = {
      {16, 18, &font14, 14, "a"},     {23, 18, &font14, 14, "b"},
      {16, 32 + 3, &font14, 14, "d"}, {23, 32, &font20, 20, "E"},
      {33, 32, &font20, 20, "F"},
  };
  for (const auto& r : runs) expected.DrawTextShadow(r.x, r.y, 0xFFFFFF, 0xFF0000, r.font, r.size, r.text, 1);
  // Text colours have red in the low byte, so 0x0000FF is the red and 0xFF0000 the blue;
  // kFrameRgb, compared with PixelRGB, has red in the high byte.
  expected.DrawTextShadow(464, 4, 0x0000FF, 0xFF0000, &font14, 14, " 2/ 2", 1);

  const CSurface& page = *history_.PageSurface();
  const CSurface& shown = *history_.PageBackground();
  int inked = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      ASSERT_EQ(page.PixelRGB(x, y), expected.PixelRGB(x, y)) << "at " << x << ", " << y;
      ASSERT_EQ(page.MaskBit(x, y), expected.MaskBit(x, y)) << "mask at " << x << ", " << y;
      // A set mask bit lets the frame show through; a clear one shows the page's own pixel.
      const uint32_t over = expected.MaskBit(x, y) ? kFrameRgb : expected.PixelRGB(x, y);
      ASSERT_EQ(shown.PixelRGB(x, y), over) << "shown at " << x << ", " << y;
      inked += !expected.MaskBit(x, y);
    }
  }
  // Without any ink the comparison above would also pass for two blank pages.
  EXPECT_GT(inked, 0);
  EXPECT_EQ(window_.paintedByHistory, 1);
  EXPECT_EQ(window_.historyPage, history_.PageBackground());
  EXPECT_EQ(history_.viewing, 1);
}

TEST_F(PopupHistoryViewTest, ASecondPageStartsAtTheTopAndItsCounterCountsFromTheEnd) {
  history_.counterShown = 1;
  ThreePages();
  history_.OpenView();  // at the last page
  EXPECT_EQ(history_.currentPage, 2);

  CSurface expected;
  ASSERT_TRUE(expected.Create32(kWidth, kHeight, 0));
  expected.UpdateMaskFromColour(plat::Rect{0, 0, kWidth, kHeight});
  plat::test::TestFont font14(FontOfHeight(14));
  // A single-byte character at size 14 advances by 1 * 14 / 2 = 7: t stands at 16, h at 23 and the
  // last e at 44.
  int x = 16;
  for (const char c : std::string("three")) {
    const char one[2] = {c, 0};
    expected.DrawTextShadow(x, 18, 0xFFFFFF, 0xFF0000, &font14, 14, one, 1);
    x += 7;
  }
  // The counter runs backwards: page index 2 of 3 shows 3 - 2 = 1.
  expected.DrawTextShadow(464, 4, 0x0000FF, 0xFF0000, &font14, 14, " 1/ 3", 1);
  for (int y = 0; y < kHeight; ++y)
    for (int xx = 0; xx < kWidth; ++xx)
      ASSERT_EQ(history_.PageSurface()->PixelRGB(xx, y), expected.PixelRGB(xx, y)) << "at " << xx << ", " << y;
}

// One input to the open view.
struct Input {
  enum Kind { Down, Up, AltDown, Bar, Wheel } kind;
  int value;  // the key, the wheel delta or the thumb position
  // Used for Bar alone; the other kinds leave it at the default.
  CPopupBackLogWnd::Scroll request = CPopupBackLogWnd::Scroll::Other;
};

TEST_F(PopupHistoryViewTest, PagingByKeysScrollRequestsAndTheWheel) {
  using S = CPopupBackLogWnd::Scroll;
  namespace vk = plat::vk;
  const struct {
    const char* name;
    // True opens at page 0, false at page 2, the last of three.
    bool atFirst;
    // Going forward past the last page closes the view, while going back stops at page 0. Enter
    // closes on its release, and only if the last page was already showing when it was pressed: a
    // press that turns to the last page leaves the view open. Thumb positions 3 and -1 lie outside
    // pages 0 to 2 and change nothing. A wheel delta of 0 counts as down.
    std::vector<Input> inputs;
    int page;   // the current page afterwards
    bool open;  // the view still open
  } cases[] = {
      {"Enter: next page", true, {{Input::Down, vk::Return}, {Input::Up, vk::Return}}, 1, true},
      {"Enter to the last page stays there",
       true,
       {{Input::Down, vk::Return}, {Input::Up, vk::Return}, {Input::Down, vk::Return}, {Input::Up, vk::Return}},
       2,
       true},
      {"Enter released at the last page closes", false, {{Input::Down, vk::Return}, {Input::Up, vk::Return}}, 2,
       false},
      {"Enter pressed at the last page waits for its release", false, {{Input::Down, vk::Return}}, 2, true},
      {"PageUp", false, {{Input::Down, vk::Prior}}, 1, true},
      {"PageDown", true, {{Input::Down, vk::Next}}, 1, true},
      {"PageDown past the last closes", false, {{Input::Down, vk::Next}}, 2, false},
      {"PageUp not below the first", true, {{Input::Down, vk::Prior}}, 0, true},
      {"Home", false, {{Input::Down, vk::Home}}, 0, true},
      {"End closes", true, {{Input::Down, vk::End}}, 0, false},
      {"Alt+F4 only asks the main window", true, {{Input::AltDown, vk::Fn(4)}}, 0, true},
      {"line up", false, {{Input::Bar, 0, S::LineUp}}, 1, true},
      {"line down", true, {{Input::Bar, 0, S::LineDown}}, 1, true},
      {"page up", false, {{Input::Bar, 0, S::PageUp}, {Input::Bar, 0, S::PageUp}, {Input::Bar, 0, S::PageUp}}, 0,
       true},
      {"page down past the last closes", true, {{Input::Bar, 0, S::PageDown}, {Input::Bar, 0, S::PageDown},
       {Input::Bar, 0, S::PageDown}}, 2, false},
      {"thumb position", true, {{Input::Bar, 2, S::ThumbPosition}}, 2, true},
      {"thumb tracking", false, {{Input::Bar, 1, S::ThumbTrack}}, 1, true},
      {"thumb beyond the pages", false, {{Input::Bar, 3, S::ThumbPosition}, {Input::Bar, -1, S::ThumbTrack}}, 2,
       true},
      {"wheel up", false, {{Input::Wheel, 120}}, 1, true},
      {"wheel down", true, {{Input::Wheel, -120}}, 1, true},
      {"wheel without a delta goes down", true, {{Input::Wheel, 0}}, 1, true},
      {"wheel down past the last closes", false, {{Input::Wheel, -120}}, 2, false},
  };
  for (const auto& c : cases) {
    // A fresh history for each case, as the page and the open state would carry over; window_ is
    // shared by all cases.
    CPopupBackLogWnd history(&window_);
    history.makeFont = history_.makeFont;
    history.AddText("one\n", 14);
    history.MarkPageStart();
    history.AddText("two\n", 14);
    history.MarkPageStart();
    history.AddText("three", 14);
    history.startAtFirst = c.atFirst ? 1 : 0;
    history.OpenView();
    for (const Input& in : c.inputs) {
      switch (in.kind) {
        case Input::Down: history.OnKeyDown(in.value, false); break;
        case Input::Up: history.OnKeyUp(in.value); break;
        case Input::AltDown: history.OnKeyDown(in.value, true); break;
        case Input::Bar: history.OnScroll(in.request, in.value); break;
        case Input::Wheel: history.OnWheel(in.value); break;
      }
    }
    EXPECT_EQ(history.currentPage, c.page) << c.name;
    EXPECT_EQ(history.viewOpen != 0, c.open) << c.name;
    EXPECT_EQ(window_.paintedByHistory != 0, c.open) << c.name;
    // For a closed view the rendered page is not checked.
    if (c.open) {
      EXPECT_EQ(history.renderedPage, c.page) << c.name;
    }
    // A case may leave its view open, and then the shared window still points at a page of this
    // history, which is destroyed at the end of the loop body.
    window_.paintedByHistory = 0;
    window_.historyPage = nullptr;
  }
}

TEST_F(PopupHistoryViewTest, ClosingHandsTextWindow0AndTheInputBack) {
  ThreePages();
  history_.OpenView();
  EXPECT_EQ(calls_, "capture ");
  // The view itself stands off screen; what the player sees of it is painted by text window 0.
  EXPECT_EQ(history_.position.x, CPopupBackLogWnd::kOffScreen);
  EXPECT_EQ(history_.position.y, CPopupBackLogWnd::kOffScreen);
  history_.OnActivate();
  EXPECT_EQ(calls_, "capture capture ") << "activation keeps the input on the view";
  history_.OnKeyDown(plat::vk::Fn(4), true);
  EXPECT_EQ(calls_, "capture capture close-request ");
  EXPECT_EQ(history_.viewOpen, 1);

  history_.CloseView();
  // Text window 0 is redrawn before the input is released.
  EXPECT_EQ(calls_, "capture capture close-request redraw release ");
  EXPECT_EQ(window_.paintedByHistory, 0);
  EXPECT_EQ(window_.historyPage, nullptr);
  EXPECT_EQ(history_.viewOpen, 0);
  EXPECT_EQ(history_.viewing, 0);
  // On an open view OnActivate would add a capture, and CloseView a redraw and a release, so the
  // unchanged string shows that both do nothing now.
  history_.OnActivate();
  history_.OnKeyDown(plat::vk::Home, false);
  history_.CloseView();
  EXPECT_EQ(calls_, "capture capture close-request redraw release ") << "a closed view takes no input";
}

TEST_F(PopupHistoryViewTest, WithoutAFrameInTextWindow0NothingIsShown) {
  PopupSettings::Window bare;
  CQDTWnd noFrame(bare);
  CPopupBackLogWnd history(&noFrame);
  history.makeFont = history_.makeFont;
  history.AddText("text", 14);
  history.OpenView();
  // The view counts as open although it has nothing to show; text window 0 is left untouched.
  EXPECT_EQ(history.viewOpen, 1);
  EXPECT_EQ(noFrame.paintedByHistory, 0);
  EXPECT_EQ(noFrame.historyPage, nullptr);
  EXPECT_FALSE(history.ShowPage(0));
}

}  // namespace
