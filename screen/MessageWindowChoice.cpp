// Choices in a message window: up to 32 items drawn into the text layer with up to 32 plain
// labels, picked with the mouse or the arrow keys and Return; the pick goes into a script
// variable and ends the waiting scenario command.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/GameSettings.h"
#include "platform/Keys.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "resource/CursorManager.h"
#include "resource/Surface.h"
#include "screen/MessageWindow.h"
#include "screen/ScreenHost.h"
#include "screen/TextHost.h"
#include "stage/ScrollViewMode.h"

namespace {
// Screens can run without a host, and a host without a cursor manager; either way the call does
// nothing.
void ShowCurrentCursor(IScreenHost* host) {
  if (CCursorManager* cursors = host ? host->Cursors() : nullptr) cursors->ShowCurrentCursor();
}

// Without a platform window the result is (-1, -1), which lies outside the client area.
plat::Point CursorInClient() {
  plat::IWindow* w = plat::Sys().window;
  return w ? w->CursorPos() : plat::Point{-1, -1};
}

// The right and bottom edges are excluded, so items that touch share no point: a rectangle from 10
// to 20 holds 10 but not 20.
bool Contains(const plat::Rect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }
}  // namespace

// --- setting up ------------------------------------------------------------------------------

void CMessageWindow::OpenChoice(int count, int flags) {
  if (!created) return;
  mode = 2;
  openModes |= 2;
  // Only 32 items exist: a larger count would reach past them.
  choiceCount = static_cast<uint8_t>(std::clamp(count, 0, kChoiceItems));
  // The flags are bit values: 10 (2 + 8) draws the items with bars and leaves them uncentred.
  drawItems = flags & 2 ? 1 : 0;
  centred = flags & 4 ? 1 : 0;
  barStyle = flags & 8 ? 1 : 0;
  DrawFramePicture(0, false);
  ClearPage();
  // The count and the style flags must be set by now, since this draws from them. Items and labels
  // must have been added before too: AddChoice and AddButton only store them.
  RedrawChoices();
  // The items are visible but take no input yet; SetChoiceMode starts the choice.
  choiceActivity = 0;
  chosenItem = -2;
  mouseCaptured = 0;
  RedrawWindow();
  Show();
}

void CMessageWindow::AddChoice(int item, const char* text, int x, int y, int w, int h) {
  if (item < 0 || item >= kChoiceItems) return;
  ChoiceItem& c = choices[static_cast<size_t>(item)];
  c.present = 1;
  c.text = text ? text : "";
  // The origin is added once, here, so a later change of the text rectangle does not move the
  // item. With the origin at (16, 16), x 10, y 20, w 200 and h 24 give the rectangle 26, 36, 226,
  // 60.
  const int left = textRect.left + x, top = textRect.top + y;
  c.rect = plat::Rect{left, top, left + w, top + h};
}

void CMessageWindow::ClearChoices() {
  // Clearing the flag is enough to take an item out of drawing, hovering and arrow-key moves,
  // which all test it.
  for (ChoiceItem& c : choices) c.present = 0;
  for (ButtonItem& b : labels) {
    b.text.clear();
    b.rect = plat::Rect{};
  }
  labelCount = 0;
}

void CMessageWindow::ShuffleChoices() {
  // The list holds the numbers of the present items, so gaps in the numbering do not matter. With
  // fewer than two items the loop below does not run, and the remainder is never taken by 0.
  int list[kChoiceItems];
  int n = 0;
  for (int i = 0; i < kChoiceItems; ++i)
    if (choices[static_cast<size_t>(i)].present) list[n++] = i;
  // Each item trades its place with one below it in the list: the places go round in a single
  // cycle, so no item keeps its own.
  for (int k = n - 1; k >= 1; --k) {
    const int r = plat::Random() % k;
    // Only the rectangles trade places. Text and item number stay together, so the number written
    // as the result means the same text wherever it was shown.
    std::swap(choices[static_cast<size_t>(list[k])].rect, choices[static_cast<size_t>(list[r])].rect);
  }
}

void CMessageWindow::AddButton(const char* text, int x, int y, int w, int h, uint32_t colour, uint32_t shadowColour) {
  // Labels past the 32nd are dropped, which keeps labelCount a valid bound for the drawing loop.
  if (labelCount >= kChoiceLabels) return;
  ButtonItem& b = labels[static_cast<size_t>(labelCount++)];
  b.text = text ? text : "";
  // Unlike AddChoice, this takes x and y as they are, without the text rectangle's origin.
  b.rect = plat::Rect{x, y, x + w, y + h};
  b.colour = colour;
  b.shadowColour = shadowColour;
}

void CMessageWindow::SetChoiceColors(uint32_t normalText, uint32_t normalShadow, uint32_t normalBar,
                                     uint32_t highlightText, uint32_t highlightShadow, uint32_t highlightBar) {
  // The struct's order is text, bar, shadow, while the parameters come as text, shadow, bar; the
  // last two change places here.
  normalLook = ChoiceLook{normalText, normalBar, normalShadow};
  highlightLook = ChoiceLook{highlightText, highlightBar, highlightShadow};
}

void CMessageWindow::SetChoiceMode(int variable, int choiceMode) {
  switch (choiceMode & 3) {
    case 0: {
      // This must be set before the mouse move below, because ChoiceHover highlights nothing while
      // the activity is 0. The move is made up from the current cursor position, so the mouse need
      // not stir first.
      choiceActivity = 1;
      resultVariable = variable;
      const plat::Point p = CursorInClient();
      HandleMouseMove(0, p.x, p.y);
      break;
    }
    case 1:
      // With activity 2 a pick is only kept in chosenItem: ChoiceRelease neither writes the
      // variable nor ends the command. The script fetches the result with mode 3.
      choiceActivity = 2;
      chosenItem = -2;
      resultVariable = variable;
      break;
    case 2:
      choiceActivity = 0;
      chosenItem = -2;
      pressedItem = -1;
      ReleaseCapture();
      break;
    default: {
      // This is a query: it changes neither the activity nor chosenItem, so it can be repeated
      // while the choice runs. It writes to the variable passed in now, not to resultVariable.
      int32_t result = -2;
      if (chosenItem >= 0 && chosenItem < choiceCount) {
        result = chosenItem;
      } else if (choiceActivity != 0 && shown) {
        // A choice cancelled with the right button held over the window.
        const plat::Point p = CursorInClient();
        plat::IEvents* events = plat::Sys().events;
        const bool rightHeld = events && events->IsPhysicallyDown(plat::vk::RButton);
        if (rightHeld && Contains(WindowRect(), p.x, p.y)) result = -1;
      }
      if (ITextHost* e = Story()) e->SetVariable(variable, result);
      break;
    }
  }
}

// --- drawing ---------------------------------------------------------------------------------

plat::Rect CMessageWindow::ChoiceArea(int item) const {
  const plat::Rect& r = choices[static_cast<size_t>(item)].rect;
  if (!barStyle) return r;
  // The height is the font size rounded up to a multiple of 20: size 20 gives 20, size 24 gives 43
  // / 20 * 20 = 40. The bar is centred on the item, so an item from 100 to 124 gets a bar from 92
  // to 132.
  const int barHeight = (fontSize + 19) / 20 * 20;
  const int top = (r.top + r.bottom - barHeight) / 2;
  // The bar ignores the item's left and right and leaves 15 pixels free on both sides: 15 to 625
  // in a window 640 wide. Mouse tests still use the item's own rectangle.
  return plat::Rect{15, top, 15 + width - 30, top + barHeight};
}

void CMessageWindow::DrawChoice(int item, bool highlighted) {
  if (item < 0 || item >= kChoiceItems || !frame || !textLayer) return;
  const ChoiceItem& c = choices[static_cast<size_t>(item)];
  if (!c.present) return;
  const ChoiceLook& look = highlighted ? highlightLook : normalLook;
  int x = c.rect.left, y = c.rect.top;
  if (centred) {
    // The width is estimated at half the font size a byte, so a two-byte character counts as a
    // full cell. Eight bytes at size 24 make 96 pixels; in a rectangle from 100 to 300 the text
    // starts at (300 - 96 + 100) / 2 = 152.
    const int textWidth = static_cast<int>(c.text.size()) * fontSize / 2;
    x = (c.rect.right - textWidth + c.rect.left) / 2;
    y = (c.rect.bottom - fontSize + c.rect.top) / 2;
  }
  if (barStyle) {
    // The bar is opaque on the transparent text layer.
    const plat::Rect bar = plat::Intersect(ChoiceArea(item), plat::Rect{0, 0, textLayer->Width(), textLayer->Height()});
    plat::Rect fill = bar;
    textLayer->FillRect(fill, look.bar);
    // The alpha plane has one byte a pixel in rows of the layer's width. The bar was clipped to
    // the layer above, which keeps these writes inside the plane.
    if (uint8_t* alpha = textLayer->AlphaPlane())
      for (int row = bar.top; row < bar.bottom; ++row)
        std::memset(alpha + static_cast<size_t>(row) * textLayer->Width() + bar.left, 255,
                    static_cast<size_t>(std::max(bar.Width(), 0)));
  }
  // The text comes after the bar, which would otherwise cover it.
  textLayer->DrawTextSmooth(x, y, look.text, look.shadow, font.get(), fontSize, c.text.c_str(), shadow);
}

void CMessageWindow::RedrawChoices() {
  ClearPage();
  if (drawItems && textLayer) {
    for (int i = 0; i < choiceCount; ++i) DrawChoice(i, false);
    for (int i = 0; i < labelCount; ++i) {
      const ButtonItem& b = labels[static_cast<size_t>(i)];
      int x = b.rect.left, y = b.rect.top;
      if (centred) {
        x = (b.rect.right - static_cast<int>(b.text.size()) * fontSize / 2 + b.rect.left) / 2;
        y = (b.rect.bottom - fontSize + b.rect.top) / 2;
      }
      textLayer->DrawTextSmooth(x, y, b.colour, b.shadowColour, font.get(), fontSize, b.text.c_str(), shadow);
    }
  }
  // Everything was just drawn plain, so the flags must agree. A flag left set would make
  // ChoiceHover take the item for highlighted already and not draw it.
  for (ChoiceItem& c : choices) c.highlighted = 0;
  if (shown) {
    const plat::Rect area = ClampedTextRect();
    RedrawBox(area.left, area.top, area.right, area.bottom);
  }
}

// The item number is not checked here; callers pass 0 to 31. drawItems is not consulted either, so
// an item that RedrawChoices left out is still drawn once its highlight changes.
void CMessageWindow::SetChoiceHighlight(int item, bool on) {
  ChoiceItem& c = choices[static_cast<size_t>(item)];
  c.highlighted = on ? 1 : 0;
  DrawChoice(item, on);
  // The area is repainted rather than the item's rectangle, since a bar reaches beyond it.
  const plat::Rect r = ChoiceArea(item);
  RedrawBox(r.left, r.top, r.right, r.bottom);
}

// --- mouse -----------------------------------------------------------------------------------

int CMessageWindow::ChoiceAt(int x, int y) const {
  for (int i = 0; i < choiceCount; ++i)
    if (Contains(choices[static_cast<size_t>(i)].rect, x, y)) return i;
  // The count stands for "no item"; callers tell a hit by comparing with choiceCount.
  return choiceCount;
}

void CMessageWindow::TakeCapture() {
  if (mouseCaptured) return;
  mouseCaptured = 1;
  if (plat::IWindow* w = plat::Sys().window) w->CaptureMouse(true);
}

void CMessageWindow::ChoiceHover(unsigned flags, int x, int y) {
  ShowCurrentCursor(screenHost_);
  const bool inClient = x >= 0 && x < 640 && y >= 0 && y < 480;
  // Capture is given up when the pointer is off this window but still in the 640 x 480 client
  // area. Outside the client area it is kept.
  if (mouseCaptured && !Contains(WindowRect(), x, y) && inClient) ReleaseCapture();
  if (choiceActivity == 0) return;
  // A left button held without a press recorded here belongs to a drag begun elsewhere, which must
  // not highlight items.
  if (pressedItem == -1 && (flags & mouse_flags::kLeft)) return;
  const int wx = x - positionX, wy = y - positionY;
  // Counts highlights gained minus lost. Entering an item from empty space gives 1 and leaving it
  // gives -1; going straight from one item to another gives 0 and leaves the capture as it is.
  int balance = 0;
  int under = choiceCount;
  for (int i = 0; i < choiceCount; ++i) {
    const ChoiceItem& c = choices[static_cast<size_t>(i)];
    if (!c.present) continue;
    const bool inside = Contains(c.rect, wx, wy);
    if (inside) under = i;
    if (inside && !c.highlighted) {
      SetChoiceHighlight(i, true);
      ++balance;
    } else if (!inside && c.highlighted) {
      SetChoiceHighlight(i, false);
      --balance;
    }
  }
  // A press follows the pointer: pressed on item 1 and dragged to item 2, it becomes a press on 2.
  // Off all items it becomes choiceCount, and the release then picks nothing.
  if (pressedItem != -1) pressedItem = under;
  if (balance > 0) TakeCapture();
  else if (balance < 0 && pressedItem == -1) ReleaseCapture();
}

void CMessageWindow::ChoicePress(int x, int y) {
  if (choiceActivity == 0) return;
  // A press beside the items stores choiceCount, which differs from -1, no press at all.
  pressedItem = ChoiceAt(x - positionX, y - positionY);
}

void CMessageWindow::ChoiceRelease(int x, int y) {
  if (choiceActivity == 0) {
    // With no choice running, the click is handed to the host.
    if (screenHost_) screenHost_->InterruptOnClick();
    return;
  }
  if (pressedItem == -1 || !screenHost_ || screenHost_->GetMessageWindowState() != 1) return;
  ReleaseCapture();
  if (pressedItem < choiceCount) {
    // Return's release comes at no point: the item Return chose stands for it.
    const int released = screenHost_->KeyboardClick() ? chosenItem : ChoiceAt(x - positionX, y - positionY);
    if (released == pressedItem) {
      chosenItem = pressedItem;
      if (choiceActivity == 1) {
        if (ITextHost* e = Story()) {
          // The variable is written before the command ends, so the result is in place when the
          // scenario goes on.
          e->SetVariable(resultVariable, chosenItem);
          e->EndCommand();
        }
        // Ends the choice, so further clicks cannot pick again.
        choiceActivity = 0;
      }
    }
  }
  pressedItem = -1;
}

// --- keys ------------------------------------------------------------------------------------

void CMessageWindow::OnChoiceKey(int vk) {
  // Only a window in choice mode has items on its page to move between.
  if (mode != 2) return;
  // Mouse and keys share the highlight flags, so several items may be lit: arrows move on from the
  // last, Return takes the first.
  int firstHighlighted = -1, lastHighlighted = -1;
  for (int i = 0; i < kChoiceItems; ++i)
    if (choices[static_cast<size_t>(i)].highlighted) {
      if (firstHighlighted < 0) firstHighlighted = i;
      lastHighlighted = i;
    }
  switch (vk) {
    case plat::vk::Up:
    case plat::vk::Down:
    case plat::vk::Left:
    case plat::vk::Right: {
      const int next = NearestChoice(lastHighlighted, vk);
      // Old highlights go first, leaving at most one lit. When next is -1 all of them go out.
      for (int i = 0; i < kChoiceItems; ++i)
        if (i != next && choices[static_cast<size_t>(i)].highlighted) SetChoiceHighlight(i, false);
      if (next >= 0 && next < kChoiceItems && !choices[static_cast<size_t>(next)].highlighted)
        SetChoiceHighlight(next, true);
      break;
    }
    case plat::vk::Return:
      // Return acts as a button going down: it only records the press, and only for a lit item
      // while a choice runs.
      if (choiceActivity != 0 && firstHighlighted >= 0) pressedItem = firstHighlighted;
      break;
    default: break;
  }
}

int CMessageWindow::NearestChoice(int current, int vk) const {
  auto usable = [&](int i) { return i < choiceCount && choices[static_cast<size_t>(i)].present; };
  if (current < 0) {
    // From nowhere: the top-most, then left-most item (a later one wins a tie).
    int best = -1, bestTop = 480, bestLeft = 640;
    for (int i = 0; i < kChoiceItems; ++i) {
      if (!usable(i)) continue;
      const plat::Rect& r = choices[static_cast<size_t>(i)].rect;
      if (r.top < 1 || r.top > 480) continue;
      if (r.top <= bestTop && r.left <= bestLeft) {
        best = i;
        bestTop = r.top;
        bestLeft = r.left;
      }
    }
    return best;
  }
  if (current >= kChoiceItems || !choices[static_cast<size_t>(current)].present) return 0;
  const int cx = choices[static_cast<size_t>(current)].rect.left;
  const int cy = choices[static_cast<size_t>(current)].rect.top;
  // Along the key's axis an item must lie beyond the current one (ahead, or behind it for the
  // wrap-around); the nearest ahead wins, the farthest behind; across the axis the closest,
  // later items winning ties.
  const bool vertical = vk == plat::vk::Up || vk == plat::vk::Down;
  const bool forward = vk == plat::vk::Right || vk == plat::vk::Down;
  if (!vertical && vk != plat::vk::Left && vk != plat::vk::Right) return current;
  // "Along" is the axis the key moves on: for Up and Down it is the top edge, for Left and Right
  // the left edge.
  const int along0 = vertical ? cy : cx;
  const int across0 = vertical ? cx : cy;
  const int alongLimit = vertical ? 480 : 640;
  const int acrossLimit = vertical ? 640 : 480;
  struct Best {
    int item = -1;
    int along, across;
  };
  // Forward keys start from the far end and take smaller values; backward keys from 0 and take
  // larger ones; the wrap-around candidate is searched on the other side with the same test.
  Best ahead{-1, forward ? alongLimit : 0, acrossLimit};
  Best behind{-1, forward ? alongLimit : 0, acrossLimit};
  for (int i = 0; i < kChoiceItems; ++i) {
    if (i == current || !usable(i)) continue;
    const plat::Rect& r = choices[static_cast<size_t>(i)].rect;
    const int along = vertical ? r.top : r.left;
    const int across = vertical ? r.left : r.top;
    const bool isAhead = forward ? along > along0 : along < along0;
    const bool isBehind = forward ? along < along0 : along > along0;
    Best* b = isAhead ? &ahead : isBehind ? &behind : nullptr;
    // An item level with the current one on the key's axis is no candidate. In a single column
    // with equal left edges, Left and Right therefore find nothing and the current item is
    // returned.
    if (!b) continue;
    // One test serves both searches. Take tops 100, 130 and 160 in one column. Down from 100
    // accepts 130 and refuses 160, giving the nearest ahead. Down from 160 has nothing ahead;
    // behind it accepts 100 and refuses 130, which wraps to the top.
    const bool better = forward ? along <= b->along : along >= b->along;
    if (better && std::abs(across0 - across) <= std::abs(across0 - b->across)) *b = Best{i, along, across};
  }
  if (ahead.item >= 0) return ahead.item;
  if (behind.item >= 0) return behind.item;
  return current;
}
