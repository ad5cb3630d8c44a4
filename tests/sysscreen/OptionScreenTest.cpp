// The options screen driven by scripted mouse, keys and joystick: the slider arithmetic, which
// items are enabled, OK's apply with its order and limits, back's restore, drags and keys.
#include <gtest/gtest.h>

#include "app/GameApp.h"
#include "audio/SoundManager.h"
#include "audio/SoundSystem.h"
#include "platform/Keys.h"
#include "savefile/SystemSaveFile.h"
#include "scenario/ScenarioEngine.h"
#include "support/ProgramParts.h"
#include "sysscreen/OptionScreenFixture.h"

namespace {
using screentest::OptionItemAt;
using screentest::OptionSliderY;
using screentest::OptionStory;

// Both tracks are 232 pixels wide, starting at x 56 for items 26 and 27 and at x 360 for the
// volumes. The value is the distance times the range over 232, rounded down, and held within the
// range. Item 26 has a range of 25: x 65 gives 9 * 25 / 232 = 0 and x 66 gives 10 * 25 / 232 = 1.
// Item 28 at x 476 gives 116 * 255 / 232 = 127, and x 1000 stays at 255.
TEST(OptionSliderTest, ValuesFromTheMouseAndKnobPositions) {
  const struct {
    int32_t item;
    int x;
    int32_t value;
  } values[] = {
      {27, 300, 128}, {27, 288, 128}, {27, 50, 0},    {27, 56, 0},    {27, 172, 64}, {26, 288, 25},
      {26, 65, 0},    {26, 66, 1},    {28, 476, 127}, {30, 592, 255}, {29, 1000, 255},
  };
  for (const auto& c : values)
    EXPECT_EQ(COptionScreen::SliderValueAt(c.item, c.x), c.value) << "item " << c.item << " x " << c.x;
  // The way back from value to knob rounds down as well, so the two are not exact inverses: value
  // 1 of item 26 puts the knob at 56 + 232 / 25 = 65, an x that reads back as 0.
  const struct {
    int32_t item, value;
    int x;
  } knobs[] = {{28, 255, 592}, {28, 0, 360}, {26, 25, 288}, {27, 64, 172}, {26, 1, 65}};
  for (const auto& c : knobs)
    EXPECT_EQ(COptionScreen::KnobX(c.item, c.value), c.x) << "item " << c.item << " value " << c.value;
}

// FilterItem returns kNoItem for an item that cannot be used. The values are written straight into
// the working copy, so the rules are checked without a click and nothing is applied.
TEST(OptionScreenEnabledTest, ItemsFollowTheirValuesAndDevices) {
  OptionStory s;
  ASSERT_TRUE(s.Open());
  COptionScreen& o = *s.Screen();
  o.working.voiceMuted = 1;
  o.working.effectSpeed = 50;
  o.working.switchB = 0;
  o.windowSwitchPossible = 0;
  // Some items are off because their value is already set: at effect speed 50, item 8 is refused
  // while 9, which would set 0, stays on. Others depend on another setting: muted voices take away
  // the voice slider, item 30, but not the effect slider, item 28. Numbers outside the item range,
  // such as 200 and -1, must be refused too.
  const struct {
    int32_t item;
    bool enabled;
  } cases[] = {
      {0, true},   {3, true},   {4, true},   {5, false},  {6, false},  {7, true},   {8, false},
      {9, true},   {12, true},  {13, false}, {16, true},  {17, true},  {18, false}, {21, false},
      {22, false}, {25, false}, {28, true},  {30, false}, {32, false}, {33, true},  {34, false},
      {200, false}, {-1, false},
  };
  for (const auto& c : cases) EXPECT_EQ(o.FilterItem(c.item) != kNoItem, c.enabled) << "item " << c.item;
  o.okPressed = 1;
  // While OK is held every other item is refused, including those that were usable a moment
  // before.
  for (int32_t item = 0; item < COptionScreen::kItemCount; ++item)
    EXPECT_EQ(o.FilterItem(item) != kNoItem, item == COptionScreen::kOk) << "with OK pressed, item " << item;
  o.okPressed = 0;
}

TEST(OptionScreenApplyTest, OkWithNothingChangedRewritesOnlyTheSound) {
  OptionStory s;
  ASSERT_TRUE(s.Open());
  CGameApp& app = *s.h.app;
  CSoundManager& m = *TheSoundManager();
  const uint8_t textSpeed = app.textSpeed, fullScreen = app.fullScreen;
  const int changes = s.h.platform.window.fullScreenChanges;
  // With a message skip running, a skip command sent by OK would show as the skip having ended.
  TheEngine()->SetMessageSkip(1);
  // Level 1 is a marker on the music and voice channels: OK must replace it with the program's own
  // levels although no slider was moved.
  m.levels[33] = 1;
  m.levels[32] = 1;
  const uint32_t t = s.Now();
  s.Click(t + 10, OptionItemAt(COptionScreen::kOk).x, OptionItemAt(COptionScreen::kOk).y);
  ASSERT_TRUE(s.RunUntilClosed());
  s.RunFor(50);
  EXPECT_EQ(app.textSpeed, textSpeed);
  EXPECT_EQ(app.fullScreen, fullScreen);
  EXPECT_EQ(s.h.platform.window.fullScreenChanges, changes) << "the display is not switched";
  EXPECT_EQ(m.levels[33], app.musicLevel) << "the music volume is written again";
  EXPECT_EQ(m.levels[32], app.voiceLevel) << "the voice volume is written again";
  EXPECT_TRUE(TheEngine()->IsMessageSkip(1)) << "no skip command is posted";
}

// Two of the stored values run against their sliders. The auto-forward wait is 26 minus the slider
// value: x 300 lies past the track's end, so the value is 25 and the wait 1, while x 45 lies
// before its start, giving 0 and a wait of 26. The text speed is stored as 128 minus the slider
// value, so x 172 stores 128 - 64.
TEST(OptionScreenApplyTest, OkWritesTheSaveFileAndVariables) {
  // Clicks on items (or on a slider at x), then OK; what the save file and variables hold.
  const struct {
    const char* what;
    std::vector<std::pair<int32_t, int>> clicks;  // item, x for sliders (-1 the item's box)
    std::function<void(const SaveSystemBlock&, CScenarioEngine&, const CGameApp&)> check;
  } cases[] = {
      {"auto-forward at 25", {{26, 300}},
       [](const SaveSystemBlock& b, CScenarioEngine&, const CGameApp&) { EXPECT_EQ(b.autoForwardWait, 1); }},
      {"auto-forward at 0", {{26, 45}},
       [](const SaveSystemBlock& b, CScenarioEngine&, const CGameApp&) { EXPECT_EQ(b.autoForwardWait, 26); }},
      {"text speed", {{27, 172}},
       [](const SaveSystemBlock&, CScenarioEngine&, const CGameApp& a) { EXPECT_EQ(a.textSpeed, 128 - 64); }},
      {"effect speed 0", {{9, -1}},
       [](const SaveSystemBlock& b, CScenarioEngine& e, const CGameApp&) {
         // The effect speed goes to two places, the save block and script variable 22, and both
         // have to agree after OK.
         EXPECT_EQ(b.effectSpeed, 0);
         EXPECT_EQ(e.Variables().GetAt(22), 0);
       }},
      {"switches A and B and no quick confirmation", {{14, -1}, {33, -1}, {31, -1}},
       [](const SaveSystemBlock& b, CScenarioEngine& e, const CGameApp&) {
         EXPECT_EQ(b.switchVar21, 1);
         EXPECT_EQ(e.Variables().GetAt(21), 1);
         EXPECT_EQ(b.switchVar19, 1);
         EXPECT_EQ(e.Variables().GetAt(19), 1);
         EXPECT_EQ(b.quickNoConfirm, 1);
       }},
      {"speaker 1's voice off", {{19, -1}},
       [](const SaveSystemBlock& b, CScenarioEngine&, const CGameApp&) { EXPECT_EQ(b.speakerVoice[1] & 2, 0); }},
      {"skip read only stops a running message skip", {{11, -1}},
       [](const SaveSystemBlock& b, CScenarioEngine& e, const CGameApp&) {
         EXPECT_EQ(b.skipReadOnly, 1);
         EXPECT_FALSE(e.IsMessageSkip(1));
       }},
      {"music muted", {{15, -1}},
       [](const SaveSystemBlock&, CScenarioEngine&, const CGameApp& a) {
         EXPECT_EQ(a.musicOn, 0u);
         EXPECT_TRUE(TheSoundManager()->musicMuted);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OptionStory s;
    ASSERT_TRUE(s.Open());
    // The screen is already open and holds its own copies, so the start value goes into the save
    // block and into both copies. With bit 2 set in all three, one click on item 19 clears it; a
    // start with the bit clear would turn the voice on instead.
    TheSaveFile()->systemBlock.speakerVoice[1] = 2;
    s.Screen()->working.speakerVoices[1] = 2;
    s.Screen()->saved.speakerVoices[1] = 2;
    TheSaveFile()->systemBlock.skipReadOnly = 0;
    // Both copies start from the same skip kind, so the click on item 11 is a real change and OK
    // has a reason to stop the skip.
    s.Screen()->working.skipKind = s.Screen()->saved.skipKind = 0;
    TheEngine()->SetMessageSkip(1);
    uint32_t t = s.Now() + 10;
    for (const auto& [item, x] : c.clicks) {
      // An x of -1 means the item's own box; otherwise x is a place on the slider's row of the
      // mask.
      const plat::Point at = x < 0 ? OptionItemAt(item) : plat::Point{x, OptionSliderY(item)};
      s.Click(t, at.x, at.y);
      // Clicks are spaced 100 ms apart so that each one is finished before the next, and OK comes
      // last.
      t += 100;
    }
    s.Click(t, OptionItemAt(COptionScreen::kOk).x, OptionItemAt(COptionScreen::kOk).y);
    ASSERT_TRUE(s.RunUntilClosed());
    s.RunFor(50);
    c.check(TheSaveFile()->systemBlock, *TheEngine(), *s.h.app);
  }
}

// OK takes hold on the press but closes the screen on the release, so the two events are sent
// separately and the state between them is checked.
TEST(OptionScreenApplyTest, OkPressedDisablesTheRestAndAppliesOnReleaseAnywhere) {
  OptionStory s;
  ASSERT_TRUE(s.Open());
  const plat::Point ok = OptionItemAt(COptionScreen::kOk);
  const uint32_t t = s.Now() + 10;
  plat::Event down;
  down.type = plat::EventType::ButtonDown;
  down.button = 1;
  down.pos = ok;
  s.h.platform.window.cursor = ok;
  s.h.platform.events.PushAt(t, down);
  s.RunFor(30);
  EXPECT_EQ(s.Screen()->okPressed, 1);
  EXPECT_EQ(s.Screen()->FilterItem(COptionScreen::kBack), kNoItem);
  // This point lies on the mask's empty area, away from OK. The release there still ends the
  // screen, because the pressed state decides and not the item under the mouse.
  s.MoveTo(s.Now() + 1, plat::Point{600, 20});
  plat::Event up = down;
  up.type = plat::EventType::ButtonUp;
  up.pos = plat::Point{600, 20};
  s.h.platform.events.PushAt(s.Now() + 5, up);
  EXPECT_TRUE(s.RunUntilClosed());
}

// A moved volume slider changes the channel level at once, but the program's stored level changes
// only with OK. Each way out without OK must therefore put the channel back to the stored level
// and leave the stored level untouched.
TEST(OptionScreenRestoreTest, BackAfterMovingTheMusicSliderRestoresItAtOnce) {
  // Back by the button, by the right button, by Esc and by joystick button 2.
  const struct {
    const char* how;
    std::function<void(OptionStory&, uint32_t)> back;
  } cases[] = {
      {"back button", [](OptionStory& s, uint32_t t) {
         s.Click(t, OptionItemAt(COptionScreen::kBack).x, OptionItemAt(COptionScreen::kBack).y);
       }},
      {"right button", [](OptionStory& s, uint32_t t) { s.Click(t, 600, 20, 2); }},
      {"Esc", [](OptionStory& s, uint32_t t) { s.Key(t, plat::vk::Escape); }},
      {"joystick", [](OptionStory& s, uint32_t t) {
         // The value is a button mask, so 2 means button 2. It is held for 60 ms to be seen while
         // the program polls the joystick, then let go.
         s.At(t, [&s] { s.h.platform.joystick.SetButtons(2); });
         s.At(t + 60, [&s] { s.h.platform.joystick.SetButtons(0); });
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    OptionStory s;
    ASSERT_TRUE(s.Open());
    CGameApp& app = *s.h.app;
    CSoundManager& m = *TheSoundManager();
    const uint8_t musicLevel = app.musicLevel, musicOn = static_cast<uint8_t>(app.musicOn);
    // x 592 is the right end of the track, 360 + 232, which gives the full 255.
    s.Click(s.Now() + 10, 592, OptionSliderY(COptionScreen::kMusicSlider));
    s.RunFor(100);
    ASSERT_EQ(s.Screen()->working.musicVolume, 255);
    EXPECT_EQ(m.levels[33], 255) << "the music slider is heard at once";
    EXPECT_EQ(app.musicLevel, musicLevel);
    c.back(s, s.Now() + 10);
    ASSERT_TRUE(s.RunUntilClosed());
    EXPECT_EQ(m.levels[33], musicLevel);
    EXPECT_EQ(app.musicLevel, musicLevel);
    EXPECT_EQ(app.musicOn, musicOn);
  }
}

// The press at x 360 sets 0 and starts the drag; from then on only the mouse's x counts. At x 476
// the value is 116 * 255 / 232 = 127, even though y 20 is far above the slider's row.
TEST(OptionScreenSliderTest, DraggingFollowsTheMouseWhileTheButtonIsHeld) {
  OptionStory s;
  ASSERT_TRUE(s.Open());
  CSoundManager& m = *TheSoundManager();
  const int y = OptionSliderY(COptionScreen::kEffectSlider);
  plat::Event down;
  down.type = plat::EventType::ButtonDown;
  down.button = 1;
  down.pos = plat::Point{360, y};
  s.h.platform.window.cursor = down.pos;
  s.h.platform.events.PushAt(s.Now() + 5, down);
  s.RunFor(20);
  EXPECT_EQ(s.Screen()->working.effectVolume, 0);
  EXPECT_EQ(s.Screen()->draggedSlider, COptionScreen::kEffectSlider);
  s.MoveTo(s.Now() + 5, plat::Point{476, 20});  // off the slider: the drag goes on
  s.RunFor(20);
  EXPECT_EQ(s.Screen()->working.effectVolume, 127);
  EXPECT_EQ(m.levels[5], 127) << "the effect channels follow the drag";
  // The release event keeps the position of the press, x 360. The value must still be 127
  // afterwards, so the release ends the drag without setting a value from its own position.
  plat::Event up = down;
  up.type = plat::EventType::ButtonUp;
  s.h.platform.events.PushAt(s.Now() + 5, up);
  s.RunFor(20);
  s.MoveTo(s.Now() + 5, plat::Point{592, y});
  s.RunFor(20);
  EXPECT_EQ(s.Screen()->working.effectVolume, 127) << "the release ended the drag";
}

// Page keys step by 32, arrows by 1, and Home and End go to the limits. Steps stop at the ends of
// the range: 124 + 32 becomes 128, and Left at 0 stays 0. The steps build on each other, so their
// order matters.
TEST(OptionScreenSliderTest, KeysMoveTheSliderUnderTheMouseOrInFocus) {
  OptionStory s;
  ASSERT_TRUE(s.Open());
  COptionScreen& o = *s.Screen();
  // Moving the mouse over the slider without a click is enough for the keys to reach it, and the
  // first key also gives it the focus.
  s.MoveTo(s.Now() + 5, plat::Point{45, OptionSliderY(COptionScreen::kTextSpeedSlider)});
  s.RunFor(20);
  o.working.textSpeed = 60;
  const struct {
    int vk;
    int32_t value;
  } steps[] = {{plat::vk::Next, 92},   {plat::vk::Next, 124}, {plat::vk::Next, 128}, {plat::vk::Prior, 96},
               {plat::vk::Left, 95},   {plat::vk::Right, 96}, {plat::vk::Home, 0},   {plat::vk::Left, 0},
               {plat::vk::End, 128}};
  for (const auto& step : steps) {
    s.Key(s.Now() + 5, step.vk);
    s.RunFor(60);
    EXPECT_EQ(o.working.textSpeed, step.value) << "key " << step.vk;
    EXPECT_EQ(o.focusItem, COptionScreen::kTextSpeedSlider);
  }
}

// Tab follows links between items rather than their numbers: 0 leads to 5 and 3 to 2. A disabled
// target is passed by following its own down link until an enabled item is found, and with no
// focus Tab starts at item 0.
TEST(OptionScreenKeysTest, TabSkipsDisabledItemsByTheirDownAlternates) {
  const struct {
    int32_t from;
    bool voiceMuted;
    bool shift;
    int32_t to;
  } cases[] = {
      {17, true, false, 3},   // 18 disabled, its down-alternate 22 too, then 3
      {17, false, false, 18}, {0, false, false, 5}, {3, false, false, 2}, {5, false, true, 2},
      {12, false, true, 15},  {kNoItem, false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.from << (c.shift ? " with Shift" : ""));
    OptionStory s;
    ASSERT_TRUE(s.Open());
    // The mouse is parked off all items and the hover cleared below, so that only the focus set
    // here decides where Tab starts.
    s.MoveTo(s.Now() + 1, plat::Point{630, 5});
    s.RunFor(10);
    COptionScreen& o = *s.Screen();
    o.working.voiceMuted = c.voiceMuted;
    o.focusItem = c.from;
    o.hoverItem = kNoItem;
    // Shift is not part of the call; the handler reads it from the keyboard state. The story is
    // made anew for each case, so a held Shift does not reach the next one.
    if (c.shift) s.h.platform.events.SetKeyDown(plat::vk::Shift, true);
    o.OnTabPressed(plat::vk::Tab, 1, 0);
    EXPECT_EQ(o.focusItem, c.to);
  }
}
}  // namespace
