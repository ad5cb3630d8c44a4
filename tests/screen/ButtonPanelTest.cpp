// The button panel of message window 0: looks that follow the skip and auto modes, the wait
// icon, and which input reaches the buttons.
#include <gtest/gtest.h>

#include "platform/Keys.h"
#include "resource/Surface.h"
#include "scenario/ScenarioEngine.h"
#include "screen/MessageFixture.h"
#include "support/ProgramParts.h"

namespace {
using screentest::FillRect;
using screentest::MessageFixture;
using screentest::Solid;

// Buttons in the frame at (500 + 20 b, 10), 16 x 16; the icon at (580, 10), 8 x 8. Looks have
// the red (menu), green (skip) or blue (auto) level 10 x (look + 1); icon cell i has red 20 i.
constexpr int kMenuX = 500, kSkipX = 520, kAutoX = 540, kIconX = 580, kTop = 10;

// Paints a 64 x 16 strip of four 16 x 16 looks whose levels are 10, 20, 30 and 40 in the given
// channel. The other two channels stay 0, which lets Look() add all three without knowing which
// button it reads.
tool::Image Looks(int channel) {
  tool::Image image = Solid(64, 16, 0, 0, 0);
  for (int look = 0; look < 4; ++look) {
    const uint8_t v = static_cast<uint8_t>(10 * (look + 1));
    FillRect(image, 16 * look, 0, 16, 16, channel == 0 ? v : 0, channel == 1 ? v : 0, channel == 2 ? v : 0);
  }
  return image;
}

// Cell 0 stays zeroed and cells 1 to 4 hold the looks, so a cell number equals the look number
// that Look() returns. All four land on the same spot and differ only in where they read the
// strip: cell 3 starts at x 32, where the level is 30.
std::vector<tool::Cell> LookCells(int destX) {
  std::vector<tool::Cell> cells(5, tool::Cell{});
  for (int look = 0; look < 4; ++look)
    cells[look + 1] = tool::Cell{static_cast<int16_t>(destX), kTop, static_cast<int16_t>(16 * look), 0, 16, 16};
  return cells;
}

class ButtonPanelTest : public MessageFixture {
 protected:
  // The pictures, mask, sounds and start scenario are written before Start(), and the window is
  // created from those names afterwards.
  void SetUp() override {
    Picture("FRAME", Solid(600, 120, 0, 0, 0));
    Picture("BTN", Looks(0), LookCells(kMenuX));
    Picture("SKIPB", Looks(1), LookCells(kSkipX));
    Picture("AUTOB", Looks(2), LookCells(kAutoX));
    tool::Image icons = Solid(72, 8, 0, 0, 0);
    std::vector<tool::Cell> iconCells(10, tool::Cell{});
    // Nine cells of 8 pixels fill the 72-pixel strip. The brightest red is 20 x 9 = 180, which
    // still fits a byte.
    for (int i = 1; i <= 9; ++i) {
      FillRect(icons, 8 * (i - 1), 0, 8, 8, static_cast<uint8_t>(20 * i), 0, 0);
      iconCells[i] = tool::Cell{kIconX, kTop, static_cast<int16_t>(8 * (i - 1)), 0, 8, 8};
    }
    Picture("ICON", icons, iconCells);
    // The items on the screen: the window stands at (20, 340).
    tool::Image mask = Solid(640, 480, 255, 255, 255);
    // The mask is in screen coordinates, so these rectangles must agree with the Move() below. The
    // skip button, for instance, covers x 540..556 and y 350..366 with value 5.
    FillRect(mask, 20 + kMenuX, 340 + kTop, 16, 16, 4, 4, 4);
    FillRect(mask, 20 + kSkipX, 340 + kTop, 16, 16, 5, 5, 5);
    FillRect(mask, 20 + kAutoX, 340 + kTop, 16, 16, 6, 6, 6);
    Mask("BTNMASK", mask);
    Sound("TITLE01");
    Sound("TITLE03");
    h.WriteScenario("START", "WaitClick 1, 0\nHalt");
    Start();
    set = MessageWindows();
    // The auto picture is passed before the skip picture, the reverse of their order on the frame.
    ASSERT_TRUE(set->Create(0, "FRAME", "BTN", "BTNMASK", "ICON", "AUTOB", "SKIPB"));
    set->Move(0, 20, 340);
    window = set->Window(0);
    window->OpenText();
    ASSERT_EQ(window->state, screen_state::kRunning);
  }
  // The look a button shows: 1 normal, 2 hover, 3 pressed (0 none).
  int Look(int x) const {
    // Samples 4 pixels inside the button's corner. Only one channel is non-zero: a pressed skip
    // button has green 30, so the sum is 30 and the look 3. The black frame alone gives 0.
    const uint32_t c = window->frame->PixelRGB(x + 4, kTop + 4);
    return static_cast<int>(((c >> 16) | ((c >> 8) & 0xFF) | (c & 0xFF)) / 10);
  }
  // The inverse of the strip's colouring: red 140 means cell 7.
  int IconCell() const { return static_cast<int>((window->frame->PixelRGB(kIconX + 2, kTop + 2) >> 16) / 20); }
  // Changes only the reported cursor position and sends no mouse message; the tests call Tick()
  // before they look at the result.
  void PointAt(int x, int y) { h.platform.window.cursor = plat::Point{x, y}; }
  static constexpr plat::Point kOnSkip{20 + kSkipX + 8, 340 + kTop + 8};
  static constexpr plat::Point kBeside{300, 420};
};

TEST_F(ButtonPanelTest, TheSkipButtonStaysPressedWhileAnySkipRuns) {
  PointAt(kBeside.x, kBeside.y);
  Tick();
  EXPECT_EQ(Look(kSkipX), 1);
  struct Mode {
    const char* what;
    uint8_t ctrl, shift, readSkip, messageSkip;
    int look;
  };
  const Mode modes[] = {
      {"Ctrl", 1, 0, 0, 0, 3},
      {"Shift", 0, 1, 0, 0, 3},
      {"read skip", 0, 0, 2, 0, 3},
      // With the skip button set to read skip, the message skip alone is not shown.
      {"message skip", 0, 0, 0, 1, 1},
      {"none", 0, 0, 0, 0, 1},
  };
  // Each row sets all four skip fields, so nothing carries over from the row before.
  for (const Mode& m : modes) {
    Engine().ctrlSkip = m.ctrl;
    Engine().shiftSkip = m.shift;
    Engine().skipFlags = m.readSkip;
    Engine().messageSkip = m.messageSkip;
    Tick();
    EXPECT_EQ(Look(kSkipX), m.look) << m.what;
  }
  Engine().ctrlSkip = 1;
  Tick();
  // The pointer moves onto the button while the Ctrl skip still holds it pressed. Ending the skip
  // must then lead to hover (2) and not to normal (1).
  PointAt(kOnSkip.x, kOnSkip.y);
  Engine().ctrlSkip = 0;
  Tick();
  EXPECT_EQ(Look(kSkipX), 2) << "when the skip stops under the pointer, the button shows its hover look";
  Engine().SetAutoForward(1);
  Tick();
  EXPECT_EQ(Look(kAutoX), 3);
}

TEST_F(ButtonPanelTest, TheIconAnimatesInClickWaitsAndTwiceAsFastWhileSkipping) {
  Tick();
  EXPECT_EQ(IconCell(), 1) << "resting before the story waits";
  // The scenario has to reach its WaitClick first, because the icon rests on cell 1 until the
  // story waits.
  h.Pump(1);  // the start scenario's click wait
  ASSERT_EQ(Engine().GetWaitState(), -10);
  std::vector<int> cells;
  for (int i = 0; i < 12; ++i) {
    Tick(60);
    cells.push_back(IconCell());
  }
  // A step once 100 ms have passed: every other frame of 60 ms, through 2, 3, 4, 5, ...
  EXPECT_EQ(cells, (std::vector<int>{2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7}));
  // Ending the click wait leaves the skip as the only reason for the icon to move. Each 60 ms
  // frame now exceeds the 50 ms step, so the cell changes every time, going on from cell 7.
  Engine().EndCommand();
  Engine().ctrlSkip = 1;
  cells.clear();
  for (int i = 0; i < 4; ++i) {
    Tick(60);
    cells.push_back(IconCell());
  }
  EXPECT_EQ(cells, (std::vector<int>{8, 7, 6, 9})) << "a step once 50 ms have passed while skipping";
  Engine().ctrlSkip = 0;
  Tick();
  EXPECT_EQ(IconCell(), 1);
}

TEST_F(ButtonPanelTest, OnlyTheLeftButtonActsOnTheButtons) {
  const bool autoBefore = Engine().IsAutoForward();
  // The qualified calls run the panel's own handlers directly, without any override in the window
  // class.
  window->CButtonPanel::OnRButtonDown(0, &kOnSkip);
  window->CButtonPanel::OnKeyDown(plat::vk::Return, 1, 0);
  EXPECT_EQ(Engine().IsAutoForward(), autoBefore);
  const plat::Point onAuto{20 + kAutoX + 8, 340 + kTop + 8};
  window->OnButtonDown(0, onAuto.x, onAuto.y);
  EXPECT_TRUE(Engine().IsAutoForward()) << "a left click on the auto button switches auto forward";
  window->OnButtonUp(0, onAuto.x, onAuto.y);
  window->OnButtonDown(0, kOnSkip.x, kOnSkip.y);
  EXPECT_EQ(Engine().skipFlags & 2, 2) << "the skip button turns read skip on";
}

TEST_F(ButtonPanelTest, AClickBesideTheButtonsCanStopTheSkip) {
  for (uint32_t option : {0u, 1u}) {
    App()->clickCancelsSkip = option;
    // Both flag bits are set again on each pass, so the second pass does not depend on what the
    // first click left. Only bit 1 (value 2), the read skip, is checked.
    Engine().SetSkipFlags(3);
    window->OnButtonDown(0, kBeside.x, kBeside.y);
    window->OnButtonUp(0, kBeside.x, kBeside.y);
    EXPECT_EQ(Engine().skipFlags & 2, option ? 0 : 2) << "click cancels skip: " << option;
  }
  App()->clickCancelsSkip = 0;
}

}  // namespace
