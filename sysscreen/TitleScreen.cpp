// The title screen: its reveal on the clock (cut short by Ctrl, Shift, a click or Return), the
// five buttons, quick load by F4 and the result written to the scenario's variable.
#include "sysscreen/TitleScreen.h"

#include "core/GameSettings.h"
#include "core/KeyState.h"
#include "platform/Platform.h"
#include "save/QuickSaveLoad.h"
#include "savefile/OptionBytes.h"
#include "savefile/SystemSaveFile.h"
#include "scenario/ScenarioEngine.h"
#include "screen/ScreenSounds.h"
#include "sysscreen/ScreenManager.h"
#include "sysscreen/SystemScreenHost.h"

namespace {
constexpr int kBackdropSlot = 0;
constexpr int kBackgroundSlot = 1;
constexpr int kPartsSlot = 2;
constexpr int kPageSlot = 7;
constexpr int kCopySlot = 8;  // a copy of the title picture that every drawn look also goes to
constexpr int kStripSlot = 9;
constexpr int kRevealPartsSlot = 6;
constexpr int kLastRevealSlot = 5;
constexpr int W = plat::kScreenWidth;
constexpr int H = plat::kScreenHeight;
// Normal, hover and pressed cells of "tit_p.qgp" for the five buttons.
constexpr int kCells[CTitleScreen::kButtonCount][3] = {{1, 6, 11}, {2, 7, 12}, {3, 8, 13}, {4, 9, 14}, {5, 10, 15}};

uint32_t ClockNow() {
  plat::IClock* clock = plat::Sys().clock;
  return clock ? clock->Now() : 0;
}

// A step of the reveal: `draw` (remaining ms, duration) for `duration` ms of the clock, cut short
// when the player hurries.
template <typename Draw>
void TimedStep(uint32_t duration, Draw draw) {
  plat::IClock* clock = plat::Sys().clock;
  const uint32_t start = ClockNow();
  for (;;) {
    const uint32_t elapsed = ClockNow() - start;
    if (elapsed >= duration) break;
    draw(duration - elapsed, duration);
    if (g_keyState && g_keyState->IsAdvanceHeld()) break;
    if (clock) clock->Relax();
  }
}
}  // namespace

CTitleScreen::CTitleScreen(ISystemScreenHost* host) : host_(host) { modeWord = kFullReveal; }
CTitleScreen::~CTitleScreen() = default;

bool CTitleScreen::Open(int variable) {
  CScreenBase::Load();
  if (!AttachSystemSurface(kBackdropSlot, slot_kind::kBackdrop) || !LoadHitMask("tit_s.QGD")) {
    Reset();
    return false;
  }
  for (int item = 0; item < kButtonCount; ++item) {
    const int previous = (item + kButtonCount - 1) % kButtonCount, next = (item + 1) % kButtonCount;
    SetNavLinks(item, previous, next, previous, next, previous, next, previous, next);
    buttons[item] = ScreenButton{};
    const int parts[4][3] = {{kBackgroundSlot, kPartsSlot, kCells[item][0]},
                             {kBackgroundSlot, kPartsSlot, kCells[item][1]},
                             {kBackgroundSlot, kPartsSlot, kCells[item][2]},
                             {-1, -1, -1}};
    SetButtonPartsEach(&buttons[item], parts);
  }
  SetDefaultItem(0);
  resultVariable = variable;
  return true;
}

void CTitleScreen::FadeIn(int slot, int duration) {
  Transition(slot, 0, 0, W, H, 0, 0, duration, 0);
  // The stage fades nothing while its display is off (before the story has shown a page): the
  // picture is put in place all the same.
  Blit(0, slot, 0, 0, W, H, kBackdropSlot, 0, 0);
  Flush();
}

bool CTitleScreen::Reveal() {
  static const char* const kPictures[] = {"tit_h0.qgp", "tit_h1.qgp", "tit_h2.qgp", "tit_h3.qgp", "tit_h4.qgp"};
  for (int i = 0; i < 5; ++i)
    if (!LoadPicture(1 + i, kPictures[i])) return false;
  if (!LoadPicture(kRevealPartsSlot, "tit_p.qgp")) return false;
  // The last picture carries the buttons in their normal look.
  for (const auto& cells : kCells) {
    SpriteDesc c;
    if (GetCellDesc(&c, kRevealPartsSlot, cells[0]))
      Blit(0, kRevealPartsSlot, c.srcX, c.srcY, c.width, c.height, kLastRevealSlot, c.destX, c.destY);
  }
  Blit(0, 1, 0, 0, W, H, kBackdropSlot, 0, 0);
  Flush();
  const int speed = EffectSpeedOption(host_ ? host_->SaveFile() : nullptr);
  // The second picture closes in from the top and bottom edges to the middle line.
  TimedStep(StepTime(speed, 700), [&](uint32_t remaining, uint32_t duration) {
    const int r = static_cast<int>(remaining * 240 / duration);
    Blit(0, 2, 0, 0, W, 240 - r, kBackdropSlot, 0, 0);
    Blit(0, 2, 0, 240 + r, W, 240 - r, kBackdropSlot, 0, 240 + r);
    Flush();
  });
  Blit(0, 2, 0, 0, W, H, kBackdropSlot, 0, 0);
  Flush();
  // The third rises from the bottom edge.
  TimedStep(StepTime(speed, 600), [&](uint32_t remaining, uint32_t duration) {
    const int y = static_cast<int>(remaining * 480 / duration);
    Blit(0, 3, 0, y, W, H - y, kBackdropSlot, 0, y);
    Flush();
  });
  Blit(0, 3, 0, 0, W, H, kBackdropSlot, 0, 0);
  Flush();
  FadeIn(4, static_cast<int>(StepTime(speed, 500)));
  FadeIn(kLastRevealSlot, static_cast<int>(StepTime(speed, 400)));
  return true;
}

void CTitleScreen::OnOpening() {
  if (modeWord == kFullReveal) {
    Reveal();
  } else if (LoadPicture(kBackgroundSlot, "tit_h4.qgp")) {
    FadeIn(kBackgroundSlot, 400);
  }
  const bool ok = LoadPicture(kBackgroundSlot, "tit_h0.qgp") && LoadPicture(kPartsSlot, "tit_p.qgp") &&
                  LoadPicture(kCopySlot, "tit_h0.qgp") && AttachSystemSurface(kPageSlot, slot_kind::kFirstPage) &&
                  CreateSurface(kStripSlot, 784, 480);
  bool built = ok;
  for (ScreenButton& button : buttons) built = built && BuildButtonImages(kStripSlot, &button);
  if (!built) {
    Reset();
    return;
  }
  SetCursorShape(3);
  SetInputEnabled(0);
  idle = 0;
  CScreenBase::OnOpening();
  state = screen_state::kRunning;
}

void CTitleScreen::OnBusy() {
  CScreenManager* manager = host_ ? host_->Screens() : nullptr;
  if (manager && (manager->WasGameLoaded() || manager->IsReturningToTitle())) {
    state = screen_state::kClosing;
    return;
  }
  state = screen_state::kRunning;
  const int32_t item = HitTest(&lastMouse);
  if (item != lastItem) DrawItemNormal(lastItem, false);
  DrawItemHover(item, false);
  hoverItem = item;
  keyItem = kNoItem;
  Flush();
}

void CTitleScreen::OnClosing() {
  idle = 1;
  Blit(0, kBackdropSlot, 0, 0, W, H, kPageSlot, 0, 0);
  if (CScenarioEngine* engine = host_ ? host_->Engine() : nullptr) engine->SetVariable(resultVariable, result);
  // Input stays off and the cursor as it is: the scenario that goes on sets them.
  CScreenBase::OnClosing();
}

void CTitleScreen::OnF4Released(int, int, unsigned) {
  if (!host_ || !host_->HasQuickSave()) return;
  CScreenManager* screens = host_->Screens();
  if (screens && screens->IsScreenOpen(system_screen::kConfirm)) return;
  PlaySystemSound(screenHost_, "TITLE01", true, -1);
  const CSystemSaveFile* file = host_->SaveFile();
  if (file && file->systemBlock.quickNoConfirm) {
    host_->QuickLoad();
    state = screen_state::kClosing;
    host_->SetQuickSaveAllowed(0);
    host_->SetQuickLoadAllowed(0);
    return;
  }
  if (!screens) return;
  screens->SetScreenMode(system_screen::kConfirm, confirm_kind::kQuickLoad);
  screens->OpenConfirmScreen("----", QuickLoadConfirmCallback, reinterpret_cast<uintptr_t>(host_->QuickSaves()));
}

void CTitleScreen::OnItemSelected(int32_t item) {
  if (item < 0 || item >= kButtonCount) return;
  PlaySystemSound(screenHost_, "TITLE01", true, -1);
  switch (item) {
    case 0:
    case 2:
      result = item;
      state = screen_state::kClosing;
      break;
    case 1:
      if (CScreenManager* screens = host_ ? host_->Screens() : nullptr) screens->OpenLoadScreen();
      state = screen_state::kBusy;
      break;
    case 3:
      if (CScreenManager* screens = host_ ? host_->Screens() : nullptr) screens->OpenOptionScreen();
      state = screen_state::kBusy;
      break;
    default:
      if (host_) host_->PostClose();
      state = screen_state::kBusy;
      break;
  }
}

void CTitleScreen::DrawButton(int32_t item, int look, bool userAction) {
  if (state != screen_state::kRunning || item < 0 || item >= kButtonCount) return;
  if (!buttons[item].parts[look].defined) return;
  DrawSprite(kBackdropSlot, buttons[item].looks[look]);
  DrawSprite(kCopySlot, buttons[item].looks[look]);
  if (look == 1 && userAction) PlayCachedSound(1, "TITLE03", true, -1);
}

void CTitleScreen::DrawItemNormal(int32_t item, bool userAction) { DrawButton(item, 0, userAction); }
void CTitleScreen::DrawItemHover(int32_t item, bool userAction) { DrawButton(item, 1, userAction); }
void CTitleScreen::DrawItemPressed(int32_t item, bool userAction) { DrawButton(item, 2, userAction); }
