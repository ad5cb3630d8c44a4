// The popup choice window: items, keyboard and mouse selection, and drawing into the canvas.
#include "popup/PopupSelectWnd.h"

#include <cstdlib>
#include "platform/Keys.h"

#include "resource/PictureArchive.h"
#include "resource/Surface.h"

// Turns keys and mouse input into a pick among the choice items and paints the items over the
// frame held in the base class canvas. State changes go through SetState, which records the new
// look and redraws that one item, while Redraw restores the whole frame and puts the items back to
// normal. A mouse pick takes a press and a release on the same item. Finish then stores the item
// number, ends the command and clears active. Nothing is drawn until the window is shown and has a
// canvas.
CPopupSelectWnd::CPopupSelectWnd(PopupSettings::Window& settings) : CQDTWnd(settings) {}

CPopupSelectWnd::~CPopupSelectWnd() = default;

bool CPopupSelectWnd::SetIconPicture(const std::string& name, uint8_t cellSize, CPictureArchive* archive) {
  iconPicture.reset();
  std::unique_ptr<CSurface> strip = archive ? archive->LoadPicture(name, false) : nullptr;
  return SetIconStrip(name, cellSize, std::move(strip));
}

// Takes ownership of the strip. A null strip drops the old one and leaves the name in the settings
// empty, so the settings never name a strip that is not held.
bool CPopupSelectWnd::SetIconStrip(const std::string& name, uint8_t cellSize, std::unique_ptr<CSurface> strip) {
  iconPicture = std::move(strip);
  settings.iconPicture.clear();
  if (!iconPicture) return false;
  iconCellSize = cellSize;
  settings.iconPicture = name;
  settings.iconCellSize = cellSize;
  return true;
}

// The settings get the same values as the item, so the record matches the window. Redraw also sets
// the items back to normal.
void CPopupSelectWnd::SetItemIcon(int item, int32_t row, int32_t x, int32_t y) {
  if (item < 0 || item >= kItems) return;
  Item& it = items[static_cast<size_t>(item)];
  it.present = 1;
  it.iconRow = static_cast<uint8_t>(row);
  it.x = x;
  it.y = y;
  settings.itemIcons[static_cast<size_t>(item)] = PopupSettings::Window::ItemIcon{1, row, x, y};
  Redraw();
}

void CPopupSelectWnd::ResetItemStates() {
  if (!shown) return;
  hoverItem = -1;
  for (int i = 0; i < kItems; ++i)
    if (items[static_cast<size_t>(i)].state != 0) SetState(i, 0);
  capturing = 0;
}

// Right and bottom edges are outside: an icon at x 100 with cell size 32 covers 100 to 131. Where
// items overlap, the lowest index wins. In icon mode the text beside the icon does not count as
// part of the item.
int CPopupSelectWnd::ItemAt(plat::Point point) const {
  for (int i = 0; i < kItems; ++i) {
    const Item& it = items[static_cast<size_t>(i)];
    if (!it.present) continue;
    const plat::Rect r = iconMode ? plat::Rect{it.x, it.y, it.x + iconCellSize, it.y + iconCellSize} : it.rect;
    if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom) return i;
  }
  return -1;
}

plat::Point CPopupSelectWnd::Reference(int item) const {
  const Item& it = items[static_cast<size_t>(item)];
  return iconMode ? plat::Point{it.x, it.y} : plat::Point{it.rect.left, it.rect.top};
}

bool CPopupSelectWnd::OnKeyDown(int key) {
  namespace vk = plat::vk;
  // Enter is reported as used even when nothing is hovered or no choice is waiting, so it does not
  // go on to the main window.
  if (key == vk::Return) {
    if (active && hoverItem >= 0) pressedItem = hoverItem;
    return true;
  }
  const bool vertical = key == vk::Up || key == vk::Down;
  if (!vertical && key != vk::Left && key != vk::Right) return false;
  // Without a present item under the hover there is no point to measure from, so the arrow starts
  // at item 0 whatever its direction.
  if (hoverItem < 0 || !items[static_cast<size_t>(hoverItem)].present) {
    const int old = hoverItem;
    hoverItem = 0;
    if (old >= 0) SetState(old, 0);
    SetState(0, 1);
    return true;
  }
  // The sign lets one comparison serve opposite arrows. With items at y 0, 20 and 40 and the hover
  // at 0, Down gives 20 and 40 and picks 20. Up gives -20 and -40, so nothing is ahead and the
  // lowest value, -40, wraps to the item at 40.
  const int sign = key == vk::Up || key == vk::Left ? -1 : 1;
  const plat::Point ref = Reference(hoverItem);
  // Distance along the arrow (positive: in its direction) and across it.
  auto along = [&](plat::Point p) { return sign * (vertical ? p.y - ref.y : p.x - ref.x); };
  auto across = [&](plat::Point p) { return std::abs(vertical ? p.x - ref.x : p.y - ref.y); };
  // The nearest item ahead, or else the farthest behind; ties go to the one least off the line.
  int ahead = -1, behind = -1;
  for (int i = 0; i < kItems; ++i) {
    if (i == hoverItem || !items[static_cast<size_t>(i)].present) continue;
    const plat::Point p = Reference(i);
    const int d = along(p);
    // Items level with the hovered one are neither ahead nor behind, so Up and Down do not move
    // sideways within a row of icons.
    if (d == 0) continue;
    // Ahead the smallest distance is the nearest, behind the most negative the farthest.
    int& best = d > 0 ? ahead : behind;
    if (best >= 0) {
      const plat::Point b = Reference(best);
      // On a full tie in both distances the earlier index stays.
      if (d > along(b) || (d == along(b) && across(p) >= across(b))) continue;
    }
    best = i;
  }
  const int next = ahead >= 0 ? ahead : behind;
  // No other item lies along this axis; the key still counts as used.
  if (next < 0) return true;
  SetState(hoverItem, 0);
  hoverItem = next;
  SetState(next, 1);
  return true;
}

int CPopupSelectWnd::OnClickDown(plat::Point point) {
  const int item = ItemAt(point);
  // A press outside the items stores -1, which keeps the later release from picking anything.
  pressedItem = item;
  if (item >= 0) SetState(item, 2);
  return 1;
}

void CPopupSelectWnd::OnClickUp(plat::Point point) {
  // The press is cleared before any branch, so it cannot pair with a later release.
  const int pressed = pressedItem;
  pressedItem = -1;
  if (!active) {
    if (hooks.clickThrough) hooks.clickThrough();
    return;
  }
  // Letting go over another item or over empty space drops the press without ending the choice.
  if (pressed >= 0 && ItemAt(point) == pressed) Finish(pressed);
}

void CPopupSelectWnd::OnMouseMoveInside(plat::Point point) {
  if (windowHooks.borderCursor) windowHooks.borderCursor(settings.movable && OnBorder(point));
  const int item = ItemAt(point);
  for (int i = 0; i < kItems; ++i) {
    if (!items[static_cast<size_t>(i)].present) continue;
    const uint8_t want = i == item ? 1 : 0;
    // The comparison uses the drawn state, not hoverItem, so a hover look that Redraw reset comes
    // back with the next move. A pressed item (2) matches neither wanted value and also changes
    // here.
    if (items[static_cast<size_t>(i)].state != want) SetState(i, want);
  }
  hoverItem = item;
  capturing = item >= 0 ? 1 : 0;
}

void CPopupSelectWnd::OnRightButtonDown() {
  hoverItem = -1;
  if (active) Finish(-1);
}

void CPopupSelectWnd::Finish(int32_t value) {
  // The result is stored before the command ends, so the variable already holds it when endCommand
  // runs. Both hooks still see active set.
  if (hooks.storeResult) hooks.storeResult(resultVariable, value);
  if (hooks.endCommand) hooks.endCommand();
  active = 0;
}

// The index must be 0 to 31, as it is not checked here. The state is kept even when DrawItem draws
// nothing.
void CPopupSelectWnd::SetState(int item, uint8_t state) {
  items[static_cast<size_t>(item)].state = state;
  DrawItem(item);
}

void CPopupSelectWnd::Redraw() {
  if (!shown || !canvas) return;
  RestoreCanvas(plat::Rect{0, 0, canvas->Width(), canvas->Height()});
  for (int i = 0; i < kItems; ++i) {
    items[static_cast<size_t>(i)].state = 0;
    DrawItem(i);
  }
  if (textShown) {
    // labelCount is a plain public field, so the second test keeps the loop inside the array.
    for (int i = 0; i < labelCount && i < kItems; ++i) {
      ButtonItem& label = labels[static_cast<size_t>(i)];
      canvas->DrawTextShadow(label.rect.left, label.rect.top, label.colour, label.shadowColour, font, fontSize,
                             label.text.c_str(), shadow);
    }
  }
}

void CPopupSelectWnd::DrawItem(int item) {
  if (!shown || !canvas) return;
  Item& it = items[static_cast<size_t>(item)];
  if (!it.present) return;
  // A pressed item uses the normal colours; only the icon column shows the press.
  const Colours& look = it.state == 1 ? hoverColours : normalColours;
  const int cell = iconCellSize;
  if (iconMode && iconPicture) {
    // The frame goes back first, or the previous icon would show through the transparent parts of
    // the new one.
    RestoreCanvas(plat::Rect{it.x, it.y, it.x + cell, it.y + cell});
    const int column = kIconColumn[it.state > 2 ? 0 : it.state];
    plat::Point at{it.x, it.y};
    // With cell 32, row 3 and state 1, the column is 0 and the source is x 0 to 32, y 96 to 128.
    plat::Rect from{column * cell, it.iconRow * cell, (column + 1) * cell, (it.iconRow + 1) * cell};
    canvas->BltTransparent(at, iconPicture.get(), from);
  }
  if (!textShown) return;
  if (iconMode) {
    canvas->DrawTextShadow(it.x + cell + 8, it.y + (cell - fontSize) / 2, look.text, look.shadow, font, fontSize,
                           it.text.c_str(), shadow);
    return;
  }
  plat::Rect area = it.rect;
  // The bar leaves 15 pixels free on both sides and rounds its height up to a multiple of 20: font
  // size 16 gives 20, size 24 gives 40.
  if (barMode) area = plat::Rect{15, it.rect.top, 15 + Width() - 30, it.rect.top + (fontSize + 19) / 20 * 20};
  // A background equal to keyColour means no fill: the frame is restored, which also removes the
  // old text.
  if (look.background == keyColour) {
    RestoreCanvas(area);
  } else {
    canvas->FillRect(area, look.background);
  }
  int x = it.rect.left;
  if (centreText) {
    const int textWidth = canvas->MeasureText(it.text.c_str(), font, fontSize, 0);
    // A text 120 wide in a rectangle 200 wide starts 40 in; a text wider than the rectangle starts
    // left of it.
    x = it.rect.left + (it.rect.Width() - textWidth) / 2;
  }
  canvas->DrawTextShadow(x, it.rect.top, look.text, look.shadow, font, fontSize, it.text.c_str(), shadow);
}
