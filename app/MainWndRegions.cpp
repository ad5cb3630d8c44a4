// The main window's region choices: 64 click regions enabled by script flags or variables, a
// 640x480 hit map of region numbers for shapes that are not rectangles, the highlight that
// follows the pointer, arrow-key navigation by explicit links or by geometry, and the
// blocking choice and the non-blocking poll that hand the result to the scenario.
#include <algorithm>
#include <cstring>

#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "core/KeyState.h"
#include "platform/Keys.h"
#include "platform/Platform.h"
#include "resource/PictureArchive.h"
#include "resource/Surface.h"
#include "scenario/ScenarioEngine.h"
#include "stage/Stage.h"

namespace {
// Turns pointer and arrow-key input into a region number and hands it to the scenario. Hit tests
// combine the rectangles with the hit map and feed both kinds of choice. The blocking one starts
// in BeginChoice, follows the pointer and ends in CommitChoice, which lets the scenario go on; the
// polled one reports choiceCurrent, which pointer moves and arrow keys share, each time
// UpdateChoice is called. The highlighted bytes record which region is lit, because drawing a
// highlight twice removes it.
constexpr int kRegions = CMainWnd::kRegionCount;
constexpr int kMapWidth = CMainWnd::kHitMapWidth;
constexpr int kMapHeight = CMainWnd::kHitMapHeight;
constexpr uint32_t kJoystickButton1 = 1u << 4;
constexpr uint32_t kJoystickButton2 = 1u << 5;

bool InScreen(plat::Point p) { return p.x >= 0 && p.x < kMapWidth && p.y >= 0 && p.y < kMapHeight; }

// Without a window the result is (-1, -1), which InScreen rejects, so UpdateChoice treats the
// pointer as off the screen.
plat::Point CursorInClient() {
  plat::IWindow* w = plat::Sys().window;
  return w ? w->CursorPos() : plat::Point{-1, -1};
}

bool PhysicallyDown(int key) {
  plat::IEvents* events = plat::Sys().events;
  return events && events->IsPhysicallyDown(key);
}

// Up and left walk down through the region numbers, right and down up through them.
bool WalksDown(int vk) { return vk == plat::vk::Left || vk == plat::vk::Up; }

// The second remainder is needed because C++ keeps the sign of a negative number: -1 gives -1,
// then 63, while 64 gives 0.
int Wrap64(int n) { return ((n % kRegions) + kRegions) % kRegions; }
}  // namespace

// --- tests -----------------------------------------------------------------------------------

bool CMainWnd::IsRegionEnabled(int region) const {
  // Without an engine there are no flags or variables to ask, so every region counts as disabled.
  if (region < 0 || region >= kRegions || !engine) return false;
  const ChoiceRegion& r = choiceRegions[static_cast<size_t>(region)];
  // Kind 0 reads a script flag; any other kind reads a variable, where every value but 0 enables
  // the region.
  if (r.conditionKind == 0) return engine->Flags().IsSet(r.conditionIndex);
  return engine->Variables().GetAt(r.conditionIndex) != 0;
}

// A negative region passes the first test but is turned down by IsRegionEnabled, so -1 can be
// passed in.
bool CMainWnd::IsRegionInChoice(int region) const { return region < regionCount && IsRegionEnabled(region); }

// Returns -1 when there is no map or the point is off the screen, which can match no region. Cells
// lie row by row: x 10, y 2 is cell 2 * 640 + 10 = 1290.
int CMainWnd::GetHitMapValue(int x, int y) const {
  if (!hitMap || !InScreen(plat::Point{x, y})) return -1;
  return hitMap[static_cast<size_t>(y) * kMapWidth + x];
}

int CMainWnd::HitTestRegion(int x, int y) const {
  // The map holds nothing outside the screen; rectangles may reach past it.
  const int mapped = GetHitMapValue(x, y);
  // The lowest enabled number wins where regions overlap, whether it matched by rectangle or by
  // map. If the point is in region 5's rectangle and its map cell holds 2, region 2 is returned
  // when enabled, otherwise 5.
  for (int i = 0; i < regionCount; ++i) {
    if (!IsRegionEnabled(i)) continue;
    if (choiceRegions[static_cast<size_t>(i)].Contains(x, y) || mapped == i) return i;
  }
  return -1;
}

// --- the choice ------------------------------------------------------------------------------

void CMainWnd::DrawChoiceHighlight(int region) {
  if (region < 0 || region >= kRegions || !stage) return;
  const ChoiceRegion& r = choiceRegions[static_cast<size_t>(region)];
  // Widths and offsets are worked out in 64 bits, as script-set edges could overflow an int, and
  // then clamped. Edges 100 and 180 with an offset of 20 fill from 120, 80 wide.
  const int64_t w = int64_t{r.right} - r.left, h = int64_t{r.bottom} - r.top;
  auto fit = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  stage->FillRect(stage->displayedPage, r.red, r.green, r.blue, fit(int64_t{r.left} + stage->offsetX),
                  fit(int64_t{r.top} + stage->offsetY), fit(w), fit(h), true);
}

void CMainWnd::BeginChoice(uint32_t resultVar, uint32_t howVar, int count, bool rightCancels) {
  howVariable = howVar;
  // Only 64 regions exist.
  regionCount = static_cast<uint8_t>(std::clamp(count, 0, kRegions));
  // The variable numbers are only stored here; CommitChoice writes to them when the choice ends.
  resultVariable = resultVar;
  choiceActive = rightCancels ? 2 : 1;
  // Old bytes must be cleared before the region under the pointer is lit, or FollowChoicePointer
  // and CommitChoice would draw a highlight that is not on the screen.
  for (int i = 0; i < regionCount; ++i) choiceRegions[static_cast<size_t>(i)].highlighted = 0;
  const plat::Point p = CursorInClient();
  const int under = HitTestRegion(p.x, p.y);
  if (under >= 0) {
    choiceRegions[static_cast<size_t>(under)].highlighted = 1;
    DrawChoiceHighlight(under);
  }
  if (g_keyState) g_keyState->ClearAdvanceKeyEdges();
}

void CMainWnd::CommitChoice(int x, int y, int how) {
  if (engine) {
    // The region is tested afresh at the given point, so -1 is stored when no enabled region lies
    // there. Both variables are set before the scenario continues and can read them.
    engine->SetVariable(static_cast<int32_t>(resultVariable), HitTestRegion(x, y));
    engine->SetVariable(static_cast<int32_t>(howVariable), how);
  }
  // Drawing a highlighted region again takes its highlight off the screen; the bytes stay.
  for (int i = 0; i < regionCount; ++i)
    if (choiceRegions[static_cast<size_t>(i)].highlighted) DrawChoiceHighlight(i);
  // Cleared before the scenario continues: if that begins another choice, clearing afterwards
  // would end it at once.
  choiceActive = 0;
  ContinueScenario();
}

void CMainWnd::UpdateChoice(uint32_t resultVar, uint32_t howVar, int count, bool cancelAllowed, bool edgeMode) {
  // Leaving here keeps the script variables, the released Escape and the key sets as they are for
  // a later poll.
  if (IsSystemScreenActive() || !engine) return;
  const plat::Point p = CursorInClient();
  const bool outside = !InScreen(p);
  const bool leftDown = g_keyState && g_keyState->downSet.Test(plat::vk::LButton);
  int32_t result;
  // -2 means the pointer is off the screen with nothing selected, or with the left button down.
  // With region 4 selected and the button up, 4 is still reported, so a keyboard selection
  // survives the pointer leaving.
  if ((outside && choiceCurrent < 0) || (outside && leftDown)) {
    result = -2;
  } else {
    regionCount = static_cast<uint8_t>(std::clamp(count, 0, kRegions));
    // The selection may have been disabled, or fall outside the new count, since it was made; it
    // is then reported as -1.
    result = IsRegionInChoice(choiceCurrent) ? choiceCurrent : -1;
  }
  int32_t how = 0;
  // Tested before the confirming input, so in edge mode a released Return or a complete click
  // replaces a cancel made in the same poll.
  if (cancelAllowed) {
    if (edgeMode ? escReleased != 0 : g_keyState && g_keyState->downSet.Test(plat::vk::RButton)) how = -1;
  }
  if (edgeMode) {
    if (g_keyState && g_keyState->upSet.Test(plat::vk::Return)) how = 2;
    // A complete click: pressed and let go since the last poll.
    if (g_keyState && g_keyState->pressedEdges.Test(plat::vk::LButton) && g_keyState->upSet.Test(plat::vk::LButton))
      how = 2;
  } else {
    // Later tests win.
    const uint32_t joystick = ReadJoystick();
    if (joystick & kJoystickButton1) how = 2;
    if (joystick & kJoystickButton2) how = -1;
    if (PhysicallyDown(plat::vk::Return)) how = 2;
    if (PhysicallyDown(plat::vk::Escape)) how = -1;
    if (PhysicallyDown(plat::vk::RButton)) how = -1;
    if (leftDown) how = 2;
  }
  engine->SetVariable(static_cast<int32_t>(resultVar), result);
  engine->SetVariable(static_cast<int32_t>(howVar), how);
  // The input is used up by this poll; left in place, one key press would be reported again by the
  // next.
  escReleased = 0;
  if (g_keyState) {
    g_keyState->downSet.ClearAll();
    g_keyState->upSet.ClearAll();
  }
}

void CMainWnd::ResetChoice(int value) {
  // -1 leaves the default as it was, so a script can drop the selection without changing where the
  // arrow keys start.
  if (value != -1) choiceDefault = static_cast<int8_t>(value);
  choiceCurrent = -1;
  escReleased = 0;
}

void CMainWnd::FollowChoicePointer(plat::Point p) {
  if (choiceActive) {
    int lit = -1;
    for (int i = 0; i < regionCount; ++i)
      if (choiceRegions[static_cast<size_t>(i)].highlighted) lit = i;
    const int under = HitTestRegion(p.x, p.y);
    // Draws only on a change, because a second draw of the same region would take its highlight
    // off. Moving from region 2 to 5 draws 2 to remove it, then 5 to show it; moving to no region
    // only removes.
    if (lit != under) {
      if (lit >= 0) {
        DrawChoiceHighlight(lit);
        choiceRegions[static_cast<size_t>(lit)].highlighted = 0;
      }
      if (under >= 0) {
        DrawChoiceHighlight(under);
        choiceRegions[static_cast<size_t>(under)].highlighted = 1;
      }
    }
  }
  // Only a real move hands the selection back to the pointer; a call with the same position leaves
  // an arrow-key selection alone.
  if (p.x != lastMouseX || p.y != lastMouseY) {
    keyboardSelection = 0;
    choiceCurrent = static_cast<int8_t>(HitTestRegion(p.x, p.y));
    lastMouseX = p.x;
    lastMouseY = p.y;
  }
}

// --- arrow keys ------------------------------------------------------------------------------

bool CMainWnd::FindNeighbour(int current, int vk, int* next) const {
  const int slot = RegionNeighbours::KeySlot(vk);
  if (current < 0 || current >= kRegions || slot < 0) return false;
  const RegionNeighbours& record = regionNeighbours[static_cast<size_t>(current)];
  if (!record.valid) return false;
  int candidate = record.links[slot];
  *next = current;
  // Follows the chain past disabled regions: if 3 links to 5 and 5 is disabled, 5's alternate for
  // the same key is tried next. The step limit ends a loop that never comes back to the current
  // region.
  for (int step = 0; step < kRegions; ++step) {
    if (IsRegionEnabled(candidate)) {
      *next = candidate;
      return true;
    }
    // A link that names no region (a negative number) leads nowhere: the current region stays.
    if (candidate < 0 || candidate >= kRegions) return true;
    candidate = regionNeighbours[static_cast<size_t>(candidate)].alternates[slot];
    if (candidate == current) return true;
  }
  return true;
}

int CMainWnd::FindRegionInDirection(int current, int vk) const {
  if (!IsRegionEnabled(current)) return current;
  const ChoiceRegion& c = choiceRegions[static_cast<size_t>(current)];
  const bool vertical = vk == plat::vk::Up || vk == plat::vk::Down;
  const bool forward = vk == plat::vk::Down || vk == plat::vk::Right;
  if (!vertical && vk != plat::vk::Left && vk != plat::vk::Right) return current;
  // Distance is judged by top edges for Up and Down and by left edges for Left and Right, not by
  // centres.
  const int own = vertical ? c.top : c.left;
  const int limit = vertical ? kMapHeight : kMapWidth;
  // Forward keys take the smallest edge (from the far end), backward keys the largest (from
  // 0); the nearest lies ahead of the current region, the wrap candidate behind it. Ties go
  // to the higher number.
  int nearest = -1, nearestEdge = forward ? limit : 0;
  int wrap = -1, wrapEdge = forward ? limit : 0;
  for (int i = 0; i < regionCount; ++i) {
    if (i == current || !IsRegionEnabled(i)) continue;
    const ChoiceRegion& r = choiceRegions[static_cast<size_t>(i)];
    // Only regions beside the current one across the direction of travel.
    const int64_t a0 = vertical ? r.left : r.top, a1 = vertical ? r.right : r.bottom;
    const int64_t b0 = vertical ? c.left : c.top, b1 = vertical ? c.right : c.bottom;
    // The spans overlap only if their lengths add up to more than the stretch they cover together.
    // 10-50 and 40-80 give 80 against 70 and pass; 10-40 and 40-80 give 70 against 70, so regions
    // that merely touch are skipped.
    if ((a1 - a0) + (b1 - b0) <= std::max(a1, b1) - std::min(a0, b0)) continue;
    const int edge = vertical ? r.top : r.left;
    const bool ahead = forward ? edge > own : edge < own;
    const bool behind = forward ? edge < own : edge > own;
    // For Right from left edge 100, with others at 20, 150 and 300, 150 becomes the nearest and 20
    // the wrap candidate, used only when nothing lies ahead.
    if (ahead && (forward ? edge <= nearestEdge : edge >= nearestEdge)) {
      nearest = i;
      nearestEdge = edge;
    } else if (behind && (forward ? edge <= wrapEdge : edge >= wrapEdge)) {
      wrap = i;
      wrapEdge = edge;
    }
  }
  if (nearest >= 0) return nearest;
  if (wrap >= 0) return wrap;
  return current;
}

void CMainWnd::MoveRegionSelection(int vk) {
  // The first arrow key after a pointer move starts from the region under the pointer; later ones
  // go on from the selection.
  if (!keyboardSelection) {
    const plat::Point p = CursorInClient();
    choiceCurrent = static_cast<int8_t>(HitTestRegion(p.x, p.y));
    keyboardSelection = 1;
  }
  const int previous = choiceCurrent;
  int next = -1;
  if (!FindNeighbour(previous, vk, &next)) next = FindRegionInDirection(previous, vk);
  // Reached when nothing was selected, as both searches then yield no region.
  if (next < 0) next = choiceDefault;
  const int step = WalksDown(vk) ? -1 : 1;
  // An enabled target is taken on the first try; otherwise the numbers are walked in the key's
  // direction. From 0, Left tries 0, 63, 62 and so on. If no region is enabled, next keeps its
  // value.
  for (int tries = 0; tries < kRegions; ++tries) {
    const int candidate = Wrap64(next + step * tries);
    if (IsRegionEnabled(candidate)) {
      next = candidate;
      break;
    }
  }
  if (next != previous) {
    if (previous >= 0 && previous < kRegions) choiceRegions[static_cast<size_t>(previous)].highlighted = 0;
    if (next >= 0 && next < kRegions) choiceRegions[static_cast<size_t>(next)].highlighted = 1;
  }
  choiceCurrent = static_cast<int8_t>(next);
}

// --- the hit map -----------------------------------------------------------------------------

bool CMainWnd::LoadHitMap(const char* name, int x, int y) {
  if (!name || !*name || x > kMapWidth || y > kMapHeight || !pictureArchive) return false;
  std::unique_ptr<CSurface> mask = pictureArchive->LoadMaskPicture(name);
  if (!mask || !mask->ColourBits()) return false;
  // A new map starts zeroed, but an existing one is kept, so several pictures can be laid into the
  // same map.
  if (!hitMap) hitMap = std::make_unique<uint8_t[]>(static_cast<size_t>(kMapWidth) * kMapHeight);
  const int pw = mask->Width(), ph = mask->Height();
  // Only the part of the picture that falls inside the map is written; its rows lie a stride
  // apart.
  const int firstColumn = std::max(x, 0), lastColumn = static_cast<int>(std::min<int64_t>(int64_t{x} + pw, kMapWidth));
  const int firstRow = std::max(y, 0), lastRow = static_cast<int>(std::min<int64_t>(int64_t{y} + ph, kMapHeight));
  for (int r = firstRow; r < lastRow; ++r) {
    const uint8_t* source = mask->ColourRow(r - y) + (firstColumn - x);
    if (lastColumn > firstColumn)
      std::memcpy(hitMap.get() + static_cast<size_t>(r) * kMapWidth + firstColumn, source,
                  static_cast<size_t>(lastColumn - firstColumn));
  }
  return true;
}

void CMainWnd::PaintHitMap(int page, int x, int y, int width, int height, int startColumn, int startRow, int value,
                           int opaqueOnly) {
  CSurface* surface = stage ? stage->GetPage(page) : nullptr;
  if (!surface) return;
  if (!hitMap) hitMap = std::make_unique<uint8_t[]>(static_cast<size_t>(kMapWidth) * kMapHeight);
  // A page without colour information gets depth 0, which the loop treats like any depth other
  // than 8 or 32: the cells are zeroed, even with opaqueOnly set.
  const int depth = surface->ColourInfo() ? surface->ColourInfo()->bitCount : 0;
  const int pw = surface->Width(), ph = surface->Height();
  // The end is clamped to the map: y 400 with height 200 stops at row 480.
  const int lastRow = static_cast<int>(std::clamp<int64_t>(int64_t{y} + height, 0, kMapHeight));
  const int lastColumn = static_cast<int>(std::clamp<int64_t>(int64_t{x} + width, 0, kMapWidth));
  // The map is written only inside 640x480, and the page read only inside itself: a pixel
  // beyond the page counts as a zero one.
  for (int r = std::max(startRow, 0); r < lastRow; ++r) {
    const int64_t pageRow = int64_t{r} - startRow;
    for (int c = std::max(startColumn, 0); c < lastColumn; ++c) {
      uint8_t& cell = hitMap[static_cast<size_t>(r) * kMapWidth + c];
      if (depth != 8 && depth != 32) {
        cell = 0;
        continue;
      }
      uint32_t pixel = 0;
      if (pageRow < ph && c < pw) {
        const uint8_t* row = surface->ColourRow(static_cast<int>(pageRow));
        if (depth == 8) pixel = row[c];
        else std::memcpy(&pixel, row + static_cast<size_t>(c) * 4, 4);
      }
      // With opaqueOnly set, zero pixels leave earlier cells alone, so shapes can be painted over
      // one another; without it they clear the cell. The value is cut to a byte.
      if (pixel == 0 && opaqueOnly) continue;
      cell = pixel != 0 ? static_cast<uint8_t>(value) : 0;
    }
  }
}

// Afterwards only the rectangles are hit, until a load or paint makes a new zeroed map.
void CMainWnd::FreeHitMap() { hitMap.reset(); }
