// The main window's region choices, hit map and pointer confinement as the scenario's region
// commands set them up.
#include "app/MainWndRegionChoices.h"

#include "app/MainWnd.h"
#include "platform/Platform.h"

// Passes the scenario's region commands on to the window, which holds all the state; only a
// reference to it is kept here. Choice and hit-map calls go straight through, while the two
// lookups hand out pointers into the window's own arrays. The counts must agree because those
// lookups check their bounds against the interface's count.
static_assert(IRegionChoices::kRegionCount == CMainWnd::kRegionCount);

IRegionChoices* CMainWnd::RegionChoices() { return regionChoices_.get(); }

// Gives null for a number outside 0 to 63, so callers must test the result; writing through the
// pointer changes the window's region itself.
ChoiceRegion* CMainWndRegionChoices::Region(int region) {
  return region >= 0 && region < kRegionCount ? &wnd_.choiceRegions[static_cast<size_t>(region)] : nullptr;
}
RegionNeighbours* CMainWndRegionChoices::Neighbours(int region) {
  return region >= 0 && region < kRegionCount ? &wnd_.regionNeighbours[static_cast<size_t>(region)] : nullptr;
}
void CMainWndRegionChoices::BeginChoice(uint32_t resultVar, uint32_t howVar, int count, bool rightCancels) {
  wnd_.BeginChoice(resultVar, howVar, count, rightCancels);
}
void CMainWndRegionChoices::UpdateChoice(uint32_t resultVar, uint32_t howVar, int count, bool cancelAllowed,
                                         bool edgeMode) {
  wnd_.UpdateChoice(resultVar, howVar, count, cancelAllowed, edgeMode);
}
void CMainWndRegionChoices::ResetChoice(int value) { wnd_.ResetChoice(value); }
bool CMainWndRegionChoices::LoadHitMap(const char* name, int x, int y) { return wnd_.LoadHitMap(name, x, y); }
void CMainWndRegionChoices::FreeHitMap() { wnd_.FreeHitMap(); }
void CMainWndRegionChoices::PaintHitMap(int page, int x, int y, int width, int height, int startColumn,
                                        int startRow, int value, int opaqueOnly) {
  wnd_.PaintHitMap(page, x, y, width, height, startColumn, startRow, value, opaqueOnly);
}

void CMainWndRegionChoices::ClipCursor(const plat::Rect* rect) {
  // The window keeps the rectangle: it confines the pointer again after a switch of display.
  if (rect) {
    wnd_.cursorClipRect = *rect;
    // Points at the window's copy, since the caller's rectangle may be gone when the pointer is
    // confined again.
    wnd_.cursorClip = &wnd_.cursorClipRect;
  } else {
    wnd_.cursorClip = nullptr;
  }
  if (plat::IWindow* window = plat::Sys().window) window->ClipCursor(wnd_.cursorClip);
}
