// The options screen: its look, navigation and slider tables, the drawing of each item in the
// look of its value, the player's edits, OK's apply and back's restore.
#include "sysscreen/OptionScreen.h"

#include <algorithm>

#include "core/GameSettings.h"
#include "platform/Keys.h"
#include "platform/Platform.h"
#include "resource/Surface.h"
#include "savefile/SystemSaveFile.h"
#include "scenario/ScenarioEngine.h"
#include "stage/Stage.h"
#include "sysscreen/ScreenManager.h"
#include "sysscreen/SystemScreenHost.h"
#include "sysscreen/ScreenManager.h"
#include "sysscreen/ScreenVolume.h"

namespace {
// Slot numbers of the pictures and surfaces this screen works with. What the player sees is drawn
// into the backdrop slot; the other slots are sources or work areas for it.
constexpr int kBackdropSlot = 0;
constexpr int kBackgroundSlot = 1;  // "op_h.qgp": every control in its plain form
constexpr int kPartsSlot = 2;       // "op_p.qgp": the looks and the slider knobs
constexpr int kCaptionSlot = 3;     // "set_txt.qgp"
// The opening picture is put together here out of sight, so the fade in shows the finished screen
// instead of its items appearing one by one.
constexpr int kComposeSlot = 5;
// Holds the screen as it was before anything was drawn over it; OnClosing fades back to this copy.
constexpr int kCleanSlot = 6;
constexpr int kPageSlot = 7;
constexpr int kStripSlot = 9;
constexpr int kStripWidth = 1600;
constexpr int kStripHeight = 2904;
constexpr int kPanelCell = 1;
// The empty caption area of the background picture, drawn over a caption to wipe it.
constexpr int kCaptionAreaCell = 12;
// Cells 135 to 138 are the knob in its normal, hover, pressed and disabled looks, so a look number
// can be added directly.
constexpr int kFirstKnobCell = 135;  // + look 0-3
constexpr int kFadeMs = 400;
constexpr int kHelpCommand = 32776;
constexpr int kMessageSkipCommand = 32802;
constexpr int kReadSkipCommand = 32811;
constexpr int kReadSkipBit = 2;
// "Return to the title" in the game's code page.
constexpr const char* kReturnQuestion = "\x83\x5e\x83\x43\x83\x67\x83\x8b\x82\xc9\x96\xdf\x82\xe8\x82\xdc\x82\xb7";

// A look record: normal, hover and pressed cells of the parts picture; the disabled look is a
// cell of the background picture itself, or none (-1).
struct LookCells {
  int normal, hover, pressed, disabled;
};
// A row's index is the record number that kItems and kSliders refer to, so rows may only be added
// at the end unless both tables are changed too. Where hover and pressed hold the same cell, as in
// {33, 34, 34}, the item looks the same in both.
constexpr LookCells kLooks[COptionScreen::kLookCount] = {
    {7, 8, 9, -1},       {4, 5, 6, -1},       {1, 2, 3, -1},       {10, 11, 12, -1},    {13, 14, 15, -1},
    {25, 26, 27, -1},    {28, 29, 30, -1},    {33, 34, 34, -1},    {31, 32, 32, -1},    {101, 102, 102, 8},
    {99, 100, 100, 8},   {16, 17, 18, -1},    {19, 20, 21, -1},    {22, 23, 24, -1},    {97, 98, 98, 7},
    {95, 96, 96, 7},     {89, 90, 90, 5},     {87, 88, 88, 5},     {77, 78, 79, 2},     {109, 110, 110, 10},
    {107, 108, 108, 10}, {85, 86, 86, 4},     {83, 84, 84, 4},     {105, 106, 106, 9},  {103, 104, 104, 9},
    {93, 94, 94, 6},     {91, 92, 92, 6},     {80, 81, 82, 3},     {113, 114, 114, 11}, {111, 112, 112, 11},
    {37, 38, 38, 13},    {35, 36, 36, 13},    {41, 42, 42, 14},    {39, 40, 40, 14},    {45, 46, 46, 15},
    {43, 44, 44, 15},    {49, 50, 50, 16},    {47, 48, 48, 16},    {53, 54, 54, 17},    {51, 52, 52, 17},
    {57, 58, 58, 18},    {55, 56, 56, 18},    {61, 62, 62, 19},    {59, 60, 60, 19},    {71, 72, 73, -1},
    {74, 75, 76, -1},    {123, 124, 124, -1}, {121, 122, 122, -1}, {115, 116, 117, -1}, {118, 119, 120, -1},
};

// Per item: the look record (for switches the record of the "on" value), the record of the
// other value (-1 none) and the caption cell (-1 none).
struct ItemLook {
  int record, otherRecord, caption;
};
// Indexed by item number. Items 22 to 25 have no look and are never drawn. The slider rows 26 to
// 30 repeat the track and bar records of kSliders; their first number must not be -1, or LookFor
// would treat the slider as an item without a look and it would not be drawn.
constexpr ItemLook kItems[COptionScreen::kItemCount] = {
    {1, -1, 31},  {0, -1, 32},  {2, -1, 30},  {44, -1, 28}, {45, -1, 29}, {3, -1, 1},   {4, -1, 2},
    {11, -1, 3},  {12, -1, 4},  {13, -1, 5},  {5, -1, 6},   {6, -1, 7},   {18, -1, 18}, {27, -1, 21},
    {7, 8, 8},    {21, 22, 14}, {16, 17, 16}, {25, 26, 19}, {30, 31, 22}, {32, 33, 23}, {34, 35, 24},
    {36, 37, 25}, {-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}, {10, 9, 9},   {15, 14, 10},
    {24, 23, 15}, {20, 19, 17}, {29, 28, 20}, {47, 46, 11}, {48, -1, 12}, {49, -1, 13},
};

// The sliders: track's left end, maximum, and the track and bar records.
struct Slider {
  // `item` is the key FindSlider searches for; the order of the rows does not matter.
  int32_t item;
  int left, top, maximum, track, bar;
  // The value change for one arrow key press and for one Page Up or Page Down press. With a step
  // of 8, a volume goes from 0 to 255 in 32 presses, the last one cut short by the clamp in
  // MoveSlider.
  int keyStep, pageStep;
};
constexpr Slider kSliders[] = {
    {COptionScreen::kAutoForwardSlider, 56, 356, 25, 10, 9, 1, 8},
    {COptionScreen::kTextSpeedSlider, 56, 296, 128, 15, 14, 1, 32},
    {COptionScreen::kMusicSlider, 360, 112, 255, 24, 23, 8, 64},
    {COptionScreen::kEffectSlider, 360, 168, 255, 20, 19, 8, 64},
    {COptionScreen::kVoiceSlider, 360, 224, 255, 29, 28, 8, 64},
};
// Also serves as the test for whether an item is a slider: null means it is not, and callers rely
// on that before they use SliderValue.
const Slider* FindSlider(int32_t item) {
  for (const Slider& s : kSliders)
    if (s.item == item) return &s;
  return nullptr;
}

// Keyboard links: up, down, left, right, their alternates, then Tab and Shift+Tab.
constexpr uint8_t kNav[COptionScreen::kNavRecords][10] = {
    {3, 5, 2, 1, 3, 5, 2, 1, 5, 3},         {3, 5, 0, 2, 3, 5, 0, 2, 5, 3},
    {3, 5, 1, 0, 3, 5, 1, 0, 5, 3},         {22, 2, 4, 4, 22, 2, 4, 4, 2, 18},
    {22, 2, 3, 3, 22, 2, 3, 3, 2, 18},      {2, 7, 6, 6, 6, 6, 6, 6, 7, 2},
    {2, 7, 5, 5, 5, 5, 5, 5, 7, 2},         {5, 10, 9, 8, 8, 8, 9, 8, 10, 5},
    {5, 10, 7, 9, 7, 7, 7, 9, 10, 5},       {5, 10, 8, 7, 7, 7, 8, 7, 10, 5},
    {7, 14, 11, 11, 11, 11, 11, 11, 14, 7}, {7, 14, 10, 10, 10, 10, 10, 10, 14, 7},
    {15, 17, 16, 29, 16, 16, 16, 16, 17, 15}, {16, 18, 17, 30, 17, 17, 17, 17, 18, 16},
    {10, 26, 14, 14, 10, 26, 14, 14, 26, 10}, {32, 16, 28, 28, 32, 16, 28, 28, 16, 32},
    {15, 17, 29, 12, 15, 17, 29, 12, 17, 15}, {16, 18, 30, 13, 16, 18, 30, 13, 18, 16},
    {17, 22, 25, 19, 17, 22, 25, 19, 3, 17}, {17, 23, 18, 20, 17, 23, 18, 20, 3, 17},
    {17, 23, 19, 21, 17, 24, 19, 21, 3, 17}, {17, 23, 20, 22, 17, 25, 20, 22, 3, 17},
    {18, 3, 21, 23, 18, 3, 21, 23, 3, 17},  {19, 3, 22, 24, 19, 3, 22, 24, 3, 17},
    {20, 3, 23, 25, 20, 3, 23, 25, 3, 17},  {21, 3, 24, 18, 21, 3, 24, 18, 3, 17},
    {14, 27, 26, 26, 14, 27, 26, 26, 27, 14}, {26, 31, 27, 27, 26, 31, 27, 27, 31, 26},
    {15, 16, 28, 28, 15, 15, 15, 15, 16, 32}, {16, 17, 29, 29, 16, 16, 16, 16, 17, 15},
    {17, 18, 30, 30, 17, 17, 17, 17, 18, 16}, {27, 32, 31, 31, 27, 32, 31, 31, 32, 27},
    {0, 0, 0, 0, 31, 15, 31, 15, 15, 31},   {0, 0, 0, 0, 31, 15, 31, 15, 15, 31},
};

bool IsSpeaker(int32_t item) { return item >= COptionScreen::kFirstSpeaker && item <= COptionScreen::kLastSpeaker; }
// The one bit of a speaker's byte that this screen reads and changes. The byte's other bits are
// carried along as they were loaded.
constexpr uint8_t kVoiceBit = 2;
}  // namespace

// The host may be null; the methods here test it before they call through it.
COptionScreen::COptionScreen(ISystemScreenHost* host) : host_(host) {}
COptionScreen::~COptionScreen() = default;

// Clears an armed OK and a drag in progress along with the base state, so that neither carries
// over into a later opening.
void COptionScreen::Reset() {
  CScreenBase::Reset();
  okPressed = 0;
  draggedSlider = kNoItem;
  shownCaption = -1;
}

// --- the tables' geometry ----------------------------------------------------------------

int32_t COptionScreen::SliderValueAt(int32_t item, int x) {
  // Positions left of the track give 0 and positions past its right end give the maximum, so a
  // drag may run outside the slider. The division rounds down: the middle of a track of even
  // length gives 127 for a maximum of 255 and 64 for 128.
  const Slider* s = FindSlider(item);
  if (!s || x < s->left) return 0;
  x = std::min(x, s->left + kTrackLength);
  return (x - s->left) * s->maximum / kTrackLength;
}

// The reverse of SliderValueAt, also rounded down. A value turned into a position and back can
// therefore come out slightly lower, so the stored value is the one to keep, not one worked out
// again from the knob. An item that is not a slider gives 0.
int32_t COptionScreen::KnobX(int32_t item, int32_t value) {
  const Slider* s = FindSlider(item);
  return s ? s->left + value * kTrackLength / s->maximum : 0;
}

// Returns a reference into `working`, so writing to it edits the setting. Any item not named here
// gets the voice volume; callers must make sure first that the item is a slider, or they would
// change that volume by mistake.
int32_t& COptionScreen::SliderValue(int32_t item) {
  switch (item) {
    case kAutoForwardSlider: return working.autoForwardSpeed;
    case kTextSpeedSlider: return working.textSpeed;
    case kMusicSlider: return working.musicVolume;
    case kEffectSlider: return working.effectVolume;
    default: return working.voiceVolume;
  }
}

// --- opening and closing ---------------------------------------------------------------------

bool COptionScreen::Load() {
  CScreenBase::Reset();
  CScreenBase::Load();
  GameSettings* app = Settings();
  const uint8_t caps = app ? app->displayCaps : 0;
  // With bit 1 the mode can be switched both ways. With only bit 2 it can be switched just when
  // the game is in a window at this moment: caps 2 gives 1 in a window and 0 in full screen.
  windowSwitchPossible = (caps & 1) || ((caps & 2) && app && !app->fullScreen) ? 1 : 0;
  effectsDevice = musicDevice = voiceDevice = SoundManagerOf(host_) ? 1 : 0;
  working = Values{};
  if (app) {
    working.fullScreen = app->fullScreen ? 1 : 0;
    // The setting counts the other way round from the slider: a stored 28 puts the slider at 100,
    // and a smaller stored number means faster text. PutTextSpeed turns it back with the same 128.
    working.textSpeed = 128 - app->textSpeed;
    // Only the stored value 1 counts as on; any other value is shown as muted.
    working.effectsMuted = app->effectOn == 1 ? 0 : 1;
    working.effectVolume = app->effectLevel;
    working.musicMuted = app->musicOn == 1 ? 0 : 1;
    working.musicVolume = app->musicLevel;
    working.voiceMuted = app->voiceOn == 1 ? 0 : 1;
    working.voiceVolume = app->voiceLevel;
  }
  const CSystemSaveFile* file = host_ ? host_->SaveFile() : nullptr;
  // A copy is taken, so edits on the screen cannot reach the save file's block before Apply writes
  // them. Without a save file the defaults are shown.
  const SaveSystemBlock block = file ? file->systemBlock : SaveSystemBlock::Defaults();
  working.skipKind = block.skipReadOnly;
  working.switchA = block.switchVar21;
  working.switchB = block.switchVar19;
  working.noQuickConfirm = block.quickNoConfirm;
  // A wait turned into a speed: a stored wait of 1 is the slider's maximum of 25, and slider
  // position 0 stands for a wait of 26. Apply uses the same 26 to turn it back.
  working.autoForwardSpeed = 26 - block.autoForwardWait;
  working.effectSpeed = block.effectSpeed;
  working.speakerVoices = block.speakerVoice;
  // `saved` is the state to compare with and to go back to. It must be taken after every field of
  // `working` is filled, or Apply and Restore would see changes the player never made.
  saved = working;

  // A missing picture is told by the loader; the screen then opens with what it has.
  const bool ok = AttachSystemSurface(kBackdropSlot, slot_kind::kBackdrop) && LoadPicture(kBackgroundSlot, "op_h.qgp") &&
                  LoadPicture(kPartsSlot, "op_p.qgp") && LoadPicture(kCaptionSlot, "set_txt.qgp") &&
                  AttachSystemSurface(kPageSlot, slot_kind::kFirstPage) &&
                  CreateSurface(kComposeSlot, plat::kScreenWidth, plat::kScreenHeight) &&
                  CreateSurface(kCleanSlot, plat::kScreenWidth, plat::kScreenHeight) &&
                  CreateSurface(kStripSlot, kStripWidth, kStripHeight) && LoadHitMask("op_s.QGD");
  // The chain above stops at the first picture or surface that cannot be had; links, default item
  // and looks are set up only when all of them are there.
  if (ok) {
    for (int item = 0; item < kNavRecords; ++item) {
      const uint8_t* l = kNav[item];
      SetNavLinks(item, l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7]);
    }
    SetDefaultItem(kHelp);
    for (int i = 0; i < kLookCount; ++i) {
      const LookCells& c = kLooks[i];
      // One row for each look, in the order normal, hover, pressed, disabled that the look numbers
      // 0 to 3 use everywhere here. The first three are cells of the parts picture, the disabled
      // one a cell of the background.
      const int parts[4][3] = {{kBackgroundSlot, kPartsSlot, c.normal},
                               {kBackgroundSlot, kPartsSlot, c.hover},
                               {kBackgroundSlot, kPartsSlot, c.pressed},
                               {kBackgroundSlot, kBackgroundSlot, c.disabled}};
      // Each record starts empty, so nothing of an earlier opening stays in it.
      looks[static_cast<size_t>(i)] = ScreenButton{};
      SetButtonPartsEach(&looks[static_cast<size_t>(i)], parts);
    }
  }
  draggedSlider = kNoItem;
  returningToTitle = 0;
  okPressed = 0;
  return true;
}

// Brings the engine's variables 21 and 19 in line with the save file's block, reduced to 0 or 1.
// It does not read `working`, so it does not depend on Load having run. With no engine or no save
// file it does nothing and still returns true.
bool COptionScreen::ApplySettings() {
  CScenarioEngine* engine = host_ ? host_->Engine() : nullptr;
  const CSystemSaveFile* file = host_ ? host_->SaveFile() : nullptr;
  if (engine && file) {
    engine->SetVariable(21, file->systemBlock.switchVar21 != 0 ? 1 : 0);
    engine->SetVariable(19, file->systemBlock.switchVar19 != 0 ? 1 : 0);
  }
  return true;
}

void COptionScreen::OnOpening() {
  for (ScreenButton& look : looks) {
    // The look images have to be built before the first DrawItemInto below, which draws from them.
    // If one cannot be built the screen is reset and never reaches the running state.
    if (!BuildButtonImages(kStripSlot, &look)) {
      Reset();
      return;
    }
  }
  // Both copies are taken while the backdrop is still untouched: one to fade back to on closing,
  // one as the ground the panel and items are drawn on.
  Blit(0, kBackdropSlot, 0, 0, plat::kScreenWidth, plat::kScreenHeight, kCleanSlot, 0, 0);
  Blit(0, kBackdropSlot, 0, 0, plat::kScreenWidth, plat::kScreenHeight, kComposeSlot, 0, 0);
  BlitCell(kComposeSlot, 1, kBackgroundSlot, kPanelCell);
  // Items are drawn straight into the compose surface instead of through DrawItemLook, so no
  // caption appears and no sound plays while the screen is being put together.
  for (int32_t item = 0; item < kItemCount; ++item) DrawItemInto(item, 0, kComposeSlot);
  Transition(kComposeSlot, 0, 0, plat::kScreenWidth, plat::kScreenHeight, 0, 0, kFadeMs, 0);
  SetCursorShape(3);
  SetInputEnabled(0);
  idle = 0;
  CScreenBase::OnOpening();
  state = screen_state::kRunning;
}

// Brings the screen back from the busy state that return to title and quit put it in. The mouse
// may have moved in the meantime, so the item under it is looked up anew.
void COptionScreen::OnBusy() {
  const int32_t item = HitTest(&lastMouse);
  if (item == lastItem) {
    DrawItemHover(lastItem, false);
  } else {
    // The new item is drawn first. Its caption is then the one shown, and drawing the old item
    // normal leaves it alone because that item's own caption is no longer up.
    DrawItemHover(item, false);
    DrawItemNormal(lastItem, false);
  }
  hoverItem = item;
  Flush();
  state = screen_state::kRunning;
}

void COptionScreen::OnClosing() {
  idle = 1;
  // After an ordinary close the old picture fades back in and the input and cursor settings from
  // before are put back. On the way to the title none of this happens, so the old game picture
  // does not reappear.
  if (!returningToTitle) {
    Transition(kCleanSlot, 0, 0, plat::kScreenWidth, plat::kScreenHeight, 0, 0, kFadeMs, 0);
    SetInputEnabled(savedInputEnabled);
    SetCursorShape(savedCursor);
  } else {
    // The title scenario starts on the picture the options screen showed.
    Blit(0, kBackdropSlot, 0, 0, plat::kScreenWidth, plat::kScreenHeight, kPageSlot, 0, 0);
  }
  CScreenBase::OnClosing();
}

// --- items -----------------------------------------------------------------------------------

bool COptionScreen::ClassDisabled(int32_t item) const {
  switch (item) {
    case kEffectTest:
    case kEffectSlider: return !effectsDevice || working.effectsMuted;
    case kVoiceTest:
    case kVoiceSlider: return !voiceDevice || working.voiceMuted;
    case kMusicSlider: return !musicDevice || working.musicMuted;
    case kMusicSwitch: return !musicDevice;
    case kEffectsSwitch: return !effectsDevice;
    case kVoiceSwitch: return !voiceDevice;
    default: return IsSpeaker(item) && (!voiceDevice || working.voiceMuted);
  }
}

// Returns the item if it can be chosen now and kNoItem if not. The selected member of a radio
// group cannot be chosen again. StepSlider and OnTabPressed use this to leave out disabled items.
int32_t COptionScreen::FilterItem(int32_t item) {
  if (item < 0 || item >= kItemCount) return kNoItem;  // also 255 for items the screen does not know
  // Once OK is armed no other item reacts, so the values cannot change between pressing OK and the
  // release that applies them.
  if (okPressed && item != kOk) return kNoItem;
  bool enabled = true;
  switch (item) {
    case kFullScreen: enabled = windowSwitchPossible && !working.fullScreen; break;
    case kWindow: enabled = windowSwitchPossible && working.fullScreen; break;
    case kEffectSpeed100: enabled = working.effectSpeed != 100; break;
    case kEffectSpeed50: enabled = working.effectSpeed != 50; break;
    case kEffectSpeed0: enabled = working.effectSpeed != 0; break;
    case kSkipAll: enabled = working.skipKind != 0; break;
    case kSkipRead: enabled = working.skipKind != 1; break;
    case kSwitchBOff: enabled = working.switchB != 0; break;
    case kSwitchBOn: enabled = working.switchB == 0; break;
    // These four items have no look in kItems, although kNav has links for them; OnTabPressed
    // steps past them because they are refused here.
    case 22:
    case 23:
    case 24:
    case 25: enabled = false; break;
    default: enabled = !ClassDisabled(item); break;
  }
  return enabled ? item : kNoItem;
}

// Chooses between the two records of a switch by its current value. For a row such as {30, 31, 22}
// the value on gives record 30 and off gives 31. Items with a single record always get that one.
int COptionScreen::RecordFor(int32_t item) const {
  if (item < 0 || item >= kItemCount) return -1;
  const ItemLook& l = kItems[item];
  bool on = true;
  switch (item) {
    case kSwitchA: on = working.switchA != 0; break;
    case kMusicSwitch: on = !working.musicMuted; break;
    case kEffectsSwitch: on = !working.effectsMuted; break;
    case kVoiceSwitch: on = !working.voiceMuted; break;
    case kNoQuickConfirm: on = working.noQuickConfirm != 0; break;
    default:
      if (IsSpeaker(item)) on = (working.speakerVoices[static_cast<size_t>(item - kFirstSpeaker)] & kVoiceBit) != 0;
      break;
  }
  // Without a second record the first is used whatever the value.
  return on || l.otherRecord < 0 ? l.record : l.otherRecord;
}

// Turns the look asked for into the one to draw: the selected member of a radio group is always
// drawn pressed, a disabled item always disabled. With effect speed 50, asking for hover (1) gives
// 2 for the 50 button and 1 for the 100 button. Items without a record give -1.
int COptionScreen::LookFor(int32_t item, int look) const {
  if (item < 0 || item >= kItemCount || kItems[item].record < 0) return -1;
  bool radio = true, selected = false;
  switch (item) {
    case kFullScreen: selected = working.fullScreen; break;
    case kWindow: selected = !working.fullScreen; break;
    case kEffectSpeed100: selected = working.effectSpeed == 100; break;
    case kEffectSpeed50: selected = working.effectSpeed == 50; break;
    case kEffectSpeed0: selected = working.effectSpeed == 0; break;
    case kSkipAll: selected = working.skipKind == 0; break;
    case kSkipRead: selected = working.skipKind == 1; break;
    case kSwitchBOff: selected = working.switchB == 0; break;
    case kSwitchBOn: selected = working.switchB != 0; break;
    default: radio = false; break;
  }
  if (radio) {
    // Tested before the disabled case, so the current window mode is shown as selected even when
    // it cannot be switched.
    if (selected) return 2;
    if ((item == kFullScreen || item == kWindow) && !windowSwitchPossible) return 3;
    return look;
  }
  return ClassDisabled(item) ? 3 : look;
}

// Draws from back to front: clean background, track, bar up to the knob, then the knob. The value
// comes from `working`, so that has to be set before the call.
void COptionScreen::DrawSlider(int32_t item, int look, int slot) {
  const Slider* s = FindSlider(item);
  SpriteDesc knob;
  if (!s || look < 0 || look > 3 || !GetCellDescMode(&knob, kPartsSlot, kFirstKnobCell + look, 1)) return;
  const int x = KnobX(item, SliderValue(item));
  // The cleaned area is wider than the track by one knob, because at the maximum the knob's left
  // edge stands at the track's end. A narrower area would leave traces of the old knob.
  Blit(0, kBackgroundSlot, s->left, s->top, knob.width + kTrackLength, knob.height, slot, s->left, s->top);
  const ScreenButton& track = looks[static_cast<size_t>(s->track)];
  if (track.parts[look].defined) DrawSprite(slot, track.looks[look]);
  const ScreenButton& bar = looks[static_cast<size_t>(s->bar)];
  if (bar.parts[look].defined) {
    // Works on a copy, since the stored look must keep its full width for the next drawing. The
    // bar ends under the middle of the knob: starting at 360, with a 16 wide knob at 400, it
    // becomes 400 + 8 - 360 = 48 wide.
    SpriteDesc b = bar.looks[look];
    b.width = x + knob.width / 2 - b.destX;
    if (b.width > 0) DrawSprite(slot, b);
  }
  DrawSpriteAt(knob, slot, x, s->top);
}

// Sliders go their own way, since they consist of several sprites placed by value. The result is
// false when nothing was drawn, and DrawItemLook uses that to decide on sound and caption.
bool COptionScreen::DrawItemInto(int32_t item, int look, int slot) {
  const int l = LookFor(item, look);
  if (l < 0) return false;
  if (FindSlider(item)) {
    DrawSlider(item, l, slot);
    return true;
  }
  const int record = RecordFor(item);
  if (record < 0) return false;
  const ScreenButton& button = looks[static_cast<size_t>(record)];
  // A record without a cell for this look draws nothing, and what is already on the surface stays.
  if (!button.parts[l].defined) return false;
  return DrawSprite(slot, button.looks[l]);
}

void COptionScreen::DrawItemLook(int32_t item, int look, bool userAction) {
  if (item < 0 || item >= kItemCount) return;
  const bool drawn = DrawItemInto(item, look, kBackdropSlot);
  const int l = LookFor(item, look);
  // Pointing at the effect speed that is already selected plays no hover sound.
  const bool selectedSpeed = item >= kEffectSpeed100 && item <= kEffectSpeed0 && l == 2;
  if (look == 1 && userAction && drawn && !selectedSpeed)
    PlayCachedSound(1, "TITLE03", true, working.effectVolume);
  const int caption = kItems[item].caption;
  if (caption < 0) return;
  // Uses the look really drawn, not the one asked for: a selected radio button redrawn as normal
  // is still drawn pressed and so shows its caption.
  if (drawn && (l == 1 || l == 2)) {
    BlitCell(kBackdropSlot, 0, kCaptionSlot, caption);
    shownCaption = caption;
  } else if (shownCaption != caption) {
    // A disabled item still explains itself when pointed at. A normal redraw of an item whose
    // caption is not up leaves the caption of another item standing.
    if (look == 1) {
      BlitCell(kBackdropSlot, 0, kCaptionSlot, caption);
      shownCaption = caption;
    }
  } else {
    BlitCell(kBackdropSlot, 0, kBackgroundSlot, kCaptionAreaCell);
    shownCaption = -1;
  }
}

void COptionScreen::DrawItemNormal(int32_t item, bool userAction) { DrawItemLook(item, 0, userAction); }
void COptionScreen::DrawItemHover(int32_t item, bool userAction) { DrawItemLook(item, 1, userAction); }
void COptionScreen::DrawItemPressed(int32_t item, bool userAction) { DrawItemLook(item, 2, userAction); }

// Played at the volume being edited, so a new effect volume can be heard before OK. The two test
// buttons use the edited volumes in the same way.
void COptionScreen::PlayClick() { PlayCachedSound(2, "TITLE01", true, working.effectVolume); }

// Edits go into `working` and mostly wait there for Apply. Mutes and volumes are the exception:
// they also go to the sound side at once so the player hears them, and Restore has to take them
// back.
void COptionScreen::OnItemSelected(int32_t item) {
  // Radio members: the new value, then both members redrawn from it.
  auto pick = [&](auto& field, auto value, std::initializer_list<int32_t> members) {
    PlayClick();
    // The value has to change before the redraw, because LookFor reads it to find the selected
    // member.
    field = value;
    for (int32_t m : members) DrawItemNormal(m, false);
  };
  switch (item) {
    case kHelp:
      PlayClick();
      if (host_) host_->PostCommand(kHelpCommand);
      break;
    case kReturnToTitle: {
      CScreenManager* screens = host_ ? host_->Screens() : nullptr;
      if (!screens) break;
      // The kind is set first because the confirmation screen opens with the kind found in its
      // mode word.
      screens->SetScreenMode(system_screen::kConfirm, confirm_kind::kReturnToTitle);
      // This screen's address travels as the user value and is turned back into a pointer in the
      // callback, so the object must still exist when the answer comes. If the question cannot be
      // opened, the state stays as it is.
      if (screens->OpenConfirmScreen(kReturnQuestion, OptionReturnToTitleCallback, reinterpret_cast<uintptr_t>(this))) {
        state = screen_state::kBusy;
        PlayClick();
      }
      break;
    }
    case kQuit:
      if (host_) host_->PostClose();
      PlayClick();
      state = screen_state::kBusy;
      break;
    // Only arms OK. The values are applied and the screen closed when the button or Enter is
    // released, in OnLButtonUp or OnEnterReleased.
    case kOk: okPressed = 1; break;
    case kBack:
      Restore();
      state = screen_state::kClosing;
      PlayCachedSound(3, "TITLE02", true, working.effectVolume);
      break;
    case kFullScreen: pick(working.fullScreen, uint8_t{1}, {kFullScreen, kWindow}); break;
    case kWindow: pick(working.fullScreen, uint8_t{0}, {kFullScreen, kWindow}); break;
    case kEffectSpeed100: pick(working.effectSpeed, 100, {7, 8, 9}); break;
    case kEffectSpeed50: pick(working.effectSpeed, 50, {7, 8, 9}); break;
    case kEffectSpeed0: pick(working.effectSpeed, 0, {7, 8, 9}); break;
    case kSkipAll: pick(working.skipKind, 0, {kSkipAll, kSkipRead}); break;
    case kSkipRead: pick(working.skipKind, 1, {kSkipAll, kSkipRead}); break;
    case kSwitchBOff: pick(working.switchB, uint8_t{0}, {kSwitchBOff, kSwitchBOn}); break;
    case kSwitchBOn: pick(working.switchB, uint8_t{1}, {kSwitchBOff, kSwitchBOn}); break;
    case kEffectTest: PlayEffectTest(host_, "SETEST", false, working.effectVolume); break;
    case kVoiceTest: PlayVoiceTest(host_, "VTEST", false, working.voiceVolume); break;
    case kSwitchA:
      working.switchA = working.switchA ? 0 : 1;
      // Drawn after the value has changed, so RecordFor already picks the record of the new value.
      DrawItemPressed(item, false);
      PlayClick();
      break;
    case kNoQuickConfirm:
      working.noQuickConfirm = working.noQuickConfirm ? 0 : 1;
      DrawItemPressed(item, false);
      PlayClick();
      break;
    case kMusicSwitch:
      working.musicMuted = working.musicMuted ? 0 : 1;
      SetMusicMuted(host_, working.musicMuted);
      PlayClick();
      DrawItemPressed(item, false);
      // The slider is enabled or greyed by the mute, so it has to be redrawn along with the
      // switch.
      DrawItemNormal(kMusicSlider, false);
      break;
    case kEffectsSwitch:
      working.effectsMuted = working.effectsMuted ? 0 : 1;
      // Set before the click is played, so the click already falls under the new setting.
      SetEffectsMuted(host_, working.effectsMuted);
      PlayClick();
      DrawItemPressed(item, false);
      DrawItemNormal(kEffectSlider, false);
      DrawItemNormal(kEffectTest, false);
      break;
    case kVoiceSwitch:
      working.voiceMuted = working.voiceMuted ? 0 : 1;
      SetVoicesMuted(host_, working.voiceMuted);
      PlayClick();
      DrawItemPressed(item, false);
      // Everything that ClassDisabled ties to the voice mute is redrawn, including the speaker
      // switches 18 to 21.
      for (int32_t i : {kVoiceSlider, kVoiceTest, 18, 19, 20, 21}) DrawItemNormal(i, false);
      break;
    case kAutoForwardSlider:
    case kTextSpeedSlider:
    case kMusicSlider:
    case kEffectSlider:
    case kVoiceSlider:
      PlayClick();
      // The value is not changed here. A mouse press has already set it in OnLButtonDown; this
      // draws the slider pressed and passes a volume on to the sound side.
      MoveSlider(item, SliderValue(item), 2);
      break;
    default:
      if (IsSpeaker(item)) {
        // Flips the voice bit alone and keeps the speaker's other bits.
        working.speakerVoices[static_cast<size_t>(item - kFirstSpeaker)] ^= kVoiceBit;
        DrawItemPressed(item, false);
        PlayClick();
      }
      break;
  }
}

// --- sliders ---------------------------------------------------------------------------------

void COptionScreen::MoveSlider(int32_t item, int32_t value, int look) {
  const Slider* s = FindSlider(item);
  if (!s) return;
  int32_t& v = SliderValue(item);
  // Callers may pass values outside the range: volume 250 plus a step of 8 is 258 and becomes 255,
  // and 3 minus 8 becomes 0.
  v = std::clamp(value, 0, s->maximum);
  DrawSlider(item, look, kBackdropSlot);
  if (item == kMusicSlider) SetMusicVolume(host_, v);
  else if (item == kEffectSlider) SetEffectVolume(host_, v);
  else if (item == kVoiceSlider) SetVoiceVolume(host_, v);
  Flush();
}

// Shared by the arrow, Page Up, Page Down, Home and End handlers. Page Up and Home go towards 0,
// Page Down and End towards the maximum.
void COptionScreen::StepSlider(int vk) {
  const bool arrow = vk == plat::vk::Left || vk == plat::vk::Right;
  int32_t item = focusItem;
  // If nothing has the focus, the paging keys take over the item under the mouse as the focus. The
  // arrow keys do not do so here, as their handlers go on to the base class.
  if (!arrow && item == kNoItem && hoverItem != kNoItem) {
    item = focusItem = hoverItem;
    hoverItem = kNoItem;
  }
  const Slider* s = FindSlider(item);
  // A greyed slider does not move by key.
  if (!s || FilterItem(item) == kNoItem) return;
  const int32_t v = SliderValue(item);
  switch (vk) {
    case plat::vk::Left: MoveSlider(item, v - s->keyStep, 1); break;
    case plat::vk::Right: MoveSlider(item, v + s->keyStep, 1); break;
    case plat::vk::Prior: MoveSlider(item, v - s->pageStep, 1); break;
    case plat::vk::Next: MoveSlider(item, v + s->pageStep, 1); break;
    case plat::vk::Home: MoveSlider(item, 0, 1); break;
    // End, and any other key code passed in, goes to the maximum.
    default: MoveSlider(item, s->maximum, 1); break;
  }
}

// The step comes first, then the base class gets the key. The left and right links of the slider
// rows 26 to 30 in kNav point to the slider itself, so an arrow changes its value without leading
// to another item.
void COptionScreen::OnLeftPressed(int vk, int repeat, unsigned flags) {
  StepSlider(vk);
  CScreenBase::OnLeftPressed(vk, repeat, flags);
}
void COptionScreen::OnRightPressed(int vk, int repeat, unsigned flags) {
  StepSlider(vk);
  CScreenBase::OnRightPressed(vk, repeat, flags);
}
void COptionScreen::OnPageUpPressed(int vk, int, unsigned) { StepSlider(vk); }
void COptionScreen::OnPageDownPressed(int vk, int, unsigned) { StepSlider(vk); }
void COptionScreen::OnHomePressed(int vk, int, unsigned) { StepSlider(vk); }
void COptionScreen::OnEndPressed(int vk, int, unsigned) { StepSlider(vk); }

// --- mouse and keys --------------------------------------------------------------------------

void COptionScreen::OnLButtonDown(unsigned flags, const plat::Point* point) {
  if (InputAccepted() && !rightHeld && !keyLatch && point) {
    const int32_t item = HitTest(point);
    if (FindSlider(item)) {
      // The value jumps to the pressed position before the base class handles the press, so a
      // selection that follows finds the new value. The slider is remembered and follows the mouse
      // until the button is released.
      SliderValue(item) = SliderValueAt(item, point->x);
      DrawSlider(item, 2, kBackdropSlot);
      draggedSlider = item;
    } else {
      draggedSlider = kNoItem;
    }
  }
  CScreenBase::OnLButtonDown(flags, point);
}

void COptionScreen::OnLButtonUp(unsigned flags, const plat::Point* point) {
  // A drag ends with every release, whether or not the release is accepted as input.
  draggedSlider = kNoItem;
  // Completes an armed OK wherever the pointer is by now. The base class is left out, as the
  // screen is already closing.
  if (okPressed && InputAccepted() && !keyLatch) {
    state = screen_state::kClosing;
    PlayClick();
    Apply();
    return;
  }
  CScreenBase::OnLButtonUp(flags, point);
}

// The keyboard's counterpart of OnLButtonUp. It waits while the left button is held, just as that
// one waits while a key is latched.
void COptionScreen::OnEnterReleased(int vk, int repeat, unsigned flags) {
  if (okPressed && InputAccepted() && !leftHeld) {
    state = screen_state::kClosing;
    PlayClick();
    Apply();
    return;
  }
  CScreenBase::OnEnterReleased(vk, repeat, flags);
}

void COptionScreen::OnMouseMove(unsigned flags, const plat::Point* point) {
  if (leftHeld && draggedSlider != kNoItem && point && InputAccepted()) {
    // The slider follows the mouse even off its track, since only x counts and SliderValueAt
    // limits it. The base class does not see these moves, so no other item lights up during a
    // drag.
    MoveSlider(draggedSlider, SliderValueAt(draggedSlider, point->x), 2);
    return;
  }
  // Drops a drag whose button release did not arrive here.
  if (!leftHeld) draggedSlider = kNoItem;
  CScreenBase::OnMouseMove(flags, point);
}

// The right button works as the back button: the edits are undone and the screen closes. It is
// ignored while the left button or a key is in use.
void COptionScreen::OnRButtonDown(unsigned flags, const plat::Point* point) {
  if (!InputAccepted() || leftHeld || keyLatch) return;
  CScreenBase::OnRButtonDown(flags, point);
  DrawItemPressed(kBack, true);
  OnItemSelected(kBack);
  lastItem = kBack;
  Flush();
}

void COptionScreen::OnEscPressed(int vk, int repeat, unsigned flags) {
  // Has to be set before the base class handles the key, so that it finds back as the item for
  // Escape.
  keyItem = kBack;
  CScreenBase::OnEscPressed(vk, repeat, flags);
}

void COptionScreen::OnTabPressed(int, int, unsigned) {
  plat::IEvents* events = plat::Sys().events;
  const bool shift = events && events->IsPhysicallyDown(plat::vk::Shift);
  if (focusItem != kNoItem) DrawItemNormal(focusItem, false);
  // The item under the mouse becomes the starting point, so Tab goes on from where the player is
  // pointing.
  if (hoverItem != kNoItem) {
    DrawItemNormal(hoverItem, false);
    focusItem = hoverItem;
    hoverItem = kNoItem;
  }
  const int32_t oldFocus = focusItem;
  int32_t target = defaultItem;
  // Columns 8 and 9 of kNav are Tab and Shift+Tab. Without a valid focus the default item is the
  // target.
  if (focusItem >= 0 && focusItem < kNavRecords) target = kNav[focusItem][shift ? 9 : 8];
  // Steps over items that cannot be chosen by following the alternate down link, or up with Shift.
  // With voices muted, Tab from item 17 leads to 18, which is disabled, then to 22, which is
  // refused, then to 3. The walk also ends when it is back at the start, and the limit of 64 stops
  // it if the links form a loop without the start in it.
  for (int tries = 0; tries < 64 && FilterItem(target) == kNoItem; ++tries) {
    if (target < 0 || target >= kNavRecords) break;
    target = kNav[target][shift ? 4 : 5];
    if (target == oldFocus) break;
  }
  // The hover sound plays only if Tab really led to another item.
  DrawItemHover(FilterItem(target), target != oldFocus);
  Flush();
  focusItem = target;
  hoverItem = kNoItem;
}

// --- apply and restore -------------------------------------------------------------------------

void COptionScreen::PutTextSpeed(GameSettings& app, int32_t value) {
  // Message text then runs at (128 - value) / 4 ms a character.
  app.textSpeed = static_cast<uint8_t>(128 - value);
  CScenarioEngine* engine = host_ ? host_->Engine() : nullptr;
  CStage* stage = host_ ? host_->Stage() : nullptr;
  // A running stage is told the new speed only while text delay is on; the setting itself is
  // stored in any case. Slider value 100 is stored as 28 and gives 7 ms a character.
  if (engine && engine->IsTextDelayOn() && stage) stage->SetTextSpeed(0, app.textSpeed / 4);
}

// Apply passes `working` and Restore passes `saved`, but the comparison is between those two
// members both times. Restore must therefore call this before it copies the saved mutes back, or a
// changed mute would look unchanged and stay in force.
void COptionScreen::PutSound(GameSettings& app, const Values& v) {
  // The effect and voice mutes are set only when the player changed them; the music mute and
  // the three volumes every time.
  if (working.effectsMuted != saved.effectsMuted) {
    SetEffectsMuted(host_, v.effectsMuted);
    app.effectOn = v.effectsMuted ? 0 : 1;
  }
  SetEffectVolume(host_, v.effectVolume);
  app.effectLevel = static_cast<uint8_t>(v.effectVolume);
  SetMusicMuted(host_, v.musicMuted);
  app.musicOn = v.musicMuted ? 0 : 1;
  SetMusicVolume(host_, v.musicVolume);
  app.musicLevel = static_cast<uint8_t>(v.musicVolume);
  if (working.voiceMuted != saved.voiceMuted) {
    SetVoicesMuted(host_, v.voiceMuted);
    app.voiceOn = v.voiceMuted ? 0 : 1;
  }
  SetVoiceVolume(host_, v.voiceVolume);
  app.voiceLevel = static_cast<uint8_t>(v.voiceVolume);
}

void COptionScreen::Apply() {
  GameSettings* app = Settings();
  // Without the program's settings nothing is applied, not even the part that belongs to the save
  // file.
  if (!app) return;
  CScenarioEngine* engine = host_ ? host_->Engine() : nullptr;
  // Compared with the mode in force now, not with `saved`, so no switch is asked for when the
  // window is already in the wanted mode.
  if (working.fullScreen != (app->fullScreen ? 1 : 0) && host_) host_->SetFullScreen(working.fullScreen, false);
  if (working.textSpeed != saved.textSpeed) PutTextSpeed(*app, working.textSpeed);
  PutSound(*app, working);

  CSystemSaveFile* file = host_ ? host_->SaveFile() : nullptr;
  if (!file) return;
  // From here on only values the player changed are written, apart from the speaker voices at the
  // end. Those that a running story uses go to the engine's variables too, so they count without a
  // reload.
  SaveSystemBlock& block = file->systemBlock;
  if (working.switchA != saved.switchA) {
    block.switchVar21 = working.switchA;
    if (engine) engine->SetVariable(21, working.switchA);
  }
  if (working.switchB != saved.switchB) {
    block.switchVar19 = working.switchB;
    if (engine) engine->SetVariable(19, working.switchB);
  }
  if (working.noQuickConfirm != saved.noQuickConfirm) block.quickNoConfirm = working.noQuickConfirm;
  // The old kind decides which skip to stop, so this compares with `saved`. An engine can only
  // have come from the host, so the commands below need no test of their own for it.
  if (working.skipKind != saved.skipKind) {
    block.skipReadOnly = static_cast<uint8_t>(working.skipKind);
    // Each command toggles its skip mode, so the running skip of the old kind stops.
    if (engine && saved.skipKind == 0 && engine->IsMessageSkip(0))
      host_->PostCommand(kMessageSkipCommand);
    else if (engine && saved.skipKind == 1 && (engine->GetSkipFlags() & kReadSkipBit))
      host_->PostCommand(kReadSkipCommand);
  }
  if (working.autoForwardSpeed != saved.autoForwardSpeed)
    block.autoForwardWait = static_cast<uint8_t>(26 - working.autoForwardSpeed);
  if (working.effectSpeed != saved.effectSpeed) {
    block.effectSpeed = static_cast<uint8_t>(working.effectSpeed);
    if (engine) engine->SetVariable(22, working.effectSpeed);
  }
  // Copied without a comparison. The four entries belong to the speaker switches 18 to 21.
  std::copy_n(working.speakerVoices.begin(), 4, block.speakerVoice.begin());
}

// Takes back what can have left `working` before OK. Skip kind, the switches, auto-forward, effect
// speed and speaker voices are written only by Apply, so there is nothing to undo for them.
void COptionScreen::Restore() {
  GameSettings* app = Settings();
  if (!app) return;
  if (working.fullScreen != saved.fullScreen) {
    if (host_) host_->SetFullScreen(saved.fullScreen, false);
    working.fullScreen = saved.fullScreen;
  }
  if (working.textSpeed != saved.textSpeed) {
    PutTextSpeed(*app, saved.textSpeed);
    working.textSpeed = saved.textSpeed;
  }
  // Has to come before the copies below, as PutSound finds a changed mute by comparing `working`
  // with `saved`.
  PutSound(*app, saved);
  working.effectsMuted = saved.effectsMuted;
  working.effectVolume = saved.effectVolume;
  working.musicMuted = saved.musicMuted;
  working.musicVolume = saved.musicVolume;
  working.voiceMuted = saved.voiceMuted;
  working.voiceVolume = saved.voiceVolume;
}

int32_t COptionScreen::OptionReturnToTitleCallback(int32_t result, uintptr_t screen) {
  // The value is the screen's own address, handed over when the question was opened.
  auto* self = reinterpret_cast<COptionScreen*>(screen);
  if (self && result) {
    // The edits are dropped before the title is started, so it begins with the old sound settings.
    self->Restore();
    if (self->host_) self->host_->ReturnToTitle();
    // Makes OnClosing hand the current picture on instead of fading back to the old one.
    self->returningToTitle = 1;
    self->state = screen_state::kClosing;
  }
  return 1;
}
