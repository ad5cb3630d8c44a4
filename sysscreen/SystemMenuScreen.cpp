// The system menu: its buttons slide over a capture of the game; save, load, options and the
// message history open their screens over it, close slides the buttons out again.
#include "sysscreen/SystemMenuScreen.h"

#include "core/GameSettings.h"
#include "resource/Surface.h"
#include "screen/ScreenSounds.h"
#include "stage/Stage.h"
#include "sysscreen/ScreenManager.h"
#include "sysscreen/SystemScreenHost.h"

namespace {
constexpr int kBackdropSlot = 0;
constexpr int kButtonSlot = 2;
constexpr int kCaptureSlot = 7;
constexpr int kStripSlot = 9;
// With the longest delay in the table below, 99 ms, the last button lands 249 ms after the slide
// begins.
constexpr uint32_t kSlideMs = 150;
// The slide of buttons 0-3 starts after these delays.
constexpr uint32_t kSlideDelays[4] = {66, 33, 66, 99};
// Cells of the button picture: normal, hover, pressed, disabled.
constexpr int kCells[CSystemMenuScreen::kButtonCount][4] = {
    {1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}, {17, 18, 19, 20}};
}  // namespace

CSystemMenuScreen::CSystemMenuScreen(ISystemScreenHost* host) : host_(host) {
  SetPictureName(0, "MENU.qgp");
  SetPictureName(1, "menu_s.QGD");
}

CSystemMenuScreen::~CSystemMenuScreen() = default;

// The steps are joined with &&, so the first failure skips the rest, and Reset then drops whatever
// was already set up. The manager puts the menu on its stack only when this returns true.
bool CSystemMenuScreen::Load() {
  CScreenBase::Load();
  bool ok = AttachSystemSurface(kBackdropSlot, slot_kind::kBackdrop) && LoadPicture(kButtonSlot, PictureName(0)) &&
            AttachSystemSurface(kCaptureSlot, slot_kind::kCapture) && CreateSurface(kStripSlot, 512, 480) &&
            LoadHitMask(PictureName(1));
  if (!ok) {
    Reset();
    return false;
  }
  for (int item = 0; item < kButtonCount; ++item) {
    // The links form a ring: item 0 gets previous 4 and next 1, item 4 gets previous 3 and next 0.
    const int previous = (item + kButtonCount - 1) % kButtonCount, next = (item + 1) % kButtonCount;
    SetNavLinks(item, previous, next, previous, next, previous, next, previous, next);
    buttons[item] = ScreenButton{};
    SetButtonParts(&buttons[item], kBackdropSlot, kButtonSlot, kCells[item][0], kCells[item][1], kCells[item][2],
                   kCells[item][3]);
  }
  SetDefaultItem(kSave);
  // The last close leaves slide at kSlidingOut, in which FilterItem refuses every item and
  // DrawButton draws nothing, so a reopened menu must start from here.
  slide = kNotSlid;
  return true;
}

void CSystemMenuScreen::OnOpening() {
  CSurface* capture = SlotSurface(kCaptureSlot);
  // Covers the whole capture, or has zero size without one. OnItemSelected draws it to wipe the
  // buttons off the backdrop.
  SetSpriteDesc(&captureLook, 0, kCaptureSlot, 0, 0, capture ? capture->Width() : 0, capture ? capture->Height() : 0, 0,
                0);
  for (ScreenButton& button : buttons) BuildButtonImages(kStripSlot, &button);
  // StartSlide moves only buttons 0-3, so this one is drawn in place at once.
  DrawButton(kClose, 0, false);
  StartSlide(true);
  SetCursorShape(3);
  SetInputEnabled(0);
  idle = 0;
  Flush();
  CScreenBase::OnOpening();
  // Set after the base call, so that kBusy stands whatever that call leaves in state; OnBusy moves
  // on from there.
  state = screen_state::kBusy;
}

// Save and load follow FilterItem, so their answer also depends on slide: both count as disabled
// once slide is kSlidingOut.
bool CSystemMenuScreen::ButtonEnabled(int32_t item) {
  if (item == kSave || item == kLoad) return FilterItem(item) != kNoItem;
  if (item == kHistory) {
    CStage* stage = host_ ? host_->Stage() : nullptr;
    return stage && stage->HasHistory();
  }
  return true;
}

void CSystemMenuScreen::StartSlide(bool in) {
  for (int item = 0; item < 4; ++item) {
    // Button 1, for example, slides as cell 5 when enabled and as cell 8 when disabled.
    const int cell = kCells[item][ButtonEnabled(item) ? 0 : 3];
    const CSurface* picture = SlotSurface(kButtonSlot);
    if (!picture || cell >= CSurface::kCellCount) continue;
    const PictureCell& c = picture->cells[cell];
    // Only x changes: in from the right screen edge to the cell's own place, or back out the same
    // way.
    const int fromX = in ? plat::kScreenWidth : c.destX, toX = in ? c.destX : plat::kScreenWidth;
    StartMoverRect(kButtonSlot, c.srcX, c.srcY, c.width, c.height, fromX, c.destY, toX, c.destY, kSlideMs,
                   kSlideDelays[item]);
  }
  // Must stay after the loop: with kSlidingOut already set, ButtonEnabled would turn save and load
  // down and they would leave with their disabled cells.
  slide = in ? kSlidIn : kSlidingOut;
}

void CSystemMenuScreen::OnBusy() {
  if (slide == kSlidIn) {
    state = screen_state::kRunning;
    // OnMouseMove drops moves while the buttons slide, so the button under the pointer is looked
    // up here. Passing false keeps the hover sound silent.
    hoverItem = HitTest(&lastMouse);
    if (hoverItem != kNoItem) DrawItemHover(hoverItem, false);
    Flush();
  } else if (slide == kSlidingOut) {
    state = screen_state::kClosing;
    Flush();
  }
}

int32_t CSystemMenuScreen::FilterItem(int32_t item) {
  if (slide == kSlidingOut) return kNoItem;
  switch (item) {
    case kSave: return host_ && host_->QuickSaveAllowed() ? item : kNoItem;
    case kLoad: return host_ && host_->QuickLoadAllowed() ? item : kNoItem;
    case kOptions:
    case kHistory:
    case kClose: return item;
    default: return kNoItem;  // the menu knows no other item
  }
}

void CSystemMenuScreen::OnItemSelected(int32_t item) {
  // Right click and Esc call this directly, so the item is checked here too; a second close during
  // the slide out ends here.
  if (FilterItem(item) == kNoItem) return;
  PlaySystemSound(screenHost_, "TITLE01", true, -1);
  // The screen opened from the menu lies over it; the menu closes once that one has.
  DrawSprite(kBackdropSlot, captureLook);
  if (item == kClose) {
    StartSlide(false);
    // Closing takes two steps: OnBusy turns this into kClosing, as slide is now kSlidingOut.
    state = screen_state::kBusy;
    return;
  }
  if (CScreenManager* screens = host_ ? host_->Screens() : nullptr) {
    if (item == kSave) screens->OpenSaveScreen();
    else if (item == kLoad) screens->OpenLoadScreen();
    else if (item == kOptions) screens->OpenOptionScreen();
    else screens->OpenBacklogScreen();
  }
  // The manager updates only its top screen, so this state waits until the opened screen has been
  // popped.
  state = screen_state::kClosing;
}

void CSystemMenuScreen::OnLButtonDown(unsigned flags, const plat::Point* point) {
  // A click during a slide lands the buttons at once and then counts.
  FinishMovers();
  CScreenBase::OnLButtonDown(flags, point);
}

void CSystemMenuScreen::OnRButtonDown(unsigned flags, const plat::Point* point) {
  // A right click is ignored while the left button is held or keyLatch is set. During a slide it
  // lands the buttons and goes to the base class; otherwise it closes the menu.
  if (!InputAccepted() || leftHeld || keyLatch) return;
  if (moversRunning) {
    FinishMovers();
    CScreenBase::OnRButtonDown(flags, point);
  } else {
    OnItemSelected(kClose);
  }
}

void CSystemMenuScreen::OnMouseMove(unsigned flags, const plat::Point* point) {
  if (!moversRunning) CScreenBase::OnMouseMove(flags, point);
}

void CSystemMenuScreen::OnEscPressed(int vk, int repeat, unsigned flags) {
  if (!moversRunning) {
    OnItemSelected(kClose);
    return;
  }
  FinishMovers();
  CScreenBase::OnEscPressed(vk, repeat, flags);
}

void CSystemMenuScreen::DrawButton(int32_t item, int look, bool userAction) {
  if (slide == kSlidingOut || item < 0 || item >= kButtonCount) return;
  // Replacing the look before the sound test also keeps a disabled button silent when hovered.
  if (!ButtonEnabled(item)) look = 3;
  DrawSprite(kBackdropSlot, buttons[item].looks[look]);
  if (look == 1 && userAction) PlaySystemSound(screenHost_, "TITLE03", true, -1);
}

void CSystemMenuScreen::DrawItemNormal(int32_t item, bool userAction) { DrawButton(item, 0, userAction); }
void CSystemMenuScreen::DrawItemHover(int32_t item, bool userAction) { DrawButton(item, 1, userAction); }
void CSystemMenuScreen::DrawItemPressed(int32_t item, bool userAction) { DrawButton(item, 2, userAction); }

void CSystemMenuScreen::OnClosing() {
  // Until this is set again, the manager's AreAllScreensIdle stays false.
  idle = 1;
  SetCursorShape(savedCursor);
  SetInputEnabled(savedInputEnabled);
  CScreenBase::OnClosing();
}
