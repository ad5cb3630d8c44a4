// The message-history screen: paging through the history ring by buttons, scrollbar, wheel and
// keys, voice replay of a page, and the game's looping effects held silent while it is open.
#include "sysscreen/BacklogScreen.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "core/GameSettings.h"
#include "resource/Surface.h"
#include "screen/BackLogWindow.h"
#include "screen/ScreenSounds.h"
#include "stage/Stage.h"
#include "sysscreen/SystemScreenHost.h"

namespace {
// Slot 0 is the live screen. Slot 3 holds the picture composed for the opening, slot 4 the panel
// without any text, and slot 6 the game picture as it was before the panel covered it.
constexpr int kScreenSlot = 0;
constexpr int kBackgroundSlot = 1;
constexpr int kPartsSlot = 2;
constexpr int kComposeSlot = 3;
constexpr int kCleanPanelSlot = 4;
constexpr int kStripSlot = 5;
constexpr int kCleanGameSlot = 6;
constexpr int kPanelCell = 1;
constexpr int kFadeMs = 200;
// Row r has its text at 16 + 92 * r and its voice button at 20 + 92 * r, so row 2 uses 200 and
// 204. The button's patch spans x 40 to 104, so redrawing it leaves the text at 110 untouched.
constexpr int kTextX = 110, kRowTop = 16, kRowStep = 92;
constexpr int kVoiceX = 40, kVoiceTop = 20, kVoiceWidth = 64, kVoiceHeight = 72;
constexpr int kThumbX = 608;
constexpr int W = plat::kScreenWidth;
constexpr int H = plat::kScreenHeight;
}  // namespace

CBacklogScreen::CBacklogScreen(ISystemScreenHost* host) : host_(host) {}
CBacklogScreen::~CBacklogScreen() = default;

// Inverts ThumbY with the pointer held 24 pixels below the thumb's top edge. With 11 pages and y
// 218, v is 168 and the result is 10 * 168 / 336 = 5, whose thumb is drawn at 194. Heights of 50
// or less give page 0.
int32_t CBacklogScreen::TopFromPointer(int32_t pages, int32_t y) {
  const int32_t v = std::max(0, std::min(y, 388) - 50);
  return (pages - 1) * v / 336;
}

bool CBacklogScreen::Load() {
  CStage* stage = host_ ? host_->Stage() : nullptr;
  // The history is laid out again before its pages are counted, because count stays fixed while
  // the screen is open and bounds every later page number.
  if (stage) stage->RelayoutHistory();
  top = 0;
  count = stage ? stage->GetHistoryPageCount() : 0;
  dragging = 0;
  buttons[0] = ScreenButton{};
  buttons[1] = ScreenButton{};
  CScreenBase::Load();
  bool ok = AttachSystemSurface(kScreenSlot, slot_kind::kBackdrop) && LoadPicture(kBackgroundSlot, "blog_b.qgp") &&
            LoadPicture(kPartsSlot, "blog_p.qgp") && CreateSurface(kComposeSlot, W, H) &&
            CreateSurface(kCleanPanelSlot, W, H) && CreateSurface(kCleanGameSlot, W, H);
  SpriteDesc panel;
  // The strip surface takes its size from the panel cell, so the background picture must already
  // be loaded. The && chain stops at the first step that fails.
  ok = ok && GetCellDesc(&panel, kBackgroundSlot, kPanelCell) && CreateSurface(kStripSlot, panel.width, panel.height) &&
       LoadHitMask("bl_s.QGD");
  SetButtonParts(&buttons[0], kComposeSlot, kPartsSlot, 4, 5, 6, -1);
  SetButtonParts(&buttons[1], kComposeSlot, kPartsSlot, 7, 8, 9, -1);
  if (!ok) {
    // Nothing of a half-made screen stays active: the next opening starts afresh.
    Reset();
    return false;
  }
  // Reached only after a complete load, so a failed opening leaves the looping effects sounding.
  // OnClosing starts them again.
  if (CSoundManager* sound = SoundManagerOf(host_))
    for (int channel = 0; channel < SoundChannel::kEffectCount; ++channel) sound->StopLooping(channel);
  return true;
}

// Builds the first view off screen and fades to it. The order matters: the game picture is saved
// first, and the empty panel is copied to its own slot before DrawPage puts text on it. That clean
// copy is what later erases old pages, voice buttons and the thumb.
void CBacklogScreen::OnOpening() {
  Blit(0, kScreenSlot, 0, 0, W, H, kCleanGameSlot, 0, 0);
  Blit(0, kScreenSlot, 0, 0, W, H, kComposeSlot, 0, 0);
  BlitCell(kComposeSlot, 1, kBackgroundSlot, kPanelCell);
  for (ScreenButton& button : buttons) BuildButtonImages(kStripSlot, &button);
  SpriteDesc panel;
  GetCellDesc(&panel, kBackgroundSlot, kPanelCell);
  Blit(0, kComposeSlot, panel.destX, panel.destY, panel.width, panel.height, kCleanPanelSlot, panel.destX,
       panel.destY);
  SetSpriteDesc(&panelLook, 0, kCleanPanelSlot, panel.destX, panel.destY, panel.width, panel.height, panel.destX,
                panel.destY);
  for (int row = 0; row < kRows; ++row) {
    const int y = kVoiceTop + kRowStep * row;
    SetSpriteDesc(&voiceBackgrounds[row], 0, kCleanPanelSlot, kVoiceX, y, kVoiceWidth, kVoiceHeight, kVoiceX, y);
  }
  // Opens on the newest page, which then stands alone in the first row; an empty history gives 0.
  top = std::max(count - 1, 0);
  DrawPage(kComposeSlot, 1, 0, 0);
  SetCursorShape(3);
  SetInputEnabled(0);
  idle = 0;
  Transition(kComposeSlot, 0, 0, W, H, 0, 0, kFadeMs, 0);
  CScreenBase::OnOpening();
  state = screen_state::kRunning;
}

void CBacklogScreen::OnClosing() {
  idle = 1;
  SetInputEnabled(savedInputEnabled);
  SetCursorShape(savedCursor);
  CSoundManager* sound = SoundManagerOf(host_);
  if (sound) sound->StopChannel(SoundChannel::kScreenVoice, false);
  Transition(kCleanGameSlot, 0, 0, W, H, 0, 0, kFadeMs, 0);
  // Replays just the channels still marked as looping but not sounding, so an effect that is
  // already playing is not started a second time.
  if (sound && host_->Engine())
    for (int channel = 0; channel < SoundChannel::kEffectCount; ++channel)
      if (sound->IsLooping(channel) && !sound->IsChannelPlaying(channel)) sound->ReplayIfLooping(channel);
  CScreenBase::OnClosing();
}

// Takes an absolute page number, not a row, so callers pass top + row. A page passes only if
// voices are available in the settings and its stored voice name is not empty.
bool CBacklogScreen::LineHasVoice(int32_t page) {
  CStage* stage = host_ ? host_->Stage() : nullptr;
  GameSettings* app = Settings();
  if (page < 0 || page >= count || !stage || !SoundManagerOf(host_) || !app || !app->voiceAvailable) return false;
  char name[32] = {};
  return stage->GetHistoryVoiceName(page, name, sizeof name) && name[0] != '\0';
}

// Rows without a replayable voice are turned into no item. With a single page the scroll items
// still pass here, but DrawLook and OnItemSelected ignore them below two pages.
int32_t CBacklogScreen::FilterItem(int32_t item) {
  if (item >= 0 && item < kRows) return LineHasVoice(top + item) ? item : kNoItem;
  if (item >= kScrollUp && item <= kScrollDown) return count >= 1 ? item : kNoItem;
  return kNoItem;
}

void CBacklogScreen::DrawVoiceButton(int slot, int row, int look) {
  CStage* stage = host_ ? host_->Stage() : nullptr;
  BackLogEntry entry;
  if (!stage || !stage->GetHistoryEntry(top + row, &entry)) return;
  // The low three bits choose one of eight button styles with three looks apiece, starting at cell
  // 10. Speaker value 10 gives style 2, and its hover look is cell 10 + 6 + 1 = 17.
  const int style = entry.voiceSpeaker & 7;
  SpriteDesc cell;
  if (GetCellDescMode(&cell, kPartsSlot, 10 + 3 * style + look, 1))
    DrawSpriteAt(cell, slot, kVoiceX, kVoiceTop + kRowStep * row);
}

void CBacklogScreen::DrawPage(int slot, int thumbCell, int upLook, int downLook) {
  // Near the end fewer than five rows remain: with 7 pages and top 5, two are drawn. The outer max
  // keeps an empty history at zero rows.
  const int rows = std::max(0, std::min({kRows, count, count - top}));
  // The clean panel goes down first and wipes the previous page's text, buttons and thumb.
  DrawSprite(slot, panelLook);
  for (int row = 0; row < rows; ++row) {
    const int32_t page = top + row;
    DrawHistoryText(page, kTextX, kRowTop + kRowStep * row, slot, 16, 0xFFFFFF, 0x1840, 0, 2);
    if (LineHasVoice(page)) {
      DrawSprite(slot, voiceBackgrounds[row]);
      DrawVoiceButton(slot, row, 0);
    }
  }
  // Two pages are the minimum here because ThumbY divides by count - 1.
  if (count >= 2) {
    DrawSprite(slot, buttons[0].looks[upLook]);
    DrawSprite(slot, buttons[1].looks[downLook]);
    SpriteDesc thumb;
    if (GetCellDescMode(&thumb, kPartsSlot, thumbCell, 1)) DrawSpriteAt(thumb, slot, kThumbX, ThumbY(top, count));
  }
}

void CBacklogScreen::ShowPage(int32_t newTop) {
  top = newTop;
  DrawPage(kScreenSlot, 1, 0, 0);
  Flush();
}

void CBacklogScreen::CloseWithCancelSound() {
  PlaySystemSound(screenHost_, "TITLE02", true, -1);
  state = screen_state::kClosing;
}

// Replays a row's voice or moves by one page, and leaves the screen open. The page is redrawn with
// the used scroll button still pressed; flushing and the return to the normal look are left to the
// caller, as in ScrollStep.
void CBacklogScreen::OnItemSelected(int32_t item) {
  if (item >= 0 && item < kRows) {
    CStage* stage = host_ ? host_->Stage() : nullptr;
    char name[32] = {};
    if (stage && top + item < count && stage->GetHistoryVoiceName(top + item, name, sizeof name) && name[0])
      PlayVoiceFile(screenHost_, name, false, -1);
  } else if (item == kScrollUp && count > 1) {
    top = std::max(top - 1, 0);
    DrawPage(kScreenSlot, 1, 2, 0);
  } else if (item == kScrollDown && count >= 2) {
    top = std::min(top + 1, count - 1);
    DrawPage(kScreenSlot, 1, 0, 2);
  }
}

void CBacklogScreen::OnLButtonDown(unsigned flags, const plat::Point* point) {
  // A press on the scrollbar jumps to that height at once and starts a drag; a press anywhere else
  // ends one. The base handler sees the press in both cases.
  if (InputAccepted() && !rightHeld && !keyLatch && point && HitTest(point) == kScrollbar) {
    top = TopFromPointer(count, point->y);
    DrawPage(kScreenSlot, 3, 0, 0);
    dragging = 1;
  } else {
    dragging = 0;
  }
  CScreenBase::OnLButtonDown(flags, point);
  Flush();
}

void CBacklogScreen::OnRButtonDown(unsigned flags, const plat::Point* point) {
  if (!InputAccepted() || leftHeld || keyLatch) return;
  CScreenBase::OnRButtonDown(flags, point);
  CloseWithCancelSound();
  Flush();
}

void CBacklogScreen::OnMouseMove(unsigned flags, const plat::Point* point) {
  // Only the height counts during a drag, so the pointer may leave the bar sideways. The base
  // handler is skipped, which keeps hover looks from changing until the button is released.
  if (dragging && point && host_ && host_->LeftLatch()) {
    top = TopFromPointer(count, point->y);
    DrawPage(kScreenSlot, 3, 0, 0);
    Flush();
    return;
  }
  dragging = 0;
  CScreenBase::OnMouseMove(flags, point);
}

// Three flushes make the press, the scrolled page and the release appear one after another. Only
// the press passes userAction as true, so the step makes one sound.
void CBacklogScreen::ScrollStep(int32_t item) {
  DrawItemPressed(item, true);
  Flush();
  OnItemSelected(item);
  Flush();
  DrawItemNormal(item, false);
  Flush();
}

void CBacklogScreen::OnMouseWheel(unsigned, int delta, const plat::Point* point) {
  if (!InputAccepted() || leftHeld || rightHeld || middleHeld || keyLatch || delta == 0) return;
  // Scrolling up stops at the oldest page, while scrolling down on the last page, or with no
  // history, closes the screen.
  if (delta > 0) {
    if (top > 0) ScrollStep(kScrollUp);
  } else if (count == 0 || top >= count - 1) {
    CloseWithCancelSound();
  } else {
    ScrollStep(kScrollDown);
  }
  // The rows under a resting pointer may have gained or lost a voice button, and DrawPage drew
  // them all in the normal look. The item is therefore looked up and highlighted again, silently
  // since the pointer did not move.
  const int32_t item = HitTest(point);
  if (item != hoverItem) DropLook(hoverItem);
  hoverItem = item;
  DrawItemHover(item, false);
  Flush();
}

void CBacklogScreen::OnEscPressed(int, int, unsigned) { CloseWithCancelSound(); }

void CBacklogScreen::OnUpPressed(int, int, unsigned) {
  if (top > 0) ScrollStep(kScrollUp);
}

void CBacklogScreen::OnDownPressed(int, int, unsigned) {
  if (top < count - 1) ScrollStep(kScrollDown);
  else CloseWithCancelSound();
}

void CBacklogScreen::OnPageUpPressed(int, int, unsigned) { ShowPage(std::max(top - kRows, 0)); }

void CBacklogScreen::OnPageDownPressed(int, int, unsigned) {
  // Moves five pages but stops at the last: of 12 pages, top 3 goes to 8 and then to 11. Another
  // press there closes the screen.
  if (top >= count - 1) CloseWithCancelSound();
  else ShowPage(std::min(top + kRows, count - 1));
}

void CBacklogScreen::OnHomeReleased(int, int, unsigned) { ShowPage(0); }
void CBacklogScreen::OnEndReleased(int, int, unsigned) { ShowPage(std::max(count - 1, 0)); }

// Common drawing for looks 0 normal, 1 hover and 2 pressed. Items that cannot be used return
// early, so they also skip the hover sound at the end.
void CBacklogScreen::DrawLook(int32_t item, int look, bool userAction) {
  if (item >= 0 && item < kRows) {
    if (!LineHasVoice(top + item)) return;
    DrawSprite(kScreenSlot, voiceBackgrounds[item]);
    DrawVoiceButton(kScreenSlot, item, look);
  } else if (item == kScrollUp || item == kScrollDown) {
    if (count < 2) return;
    DrawSprite(kScreenSlot, buttons[item == kScrollUp ? 0 : 1].looks[look]);
    if (look == 2 && userAction) PlaySystemSound(screenHost_, "TITLE01", true, -1);
  } else if (item == kScrollbar) {
    if (count < 2) return;
    SpriteDesc thumb;
    if (!GetCellDescMode(&thumb, kPartsSlot, 1 + look, 1)) return;
    const int y = ThumbY(top, count);
    // The clean panel is restored under the thumb first, so that the new look does not blend over
    // the old one.
    Blit(0, kCleanPanelSlot, kThumbX, y, thumb.width, thumb.height, kScreenSlot, kThumbX, y);
    DrawSpriteAt(thumb, kScreenSlot, kThumbX, y);
  } else {
    return;
  }
  if (look == 1 && userAction) PlaySystemSound(screenHost_, "TITLE03", true, -1);
}

void CBacklogScreen::DrawItemNormal(int32_t item, bool userAction) { DrawLook(item, 0, userAction); }
void CBacklogScreen::DrawItemHover(int32_t item, bool userAction) { DrawLook(item, 1, userAction); }
void CBacklogScreen::DrawItemPressed(int32_t item, bool userAction) { DrawLook(item, 2, userAction); }
