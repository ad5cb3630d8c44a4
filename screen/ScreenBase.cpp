// The screen base: slots, drawing, hit testing, looks, navigation, movers and input gating.
#include "screen/ScreenBase.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/GameSettings.h"
#include "core/KeyState.h"
#include "platform/Keys.h"
#include "platform/Platform.h"
#include "resource/CursorManager.h"
#include "resource/PictureArchive.h"
#include "resource/Surface.h"
#include "screen/ScreenHost.h"
#include "screen/ScreenSounds.h"
#include "stage/Stage.h"

namespace {
// Runs a screen of selectable items: mouse and keys settle on an item, the DrawItem hooks paint
// its look, and Flush sends the changed area to the window. Update drives it, first noting the
// time and the mouse, then either advancing the movers or calling the handler of the current
// state. Load resets everything before it enters the opening state, and closing resets again.
// Pictures sit in numbered slots, of which slot 0 is the one that movers draw on. Drawing into a
// screen slot only widens one shared dirty rectangle, so it needs a Flush to be seen.
constexpr int kMaskWidth = plat::kScreenWidth;
constexpr int kMaskHeight = plat::kScreenHeight;

void Repaint(IScreenHost* host, const plat::Rect& rect) {
  if (host && host->HasWindow()) host->InvalidateAndUpdate(rect);
}

std::unique_ptr<CSurface> MakeAlphaSurface(int width, int height) {
  auto s = std::make_unique<CSurface>();
  if (!s->Create32(width, height, 1) || !s->AllocAlphaMap(width, height, 1)) return nullptr;
  s->Fill(0, 0, 0);
  return s;
}

// The key-down and key-up operations of each key the screens know.
using KeyOperation = void (CScreenBase::*)(int, int, unsigned);
// Ties a virtual key to the two members that handle it. Only pressed may be null: OnKeyUp calls
// released without a test, so a new row must always name one.
struct KeyRow {
  int vk;
  KeyOperation pressed;  // null: nothing on the press
  KeyOperation released;
};
constexpr KeyRow kKeyRows[] = {
    {plat::vk::Tab, &CScreenBase::OnTabPressed, &CScreenBase::OnTabReleased},
    {plat::vk::Return, &CScreenBase::OnEnterPressed, &CScreenBase::OnEnterReleased},
    {plat::vk::Control, &CScreenBase::OnCtrlPressed, &CScreenBase::OnCtrlReleased},
    {plat::vk::Escape, &CScreenBase::OnEscPressed, &CScreenBase::OnEscReleased},
    {plat::vk::Prior, &CScreenBase::OnPageUpPressed, &CScreenBase::OnPageUpReleased},
    {plat::vk::Next, &CScreenBase::OnPageDownPressed, &CScreenBase::OnPageDownReleased},
    {plat::vk::End, &CScreenBase::OnEndPressed, &CScreenBase::OnEndReleased},
    {plat::vk::Home, &CScreenBase::OnHomePressed, &CScreenBase::OnHomeReleased},
    {plat::vk::Left, &CScreenBase::OnLeftPressed, &CScreenBase::OnLeftReleased},
    {plat::vk::Up, &CScreenBase::OnUpPressed, &CScreenBase::OnUpReleased},
    {plat::vk::Right, &CScreenBase::OnRightPressed, &CScreenBase::OnRightReleased},
    {plat::vk::Down, &CScreenBase::OnDownPressed, &CScreenBase::OnDownReleased},
    {plat::vk::Fn(4), nullptr, &CScreenBase::OnF4Released},
};

const KeyRow* FindKeyRow(int vk) {
  for (const KeyRow& row : kKeyRows)
    if (row.vk == vk) return &row;
  return nullptr;
}
}  // namespace

CScreenBase::CScreenBase() = default;

CScreenBase::~CScreenBase() {
  for (std::string& name : pictureNames_) name.clear();
  // The base's own reset: a derived screen is already gone here.
  CScreenBase::Reset();
}

// --- state and lifecycle -----------------------------------------------------------------

void CScreenBase::Reset() {
  // Item rectangles, defaultItem, lastMouse, the dirty rectangle and the picture names are not
  // touched by a reset and carry over into the next Load.
  hoverItem = focusItem = keyItem = lastItem = kNoItem;
  active = 0;
  state = screen_state::kIdle;
  navLinks.fill(NavLinks{});
  hitMask.reset();
  leftHeld = rightHeld = middleHeld = 0;
  keyLatch = 0;
  for (int i = 0; i < kSlotCount; ++i) ReleaseSlot(i);
  for (ScreenMover& m : movers) {
    m.background.reset();
    m.running = 0;
  }
  moversRunning = 0;
  StopSystemSound(screenHost_, 5);
  StopSystemSound(screenHost_, 4);
  buttonStripWidth = 0;
  buttonStripNextRow = 0;
  for (std::string& name : cachedSoundNames) name.clear();
}

bool CScreenBase::Open(int /*argument*/) { return Load(); }

bool CScreenBase::Load() {
  // Has to come first, since it clears active and state, which are set at the end of this method.
  Reset();
  savedInputEnabled = screenHost_ ? screenHost_->InputEnabled() : 0;
  // The default shape, by its id, for the closing to give back.
  const CCursorManager* cursors = screenHost_ ? screenHost_->Cursors() : nullptr;
  savedCursor = cursors ? cursors->defaultSlot - CCursorManager::kSystemShapes : 0;
  state = screen_state::kOpening;
  active = 1;
  return true;
}

bool CScreenBase::ApplySettings() { return true; }

void CScreenBase::OnOpening() {
  // Drops input left over from before the screen opened. The state is not moved on here, so Update
  // keeps calling this handler until something else changes the state.
  hoverItem = focusItem = keyItem = kNoItem;
  leftHeld = rightHeld = middleHeld = 0;
  keyLatch = 0;
}

void CScreenBase::OnRunning() {}
void CScreenBase::OnBusy() {}

void CScreenBase::OnClosing() {
  // Puts the state back to idle, so the next Update finds no handler and returns false.
  Reset();
  if (g_keyState) {
    g_keyState->downSet.ClearAll();
    g_keyState->upSet.ClearAll();
  }
}

bool CScreenBase::Update(uint32_t ms, const plat::Point* mouse) {
  // Set before anything else, because StartMover and RunMovers measure their times against it.
  now = ms;
  // lastMouse is replaced only after OnMouseMove has run. That method ignores a point equal to
  // lastMouse, so the other order would swallow every move.
  if (mouse && (mouse->x != lastMouse.x || mouse->y != lastMouse.y)) {
    OnMouseMove(0, mouse);
    lastMouse = *mouse;
  }
  if (screenHost_) {
    // Read after the mouse move, which was therefore still judged by the button states of the call
    // before.
    const ButtonLatches latches = screenHost_->Latches();
    leftHeld = latches.left;
    rightHeld = latches.right;
    middleHeld = latches.middle;
  }
  // While a mover runs, the state handlers are not called, so even a closing screen waits until
  // the last mover has arrived.
  if (moversRunning) {
    RunMovers();
    return true;
  }
  switch (state) {
    case screen_state::kOpening: OnOpening(); return true;
    case screen_state::kRunning: OnRunning(); return true;
    case screen_state::kBusy: OnBusy(); return true;
    case screen_state::kClosing: OnClosing(); return true;
    default: return false;
  }
}

bool CScreenBase::Flush() {
  if (!dirtyFlag) return false;
  Repaint(screenHost_, dirty);
  // An inside-out rectangle stands for empty: the first area added, say 10, 20, 110, 70, replaces
  // all four sides through min and max.
  dirty = plat::Rect{plat::kScreenWidth, plat::kScreenHeight, 0, 0};
  dirtyFlag = 0;
  return true;
}

// Keeps a single bounding box. Adding 0, 0, 10, 10 and then 700, 500, 710, 510 gives 0, 0, 710,
// 510, so everything between the two is repainted as well.
void CScreenBase::AddDirtyRect(int left, int top, int right, int bottom) {
  dirty.left = std::min(dirty.left, left);
  dirty.top = std::min(dirty.top, top);
  dirty.right = std::max(dirty.right, right);
  dirty.bottom = std::max(dirty.bottom, bottom);
  dirtyFlag = 1;
}

// --- mouse ---------------------------------------------------------------------------------

void CScreenBase::SetMouse(const plat::Point* point) {
  // Any real position now differs from lastMouse, so the call below is not dismissed as no
  // movement. OnMouseMove does not store the point, so the next Update treats it as a move once
  // more.
  lastMouse = plat::Point{-1, -1};
  leftHeld = rightHeld = middleHeld = 0;
  keyLatch = 0;
  if (point) OnMouseMove(0, point);
}

void CScreenBase::SyncMouse() {
  plat::IWindow* window = plat::Sys().window;
  // Without a window the point equals the (-1, -1) that SetMouse stores, and OnMouseMove then
  // ignores it.
  const plat::Point p = window ? window->CursorPos() : plat::Point{-1, -1};
  // The looks are forgotten without being painted back to normal; the caller has to see to it that
  // the picture shows none.
  hoverItem = focusItem = keyItem = kNoItem;
  SetMouse(&p);
}

int32_t CScreenBase::HitTest(const plat::Point* point) {
  if (!point) return kNoItem;
  int32_t candidate = kNoItem;
  if (hitMask && point->x >= 0 && point->x < kMaskWidth && point->y >= 0 && point->y < kMaskHeight)
    candidate = hitMask[static_cast<size_t>(point->y) * kMaskWidth + point->x];
  if (candidate == kNoItem) {
    // Rectangles count only where the mask names no item. Their edges are outside: left 10 and
    // right 20 take x from 11 to 19. There is no break, so of overlapping items the highest number
    // wins.
    for (int i = 0; i < kItemCount; ++i) {
      const ScreenItemRect& r = itemRects[i];
      if (r.inUse && r.left < point->x && point->x < r.right && r.top < point->y && point->y < r.bottom)
        candidate = i;
    }
  }
  return FilterItem(candidate);
}

// The base lets every item through. Answering kNoItem makes an item unreachable for mouse and keys
// alike, since HitTest, KeyNavigate and Return all ask here.
int32_t CScreenBase::FilterItem(int32_t item) { return item; }

// Takes the field by reference, so hoverItem or focusItem itself is emptied along with the
// painting.
void CScreenBase::DropLook(int32_t& item) {
  if (item == kNoItem) return;
  DrawItemNormal(item, false);
  item = kNoItem;
}

bool CScreenBase::InputAccepted() const {
  return active && (state == screen_state::kRunning || state == screen_state::kBusy);
}

void CScreenBase::OnLButtonDown(unsigned /*flags*/, const plat::Point* point) {
  if (!InputAccepted() || rightHeld || keyLatch) return;
  const int32_t item = HitTest(point);
  // Noted before the two DropLook calls empty both fields; afterwards nothing would tell that a
  // look was painted over and still needs a Flush.
  const bool dropped = focusItem != kNoItem || hoverItem != kNoItem;
  DropLook(focusItem);
  DropLook(hoverItem);
  if (item != kNoItem) {
    DrawItemPressed(item, true);
    // The pressed look goes to the window before OnItemSelected runs, so it is seen even if the
    // selection takes time. The second Flush shows what the selection itself has drawn.
    Flush();
    lastItem = hoverItem = focusItem = item;
    OnItemSelected(item);
    Flush();
  } else if (dropped) {
    Flush();
  }
}

void CScreenBase::OnLButtonUp(unsigned /*flags*/, const plat::Point* point) {
  if (!InputAccepted() || rightHeld || keyLatch) return;
  const int32_t item = HitTest(point);
  if (item != kNoItem) {
    // After a press hoverItem is usually the pressed item, which goes from pressed to normal to
    // hover before the one Flush. focusItem stays set until the next mouse move.
    if (hoverItem != kNoItem) DrawItemNormal(hoverItem, false);
    DrawItemHover(item, false);
    hoverItem = item;
    Flush();
  } else if (hoverItem != kNoItem) {
    DropLook(hoverItem);
    Flush();
  }
}

void CScreenBase::OnRButtonDown(unsigned /*flags*/, const plat::Point* /*point*/) {
  if (!InputAccepted() || leftHeld || keyLatch) return;
  DropLook(hoverItem);
  DropLook(focusItem);
  Flush();
}

void CScreenBase::OnRButtonUp(unsigned, const plat::Point*) {}
void CScreenBase::OnMButtonDown(unsigned, const plat::Point*) {}
void CScreenBase::OnMButtonUp(unsigned, const plat::Point*) {}
void CScreenBase::OnMouseWheel(unsigned, int, const plat::Point*) {}

void CScreenBase::OnMouseMove(unsigned /*flags*/, const plat::Point* point) {
  if (!InputAccepted() || rightHeld || !point) return;
  const int32_t item = HitTest(point);
  // Comes after HitTest, so FilterItem is asked even about a point that is then ignored as no
  // movement.
  if (point->x == lastMouse.x && point->y == lastMouse.y) return;
  bool changed = false;
  // A real move ends the focus and hands the choice back to the mouse. With focus on 3, no hover
  // and the pointer on 5, item 3 turns normal and 5 gets the hover look. If focus, hover and
  // pointer all agree on 3, nothing is redrawn.
  if (focusItem != kNoItem) {
    if (focusItem != hoverItem) {
      DrawItemNormal(focusItem, false);
    } else if (item != focusItem) {
      DrawItemNormal(focusItem, false);
      hoverItem = kNoItem;
    }
    focusItem = kNoItem;
    changed = true;
  }
  if (item != kNoItem) {
    if (item != hoverItem) {
      if (hoverItem != kNoItem) DrawItemNormal(hoverItem, false);
      DrawItemHover(item, true);
      changed = true;
    }
    hoverItem = item;
  } else if (hoverItem != kNoItem) {
    DropLook(hoverItem);
    Flush();
    return;
  }
  if (changed) Flush();
}

// --- keys ----------------------------------------------------------------------------------

void CScreenBase::OnKeyDown(int vk, int repeat, unsigned flags) {
  if (!InputAccepted() || leftHeld || rightHeld) return;
  if (const KeyRow* row = FindKeyRow(vk)) {
    // Return acts only while no key is latched, so holding it down selects once. Arrow keys pass
    // through here on every repeat.
    const bool repeatedReturn = vk == plat::vk::Return && keyLatch;
    if (row->pressed && !repeatedReturn) (this->*row->pressed)(vk, repeat, flags);
  }
  // Set for keys without a row too. Until a key-up clears it, mouse buttons are ignored, though
  // moves are not.
  keyLatch = 1;
}

void CScreenBase::OnKeyUp(int vk, int repeat, unsigned flags) {
  // A release arriving in any other state leaves keyLatch set; Reset, OnOpening and SetMouse clear
  // it as well.
  if (!InputAccepted()) return;
  if (const KeyRow* row = FindKeyRow(vk)) (this->*row->released)(vk, repeat, flags);
  keyLatch = 0;
}

void CScreenBase::OnEscPressed(int, int, unsigned) {
  DropLook(hoverItem);
  DropLook(focusItem);
  // keyItem is used as it stands and may be kNoItem, which then reaches the drawing and selection
  // hooks, so these must cope with it.
  DrawItemPressed(keyItem, true);
  OnItemSelected(keyItem);
  lastItem = keyItem;
  Flush();
  keyLatch = 1;
}

void CScreenBase::OnEscReleased(int, int, unsigned) {
  keyItem = kNoItem;
  Flush();
  keyLatch = 0;
}

void CScreenBase::OnUpPressed(int vk, int, unsigned) {
  // While Return holds an item in keyItem, the arrows do nothing; the same test guards the other
  // three directions.
  if (keyItem == kNoItem) KeyNavigate(vk);
}
void CScreenBase::OnDownPressed(int vk, int, unsigned) {
  if (keyItem == kNoItem) KeyNavigate(vk);
}
void CScreenBase::OnLeftPressed(int vk, int, unsigned) {
  if (keyItem == kNoItem) KeyNavigate(vk);
}
void CScreenBase::OnRightPressed(int vk, int, unsigned) {
  if (keyItem == kNoItem) KeyNavigate(vk);
}

void CScreenBase::OnEnterPressed(int, int, unsigned) {
  // An item reached by keys goes before one under the mouse. It is filtered again, since it may
  // have become unavailable since it was marked.
  keyItem = FilterItem(focusItem != kNoItem ? focusItem : hoverItem);
  if (keyItem == kNoItem) return;
  DrawItemPressed(keyItem, true);
  OnItemSelected(keyItem);
  // Set after the selection here, whereas a mouse press sets it before. A handler that reads
  // lastItem on Return therefore still sees the previous item.
  lastItem = keyItem;
  Flush();
}

void CScreenBase::OnEnterReleased(int, int, unsigned) {
  if (keyItem == kNoItem) return;
  if (state == screen_state::kRunning) {
    // Asked again because the selection may have made the item unavailable, in which case it must
    // not keep the hover look.
    if (FilterItem(keyItem) != kNoItem) DrawItemHover(keyItem, false);
    else DrawItemNormal(keyItem, false);
    Flush();
    focusItem = keyItem;
  } else {
    // Through OnKeyUp this is the busy case: nothing is repainted and the focus is given up.
    focusItem = kNoItem;
  }
  keyItem = kNoItem;
}

void CScreenBase::OnPageUpPressed(int, int, unsigned) {}
void CScreenBase::OnPageUpReleased(int, int, unsigned) {}
void CScreenBase::OnPageDownPressed(int, int, unsigned) {}
void CScreenBase::OnPageDownReleased(int, int, unsigned) {}
void CScreenBase::OnF4Released(int, int, unsigned) {}
void CScreenBase::OnTabPressed(int, int, unsigned) {}
void CScreenBase::OnCtrlPressed(int, int, unsigned) {}
void CScreenBase::OnHomePressed(int, int, unsigned) {}
void CScreenBase::OnEndPressed(int, int, unsigned) {}
void CScreenBase::OnUpReleased(int, int, unsigned) {}
void CScreenBase::OnDownReleased(int, int, unsigned) {}
void CScreenBase::OnLeftReleased(int, int, unsigned) {}
void CScreenBase::OnRightReleased(int, int, unsigned) {}
void CScreenBase::OnTabReleased(int, int, unsigned) {}
void CScreenBase::OnCtrlReleased(int, int, unsigned) {}
void CScreenBase::OnHomeReleased(int, int, unsigned) {}
void CScreenBase::OnEndReleased(int, int, unsigned) {}
void CScreenBase::OnItemSelected(int32_t) {}
void CScreenBase::DrawItemNormal(int32_t, bool) {}
void CScreenBase::DrawItemHover(int32_t, bool) {}
void CScreenBase::DrawItemPressed(int32_t, bool) {}

int32_t CScreenBase::NavLink(int32_t item, int vk, bool alternate) const {
  // Items from 64 up (and 255) have no links.
  if (item < 0 || item >= kItemCount) return kNoItem;
  const NavLinks& l = navLinks[static_cast<size_t>(item)];
  switch (vk) {
    case plat::vk::Left: return alternate ? l.leftAlt : l.left;
    case plat::vk::Up: return alternate ? l.upAlt : l.up;
    case plat::vk::Right: return alternate ? l.rightAlt : l.right;
    case plat::vk::Down: return alternate ? l.downAlt : l.down;
    default: return item;
  }
}

void CScreenBase::KeyNavigate(int vk) {
  if (focusItem != kNoItem) DrawItemNormal(focusItem, false);
  // The item under the mouse becomes the starting point, so the arrows go on from where the
  // pointer was. It wins over an older focus.
  if (hoverItem != kNoItem) {
    DrawItemNormal(hoverItem, false);
    focusItem = hoverItem;
    hoverItem = kNoItem;
  }
  const int32_t from = focusItem;
  // With nothing marked, the first press goes to defaultItem whichever arrow it was.
  int32_t start = from == kNoItem ? defaultItem : NavLink(from, vk, false);
  // The first step takes the main link, further steps the alternate ones. From 2 the main link
  // gives 3; if 3 is filtered out, its alternate, say 4, is tried next. The walk ends on coming
  // back to the start, and the count stops links that circle among unavailable items.
  for (int tries = 1; FilterItem(start) == kNoItem;) {
    start = NavLink(start, vk, true);
    if (start == from || ++tries >= kItemCount) break;
  }
  const int32_t item = FilterItem(start);
  // item is kNoItem when the walk found nothing available, so the hook must accept that. The flag
  // is true only when the choice has changed.
  DrawItemHover(item, item != from);
  Flush();
  focusItem = item;
  hoverItem = kNoItem;
}

bool CScreenBase::SetNavLinks(int item, int up, int down, int left, int right, int upAlt, int downAlt, int leftAlt,
                              int rightAlt) {
  if (item < 0 || item >= kItemCount) return false;
  NavLinks& l = navLinks[static_cast<size_t>(item)];
  // Links are kept in one byte each, so a -1 is stored as 255.
  l.up = static_cast<uint8_t>(up);
  l.down = static_cast<uint8_t>(down);
  l.left = static_cast<uint8_t>(left);
  l.right = static_cast<uint8_t>(right);
  l.upAlt = static_cast<uint8_t>(upAlt);
  l.downAlt = static_cast<uint8_t>(downAlt);
  l.leftAlt = static_cast<uint8_t>(leftAlt);
  l.rightAlt = static_cast<uint8_t>(rightAlt);
  l.defined = 1;
  return true;
}

bool CScreenBase::LoadHitMask(const std::string& name) {
  // The old mask is dropped first, so after a failed load there is none and HitTest goes by the
  // rectangles alone.
  hitMask.reset();
  hitMask = ReadHitMaskPicture(screenHost_ ? screenHost_->Pictures() : nullptr, name);
  return hitMask != nullptr;
}

void CScreenBase::ClearHitMask() {
  if (!hitMask) hitMask = std::make_unique<uint8_t[]>(static_cast<size_t>(kMaskWidth) * kMaskHeight);
  // The mask then names no item at any point, which also leaves HitTest to the rectangles.
  std::memset(hitMask.get(), kNoItem, static_cast<size_t>(kMaskWidth) * kMaskHeight);
}

std::unique_ptr<uint8_t[]> ReadHitMaskPicture(CPictureArchive* pictures, const std::string& name) {
  if (!pictures) return nullptr;
  std::unique_ptr<CSurface> mask = pictures->LoadMaskPicture(name);
  // Each byte of the picture is used directly as an item number, so other depths are refused.
  if (!mask || mask->bitDepth != 8) return nullptr;
  auto map = std::make_unique<uint8_t[]>(static_cast<size_t>(kMaskWidth) * kMaskHeight);  // zeroed
  // Only the part that picture and map share is copied, row by row. Points that a smaller picture
  // does not cover stay 0, which HitTest reads as item 0.
  const int w = std::min(mask->Width(), kMaskWidth);
  const int h = std::min(mask->Height(), kMaskHeight);
  for (int y = 0; y < h; ++y)
    std::memcpy(map.get() + static_cast<size_t>(y) * kMaskWidth, mask->ColourRow(y), static_cast<size_t>(w));
  return map;
}

// --- slots ---------------------------------------------------------------------------------

void CScreenBase::ReleaseSlot(int slot) {
  // The kind is left as it was. That is harmless to the drawing methods, which look for a surface
  // before they ask IsScreenSlot.
  Slot& s = slots_[static_cast<size_t>(slot)];
  s.owned.reset();
  s.surface = nullptr;
}

// Tells whether drawing into the slot must mark a dirty area. The slot number is not checked, so
// callers first get a surface from SlotSurface.
bool CScreenBase::IsScreenSlot(int slot) const {
  const int32_t kind = slots_[static_cast<size_t>(slot)].kind;
  return kind == slot_kind::kBackdrop || kind == slot_kind::kMessageFrame;
}

// Null stands for both a bad slot number and an empty slot, so callers need just one test.
CSurface* CScreenBase::SlotSurface(int slot) const { return ValidSlot(slot) ? slots_[static_cast<size_t>(slot)].surface : nullptr; }

const std::string& CScreenBase::PictureName(int slot) const {
  // Static, so that the returned reference stays valid after the call.
  static const std::string empty;
  return ValidSlot(slot) ? pictureNames_[static_cast<size_t>(slot)] : empty;
}

bool CScreenBase::CreateSurface(int slot, int width, int height) {
  if (!ValidSlot(slot) || width <= 0 || height <= 0) return false;
  // Bad arguments return before this and leave the slot alone, but if the creation below fails the
  // slot ends up empty.
  ReleaseSlot(slot);
  Slot& s = slots_[static_cast<size_t>(slot)];
  s.owned = MakeAlphaSurface(width, height);
  if (!s.owned) return false;
  s.surface = s.owned.get();
  s.kind = slot_kind::kOwned;
  return true;
}

bool CScreenBase::LoadPicture(int slot, const std::string& name) {
  if (!ValidSlot(slot)) return false;
  // The old picture goes before the new one is read, so a failed load leaves the slot empty. This
  // also makes s.owned a reliable sign of success below.
  ReleaseSlot(slot);
  Slot& s = slots_[static_cast<size_t>(slot)];
  if (CPictureArchive* pictures = screenHost_ ? screenHost_->Pictures() : nullptr)
    s.owned = pictures->LoadPicture(name, true);
  if (!s.owned) {
    char text[400];
    std::snprintf(text, sizeof text, "Loading %s has failed.", name.c_str());
    if (screenHost_) screenHost_->ShowMessageBox(text, plat::mb::Ok);
    return false;
  }
  s.surface = s.owned.get();
  s.kind = slot_kind::kOwned;
  return true;
}

bool CScreenBase::AttachSystemSurface(int slot, int kind) {
  if (!ValidSlot(slot)) return false;
  // Done before the kind is looked at, so an unknown kind or a missing surface leaves the slot
  // empty too.
  ReleaseSlot(slot);
  Slot& s = slots_[static_cast<size_t>(slot)];
  CSurface* surface = nullptr;
  CStage* stage = screenHost_ ? screenHost_->Stage() : nullptr;
  if (kind == slot_kind::kBackdrop) {
    surface = screenHost_ ? screenHost_->ScreenBackdrop() : nullptr;
  } else if (kind == slot_kind::kThumbnails) {
    surface = screenHost_ ? screenHost_->ThumbnailStrip() : nullptr;
  } else if (kind == slot_kind::kCapture) {
    // A fresh capture of the screen with its message windows, owned by the slot.
    if (stage) s.owned = stage->CaptureScreen();
    // This is the one kind the slot owns. The others are borrowed pointers, so their owners must
    // keep them alive while the slot is in use.
    surface = s.owned.get();
  } else if (kind == slot_kind::kMessageFrame) {
    surface = stage ? stage->GetMessageWindowFrameSurface(0) : nullptr;
  } else if (kind >= slot_kind::kFirstPage && kind <= slot_kind::kLastPage) {
    // Page numbers are counted from kFirstPage: kFirstPage + 2 gives page 2.
    surface = stage ? stage->GetPage(kind - slot_kind::kFirstPage) : nullptr;
  } else {
    return false;
  }
  if (!surface) return false;
  s.surface = surface;
  s.kind = kind;
  return true;
}

bool CScreenBase::AttachSurface(int slot, CSurface* surface) {
  if (!ValidSlot(slot) || !surface) return false;
  // The surface passed in must not be one this slot owns, since that one is destroyed here.
  // Afterwards the slot only borrows.
  ReleaseSlot(slot);
  Slot& s = slots_[static_cast<size_t>(slot)];
  s.surface = surface;
  s.kind = slot_kind::kAttached;
  return true;
}

void CScreenBase::SetPictureName(int slot, const char* name) {
  if (!ValidSlot(slot) || !name) return;
  // Stores the name only; no picture is loaded and the slot's surface does not change.
  pictureNames_[static_cast<size_t>(slot)] = name;
}

// --- drawing -------------------------------------------------------------------------------

bool CScreenBase::Blit(int mode, int sourceSlot, int sx, int sy, int width, int height, int destSlot, int x,
                       int y) {
  CSurface* src = SlotSurface(sourceSlot);
  CSurface* dst = SlotSurface(destSlot);
  // Mode 0 copies, taking the alpha along when both sides have it; mode 1 draws with transparency
  // when the source has alpha. Without the alpha they need, both fall back to a plain copy.
  if (!src || !dst || (mode != 0 && mode != 1)) return false;
  plat::Point p{x, y};
  plat::Rect r = CStage::CommandRect(sx, sy, width, height);
  if (mode == 0) {
    if (src->hasAlpha && dst->hasAlpha) dst->BltWithAlpha(p, src, r);
    else dst->Blt(p, src, r);
  } else {
    if (src->hasAlpha) dst->BltTransparent(p, src, r);
    else dst->Blt(p, src, r);
  }
  if (IsScreenSlot(destSlot)) {
    // The requested area is marked, whatever part of it was really drawn. Other slots are off the
    // screen and need no repaint.
    const plat::Rect d = CStage::CommandRect(x, y, width, height);
    AddDirtyRect(d.left, d.top, d.right, d.bottom);
  }
  return true;
}

bool CScreenBase::BlitRect(int mode, int sourceSlot, plat::Point source, plat::Point size, int destSlot, int x,
                           int y) {
  return Blit(mode, sourceSlot, source.x, source.y, size.x, size.y, destSlot, x, y);
}

bool CScreenBase::DrawSprite(int destSlot, const SpriteDesc& s) {
  return Blit(s.mode, s.slot, s.srcX, s.srcY, s.width, s.height, destSlot, s.destX, s.destY);
}

bool CScreenBase::DrawSpriteAt(const SpriteDesc& s, int destSlot, int x, int y) {
  return Blit(s.mode, s.slot, s.srcX, s.srcY, s.width, s.height, destSlot, x, y);
}

bool CScreenBase::GetCellDescMode(SpriteDesc* sprite, int slot, int cell, int mode) {
  // Slot 0 is refused along with bad numbers, so cells are taken from slots 1 and up.
  if (!sprite || slot < 1 || slot >= kSlotCount || cell < 0 || cell >= CSurface::kCellCount) return false;
  const CSurface* s = SlotSurface(slot);
  if (!s) return false;
  const PictureCell& c = s->cells[cell];
  // A cell holds both its place in the picture and its place on the screen, so the descriptor can
  // be drawn without further coordinates.
  SetSpriteDesc(sprite, mode, slot, c.srcX, c.srcY, c.width, c.height, c.destX, c.destY);
  return true;
}

bool CScreenBase::GetCellDesc(SpriteDesc* sprite, int slot, int cell) { return GetCellDescMode(sprite, slot, cell, 0); }

bool CScreenBase::BlitCell(int destSlot, int mode, int sourceSlot, int cell) {
  SpriteDesc s;
  if (!GetCellDescMode(&s, sourceSlot, cell, mode)) return false;
  return DrawSprite(destSlot, s);
}

bool CScreenBase::BuildButtonImages(int stripSlot, ScreenButton* button) {
  if (!button) return false;
  int x = 0;
  int rowHeight = 0;
  // One button fills one row, its looks side by side. Looks of 100x30 and 120x40 land at x 0 and
  // 100; the strip width becomes at least 220 and the next row starts 40 lower.
  const int y = buttonStripNextRow;
  for (int look = 0; look < 4; ++look) {
    const ButtonPart& part = button->parts[look];
    if (!part.defined) continue;
    // The cell comes from the overlay picture; a part made of a background alone takes it there.
    const int cellSlot = part.overlay >= 0 ? part.overlay : part.background;
    const CSurface* cellPicture = SlotSurface(cellSlot);
    if (!cellPicture || part.cell < 0 || part.cell >= CSurface::kCellCount) return false;
    const PictureCell& c = cellPicture->cells[part.cell];
    // The background is cut out at the cell's screen position, so it is the very piece the button
    // will cover.
    if (part.background >= 0 && !Blit(0, part.background, c.destX, c.destY, c.width, c.height, stripSlot, x, y))
      return false;
    if (part.overlay >= 0 && !Blit(1, part.overlay, c.srcX, c.srcY, c.width, c.height, stripSlot, x, y))
      return false;
    // Background and overlay are already joined in the strip, so the finished look is drawn in
    // mode 0, as a plain copy.
    SetSpriteDesc(&button->looks[look], 0, stripSlot, x, y, c.width, c.height, c.destX, c.destY);
    x += c.width;
    rowHeight = std::max<int>(rowHeight, c.height);
  }
  buttonStripWidth = std::max(buttonStripWidth, x);
  // Reached only when every defined part was built; after a failure the next button starts on the
  // same row again.
  buttonStripNextRow += rowHeight;
  return true;
}

bool CScreenBase::StretchBlit(int sourceSlot, int sx, int sy, int width, int height, int destSlot, int x, int y,
                              int destWidth, int destHeight) {
  CSurface* src = SlotSurface(sourceSlot);
  CSurface* dst = SlotSurface(destSlot);
  if (!src || !dst || width <= 0 || height <= 0 || destWidth <= 0 || destHeight <= 0) return false;
  // The region is taken into a picture of its own and scaled into a second one of the scaled
  // size, so that scaling up never writes past either of them.
  auto region = std::make_unique<CSurface>();
  auto scaledPicture = std::make_unique<CSurface>();
  if (!region->Create32(width, height, 0) || !scaledPicture->Create32(destWidth, destHeight, 0)) return false;
  {
    plat::Point origin{0, 0};
    plat::Rect r = CStage::CommandRect(sx, sy, width, height);
    region->Blt(origin, src, r);
  }
  scaledPicture->StretchCopy(region.get(), 0, 0, width, height, 0, 0, destWidth, destHeight);
  plat::Point p{x, y};
  plat::Rect r{0, 0, destWidth, destHeight};
  dst->Blt(p, scaledPicture.get(), r);
  if (IsScreenSlot(destSlot)) {
    const plat::Rect d = CStage::CommandRect(x, y, destWidth, destHeight);
    AddDirtyRect(d.left, d.top, d.right, d.bottom);
  }
  return true;
}

bool CScreenBase::Transition(int sourceSlot, int sx, int sy, int width, int height, int x, int y, int duration,
                             uint8_t noSkip) {
  CSurface* src = SlotSurface(sourceSlot);
  if (!src) return false;
  // Without a host, a new save file's speed: the full duration.
  const int speed = screenHost_ ? screenHost_->EffectSpeed() : 0;
  // The speed is a percentage taken off the duration: 500 at speed 40 gives 60 * 500 / 100 = 300,
  // and speed 100 gives 0, which draws at once. The 64-bit product cannot overflow.
  const int64_t scaled = int64_t{100 - speed} * duration / 100;
  if (scaled == 0) {
    Blit(0, sourceSlot, sx, sy, width, height, 0, x, y);
    Flush();
    return true;
  }
  if (CStage* stage = screenHost_ ? screenHost_->Stage() : nullptr)
    stage->FadeInRegion(src, sx, sy, width, height, x, y, static_cast<int>(scaled), noSkip);
  return true;
}

bool CScreenBase::DrawString(int slot, int x, int y, const char* text, uint8_t smooth, int size, uint32_t colour) {
  CSurface* surface = SlotSurface(slot);
  CStage* stage = screenHost_ ? screenHost_->Stage() : nullptr;
  if (!surface || !stage) return false;
  plat::Rect r;
  if (!stage->DrawTextOnSurface(surface, x, y, text, smooth, &r, size, colour)) return false;
  // Only the rectangle grows; dirtyFlag is not set. Text alone does not make Flush repaint, but
  // goes out together with the next area added by AddDirtyRect.
  dirty.left = std::min(dirty.left, r.left);
  dirty.top = std::min(dirty.top, r.top);
  dirty.right = std::max(dirty.right, r.right);
  dirty.bottom = std::max(dirty.bottom, r.bottom);
  return true;
}

int CScreenBase::MeasureString(int slot, const char* text, int size, int spacing) {
  CSurface* surface = SlotSurface(slot);
  CStage* stage = screenHost_ ? screenHost_->Stage() : nullptr;
  return surface && stage ? stage->MeasureText(surface, text, size, spacing) : 0;
}

bool CScreenBase::DrawHistoryText(int page, int x, int y, int slot, int baseSize, uint32_t firstColour,
                                  uint32_t secondColour, int spacing, int gap) {
  CSurface* surface = SlotSurface(slot);
  CStage* stage = screenHost_ ? screenHost_->Stage() : nullptr;
  if (!surface || !stage) return false;
  // Starts empty, so a page for which no area is written adds nothing to the dirty rectangle.
  plat::Rect r{0, 0, 0, 0};
  stage->RenderHistoryPage(page, x, y, surface, &r, baseSize, firstColour, secondColour, spacing, gap);
  if (IsScreenSlot(slot) && r.right > r.left && r.bottom > r.top) AddDirtyRect(r.left, r.top, r.right, r.bottom);
  return true;
}

// --- movers --------------------------------------------------------------------------------

int CScreenBase::FindFreeMover() const {
  for (int i = 0; i < kMoverCount; ++i)
    if (!movers[static_cast<size_t>(i)].running) return i;
  return kNoItem;
}

bool CScreenBase::StartMoverRect(int sourceSlot, int sx, int sy, int width, int height, int fromX, int fromY,
                                 int toX, int toY, uint32_t duration, uint32_t delay) {
  const plat::Rect source{sx, sy, sx + width, sy + height};
  const plat::Point size{width, height}, from{fromX, fromY}, to{toX, toY};
  StartMover(sourceSlot, &source, &size, &from, &to, duration, delay);
  return true;
}

bool CScreenBase::StartMover(int sourceSlot, const plat::Rect* source, const plat::Point* size,
                             const plat::Point* from, const plat::Point* to, uint32_t duration, uint32_t delay) {
  CSurface* backdrop = SlotSurface(0);
  if (!SlotSurface(sourceSlot) || !source || !size || !from || !to || !backdrop) return false;
  const int index = FindFreeMover();
  if (index == kNoItem) return false;
  ScreenMover& m = movers[static_cast<size_t>(index)];
  m.sourceSlot = sourceSlot;
  m.source = *source;
  m.width = size->x;
  m.height = size->y;
  m.fromX = from->x;
  m.fromY = from->y;
  m.toX = to->x;
  m.toY = to->y;
  m.deltaX = to->x - from->x;
  m.deltaY = to->y - from->y;
  m.currentX = from->x;
  m.currentY = from->y;
  m.duration = duration;
  // Counted from the time of the last Update: now 1000 and a delay of 200 give 1200.
  m.start = now + delay;
  // The saved background covers every place the sprite passes over.
  m.background = std::make_unique<CSurface>();
  // Size of the box around start and end. A 50x40 sprite going from (100, 100) to (40, 130) needs
  // 110x70, taken from (40, 100).
  const int bw = m.width + std::abs(m.deltaX), bh = m.height + std::abs(m.deltaY);
  if (bw <= 0 || bh <= 0 || !m.background->Create32(bw, bh, 0)) {
    m.background.reset();
    return true;
  }
  plat::Point origin{0, 0};
  plat::Rect r = CStage::CommandRect(std::min(m.fromX, m.toX), std::min(m.fromY, m.toY), bw, bh);
  // Slot 0 is saved as it looks now. Whatever is drawn under the path later is overwritten when
  // RunMovers puts this copy back.
  m.background->Blt(origin, backdrop, r);
  m.running = 1;
  moversRunning = 1;
  return true;
}

bool CScreenBase::DrawToScreen(int mode, CSurface* source, const plat::Rect& sourceRect, int x, int y) {
  CSurface* screen = SlotSurface(0);
  if (!screen || !source) return false;
  plat::Point p{x, y};
  plat::Rect r = sourceRect;
  if (mode == 0) {
    if (source->hasAlpha && screen->hasAlpha) screen->BltWithAlpha(p, source, r);
    else screen->Blt(p, source, r);
  } else {
    screen->BltTransparent(p, source, r);
  }
  // Marked without asking IsScreenSlot, unlike in Blit: slot 0 counts as the screen here whatever
  // its kind.
  AddDirtyRect(x, y, x + sourceRect.Width(), y + sourceRect.Height());
  return true;
}

void CScreenBase::RunMovers() {
  // All backgrounds are put back before any sprite is drawn. Done mover by mover, one background
  // would wipe out a sprite just drawn where two paths cross.
  for (ScreenMover& m : movers) {
    if (!m.background) continue;
    DrawToScreen(0, m.background.get(), plat::Rect{0, 0, m.background->Width(), m.background->Height()},
                 std::min(m.fromX, m.toX), std::min(m.fromY, m.toY));
  }
  bool moving = false;
  for (ScreenMover& m : movers) {
    if (!m.running) continue;
    // Signed, so that a mover still waiting for its delay is seen as before its start.
    const int32_t t = static_cast<int32_t>(now - m.start);
    // The end point holds unless a branch below replaces it. A duration of 0 falls through to it
    // as well, so the division never sees zero.
    int x = m.toX, y = m.toY;
    if (t < 0) {
      x = m.fromX;
      y = m.fromY;
      moving = true;
    } else if (static_cast<uint32_t>(t) < m.duration) {
      // The distance is scaled without its sign, which is put back below. From x 100 with deltaX
      // -60, after 100 of 300 ms, ox is 60 * 100 / 300 = 20 and x becomes 80.
      const int64_t ox = int64_t{std::abs(m.deltaX)} * t / m.duration;
      const int64_t oy = int64_t{std::abs(m.deltaY)} * t / m.duration;
      x = m.fromX + static_cast<int>(m.deltaX < 0 ? -ox : ox);
      y = m.fromY + static_cast<int>(m.deltaY < 0 ? -oy : oy);
      m.currentX = x;
      m.currentY = y;
      moving = true;
    }
    CSurface* sprite = SlotSurface(m.sourceSlot);
    if (sprite) DrawToScreen(1, sprite, m.source, x, y);
  }
  // A mover that has arrived stays running and is redrawn at its end point until the last one is
  // done. All are released together, so their places are not free for FindFreeMover before that.
  if (!moving) {
    for (ScreenMover& m : movers) {
      if (!m.running) continue;
      m.background.reset();
      m.running = 0;
    }
    moversRunning = 0;
  }
  Flush();
}

void CScreenBase::FinishMovers() {
  // A mover whose time has come and whose duration is over lands on its end point.
  for (ScreenMover& m : movers) {
    // With start at now, t is 0 and not below a duration of 0, so the sprite lands on its end
    // point, even if its delay had not passed. One RunMovers then ends them all.
    m.duration = 0;
    m.start = now;
  }
  RunMovers();
}

// --- sounds ---------------------------------------------------------------------------------

void CScreenBase::PlayCachedSound(int index, const char* name, bool honourSkip, int volume) {
  if (index < 0 || index >= kSoundCacheCount || !name) return;
  PlayScreenSound(screenHost_, &cachedSoundNames[static_cast<size_t>(index)], index, name, honourSkip, volume);
}

void CScreenBase::SetInputEnabled(uint8_t on) {
  if (screenHost_) screenHost_->SetInputEnabled(on);
}

void CScreenBase::SetCursorShape(int id) {
  if (CCursorManager* cursors = screenHost_ ? screenHost_->Cursors() : nullptr) cursors->SetDefaultCursor(id);
}

// --- descriptors and services --------------------------------------------------------------

void SetSpriteDesc(SpriteDesc* sprite, int mode, int slot, int sx, int sy, int width, int height, int destX,
                   int destY) {
  // The braces below follow the field order of SpriteDesc, destination before source and slot
  // last, not the order of the parameters.
  if (!sprite) return;
  *sprite = SpriteDesc{mode, destX, destY, sx, sy, width, height, slot};
}

void SetSpriteDescPoints(SpriteDesc* sprite, int mode, int slot, int sx, int sy, plat::Point size,
                         plat::Point dest) {
  SetSpriteDesc(sprite, mode, slot, sx, sy, size.x, size.y, dest.x, dest.y);
}

bool SetButtonParts(ScreenButton* button, int background, int overlay, int cellNormal, int cellHover,
                    int cellPressed, int cellDisabled) {
  if (!button) return false;
  // The index is the look that BuildButtonImages uses: 0 normal, 1 hover, 2 pressed, 3 disabled. A
  // -1 leaves that part as it was, so 5, 6, -1, -1 sets only the first two.
  const int cells[4] = {cellNormal, cellHover, cellPressed, cellDisabled};
  for (int look = 0; look < 4; ++look)
    if (cells[look] != -1) button->parts[look] = ButtonPart{background, overlay, cells[look], 1};
  return true;
}

bool SetButtonPartsEach(ScreenButton* button, const int (&parts)[4][3]) {
  if (!button) return false;
  // Each row holds background, overlay and cell, so every look can use pictures of its own; a cell
  // of -1 skips the row.
  for (int look = 0; look < 4; ++look)
    if (parts[look][2] != -1) button->parts[look] = ButtonPart{parts[look][0], parts[look][1], parts[look][2], 1};
  return true;
}

// A borrowed pointer, null without a host, so callers must be ready for that.
const CSystemSaveFile* CScreenBase::SaveFile() const { return screenHost_ ? screenHost_->SaveFile() : nullptr; }
