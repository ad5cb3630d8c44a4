// The message window's button panel: menu, skip and auto-forward buttons and the wait icon.
#include "screen/ButtonPanel.h"

#include "core/GameSettings.h"
#include "core/WaitState.h"
#include "platform/Platform.h"
#include "resource/Surface.h"
#include "savefile/OptionBytes.h"
#include "screen/ScreenHost.h"
#include "screen/ScreenSounds.h"
#include "screen/TextHost.h"

namespace {
// Shows the story's skip and auto-forward modes on the buttons and turns clicks into window
// commands. Load fills the slots and the sprite table, OnOpening draws the first looks from it,
// and OnRunning then polls the story, redrawing a button when its mode differs from skipLookOn or
// autoLookOn. Selecting skip or auto just sends a command; the look follows once OnRunning sees
// the mode change. DrawButton reads the two flags as well, so they have to be set before it is
// called.
constexpr int kCmdMessageSkip = 32802;
constexpr int kCmdAutoForward = 32803;
constexpr int kCmdReadSkip = 32811;
constexpr int kLookNormal = 0, kLookHover = 1, kLookPressed = 2;
constexpr uint32_t kIconStepMs = 100;
constexpr uint32_t kSkipIconStepMs = 50;

// The button's place among the sprites of one look.
int ButtonIndex(int32_t item) {
  switch (item) {
    case CButtonPanel::kMenuItem: return 6;
    case CButtonPanel::kSkipItem: return 2;
    case CButtonPanel::kAutoItem: return 3;
    default: return -1;
  }
}

int SkipCommand(const CSystemSaveFile* file) { return SkipReadOnlyOption(file) ? kCmdReadSkip : kCmdMessageSkip; }
}  // namespace

CButtonPanel::CButtonPanel() {
  // Seven sprites belong to a look, so the hover look of the auto button is sprites[7 + 3]. Four
  // looks fill the 28 entries.
  lookOffsets[0] = 0;
  lookOffsets[1] = 7;
  lookOffsets[2] = 14;
  lookOffsets[3] = 21;
}

CButtonPanel::~CButtonPanel() = default;

void CButtonPanel::AttachHosts(IScreenHost* screenHost, ITextHost* textHost) {
  CScreenBase::AttachHosts(screenHost);
  textHost_ = textHost;
}

ITextHost* CButtonPanel::Story() const { return textHost_ && textHost_->HasStory() ? textHost_ : nullptr; }

void CButtonPanel::SendCommand(int id) const {
  if (screenHost_) screenHost_->OnCommand(id);
}

void CButtonPanel::SetPictures(CSurface* buttons, const char* maskName, CSurface* icons) {
  buttonPicture = buttons;
  buttonMaskName = maskName ? maskName : "";
  iconPicture = icons;
}

void CButtonPanel::SetButtonPictures(const char* autoName, const char* skipName) {
  // Null keeps the name set before; an empty name makes Load pass over that picture.
  if (autoName) autoPictureName = autoName;
  if (skipName) skipPictureName = skipName;
}

void CButtonPanel::SetOrigin(int x, int y) {
  originX = x;
  originY = y;
}

bool CButtonPanel::SkipShown(uint8_t skipModeByte) const {
  const ITextHost* e = Story();
  if (!e) return false;
  // In read-skip mode the flag bit of value 2 is enough for the pressed look, while OnLButtonDown
  // asks for the full value 3 before it cancels.
  return skipModeByte ? (e->GetSkipFlags() & 2) != 0 : e->IsMessageSkip(0);
}

bool CButtonPanel::Load() {
  iconFrame = 0;
  nextIconTime = 0;
  // A panel loaded again while active first puts cell 1 of the button picture on the frame, as
  // OnClosing does.
  if (active) BlitCell(kFrameSlot, 0, kButtonSlot, 1);
  if (!CScreenBase::Load() || !AttachSystemSurface(kFrameSlot, slot_kind::kMessageFrame)) {
    Reset();
    return false;
  }
  bool ok = true;
  // A picture that was not set is passed over, but one that is set and fails to load resets the
  // whole panel. The button picture counts as set only together with its mask name.
  if (buttonPicture && !buttonMaskName.empty())
    ok = AttachSurface(kButtonSlot, buttonPicture) && LoadHitMask(buttonMaskName);
  if (ok && iconPicture) ok = AttachSurface(kIconSlot, iconPicture);
  if (ok && !skipPictureName.empty()) ok = LoadPicture(kSkipSlot, skipPictureName);
  if (ok && !autoPictureName.empty()) ok = LoadPicture(kAutoSlot, autoPictureName);
  if (!ok) {
    Reset();
    return false;
  }
  for (int look = 0; look < 4; ++look) {
    const int base = lookOffsets[look];
    // The entries are cleared first so that nothing of an earlier load stays in the table. Look 0
    // takes cell 1 and look 3 takes cell 4.
    sprites[base + ButtonIndex(kMenuItem)] = SpriteDesc{};
    sprites[base + ButtonIndex(kSkipItem)] = SpriteDesc{};
    sprites[base + ButtonIndex(kAutoItem)] = SpriteDesc{};
    GetCellDesc(&sprites[base + ButtonIndex(kMenuItem)], kButtonSlot, look + 1);
    GetCellDesc(&sprites[base + ButtonIndex(kSkipItem)], kSkipSlot, look + 1);
    GetCellDesc(&sprites[base + ButtonIndex(kAutoItem)], kAutoSlot, look + 1);
  }
  return true;
}

void CButtonPanel::OnOpening() {
  skipModeAtOpening = SkipReadOnlyOption(SaveFile());
  skipLookOn = SkipShown(static_cast<uint8_t>(skipModeAtOpening)) ? 1 : 0;
  const ITextHost* e = Story();
  autoLookOn = e && e->IsAutoForward() ? 1 : 0;
  DrawButton(skipLookOn ? kLookPressed : kLookNormal, kSkipItem, false);
  DrawButton(autoLookOn ? kLookPressed : kLookNormal, kAutoItem, false);
  DrawButton(kLookNormal, kMenuItem, false);
  CScreenBase::OnOpening();
  state = screen_state::kRunning;
}

void CButtonPanel::OnRunning() {
  const ITextHost* e = Story();
  plat::IWindow* window = plat::Sys().window;
  const plat::Point cursor = window ? window->CursorPos() : plat::Point{-1, -1};
  const bool skipping = e && (e->IsKeySkipping() || SkipShown(SkipReadOnlyOption(SaveFile())));
  if (skipping != (skipLookOn != 0)) {
    // The flag changes before the drawing: DrawButton turns other looks into pressed while it is
    // set, so a mode just switched off would still be drawn pressed.
    skipLookOn = skipping ? 1 : 0;
    DrawButton(skipping ? kLookPressed : (HitTest(&cursor) == kSkipItem ? kLookHover : kLookNormal), kSkipItem,
               false);
  }
  const bool autoOn = e && e->IsAutoForward();
  if (autoOn != (autoLookOn != 0)) {
    autoLookOn = autoOn ? 1 : 0;
    DrawButton(autoOn ? kLookPressed : (HitTest(&cursor) == kAutoItem ? kLookHover : kLookNormal), kAutoItem,
               false);
  }
  if ((e && e->GetWaitState() == wait_state::kClickWait) || skipping) {
    // Frames 0-11 index kIconCells; after the last one iconFrame is 12 and wraps here. Outside a
    // wait it keeps its value, so the animation goes on from where it stopped.
    if (iconFrame < 0 || iconFrame > 11) iconFrame = 0;
    // Wrap-safe: the step is due once the clock has passed its time.
    if (static_cast<int32_t>(now - nextIconTime) > 0) {
      BlitCell(kFrameSlot, 0, kIconSlot, kIconCells[iconFrame]);
      ++iconFrame;
      // A step at 1000 makes the next one due after 1100, or after 1050 while skipping.
      nextIconTime = now + (skipping ? kSkipIconStepMs : kIconStepMs);
    }
  } else {
    BlitCell(kFrameSlot, 0, kIconSlot, 1);
  }
  // Hovering works by polling: the base is told of a move when the cursor has changed place since
  // lastCursor was stored and the right button is not held.
  if (!rightHeld && (cursor.x != lastCursor.x || cursor.y != lastCursor.y)) {
    CScreenBase::OnMouseMove(0, &cursor);
    lastCursor = cursor;
  }
  if (dirtyFlag) Flush();
}

void CButtonPanel::OnClosing() {
  BlitCell(kFrameSlot, 0, kButtonSlot, 1);
  CScreenBase::OnClosing();
}

bool CButtonPanel::Flush() {
  // Without this test a call with nothing dirty would still shift the rectangle.
  if (!dirtyFlag) return false;
  dirty.left += originX;
  dirty.right += originX;
  dirty.top += originY;
  dirty.bottom += originY;
  return CScreenBase::Flush();
}

int32_t CButtonPanel::FilterItem(int32_t item) {
  return item == kMenuItem || item == kSkipItem || item == kAutoItem ? item : kNoItem;
}

void CButtonPanel::OnLButtonDown(unsigned flags, const plat::Point* point) {
  if (!InputAccepted() || rightHeld || keyLatch) return;
  GameSettings* app = Settings();
  const ITextHost* e = Story();
  if (app && app->clickCancelsSkip == 1 && e && HitTest(point) == kNoItem) {
    const bool readSkip = SkipReadOnlyOption(SaveFile()) != 0;
    const bool skipping = readSkip ? e->GetSkipFlags() == 3 : e->IsMessageSkip(0);
    // This is the command the skip button sends in the same mode. The press still goes on to the
    // base afterwards.
    if (skipping) SendCommand(readSkip ? kCmdReadSkip : kCmdMessageSkip);
  }
  CScreenBase::OnLButtonDown(flags, point);
}

void CButtonPanel::OnRButtonDown(unsigned, const plat::Point*) {}

void CButtonPanel::OnKeyDown(int, int, unsigned) {}

void CButtonPanel::OnItemSelected(int32_t item) {
  if (item != kMenuItem && item != kSkipItem && item != kAutoItem) return;
  PlaySystemSound(screenHost_, "TITLE01", true, -1);
  switch (item) {
    case kMenuItem:
      // The menu button goes back to its normal look before the menu opens.
      DrawButton(kLookNormal, kMenuItem, false);
      if (screenHost_) screenHost_->OpenSystemMenu();
      break;
    case kSkipItem: SendCommand(SkipCommand(SaveFile())); break;
    case kAutoItem: SendCommand(kCmdAutoForward); break;
  }
}

void CButtonPanel::DrawItemNormal(int32_t item, bool userAction) { DrawButton(kLookNormal, item, userAction); }
void CButtonPanel::DrawItemHover(int32_t item, bool userAction) { DrawButton(kLookHover, item, userAction); }
void CButtonPanel::DrawItemPressed(int32_t item, bool userAction) { DrawButton(kLookPressed, item, userAction); }

void CButtonPanel::DrawButton(int look, int32_t item, bool userAction) {
  const int index = ButtonIndex(item);
  if (index < 0) return;
  const bool modeOn = (item == kSkipItem && skipLookOn) || (item == kAutoItem && autoLookOn);
  // With skipping on, hovering over the skip button draws sprites[14 + 2]. The hover sound below
  // tests the look asked for, not the one shown, so it still plays.
  const int shown = modeOn && look != kLookPressed ? kLookPressed : look;
  const SpriteDesc& sprite = sprites[lookOffsets[shown] + index];
  if (sprite.width > 0 && sprite.height > 0) DrawSprite(kFrameSlot, sprite);
  if (look == kLookHover && userAction) PlaySystemSound(screenHost_, "TITLE03", true, -1);
}
