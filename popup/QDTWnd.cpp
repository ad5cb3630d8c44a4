// The popup window base: frame building, the border test, the drag by the border, input for
// the main window and composing the window's picture.
#include "popup/QDTWnd.h"

#include "platform/Keys.h"
#include "resource/PictureArchive.h"
#include "resource/Surface.h"

// Builds a popup's frame, handles its input and composes its picture. A loaded picture becomes
// frameSurface, directly or through tiling, and the canvas starts as a copy of it on which derived
// windows draw. Input handlers act only while the window is shown: a border drag is dealt with
// here, and the rest goes to the virtual methods or the main window's hooks. Position and size
// live in the shared settings record, which may refuse a move. Paint layers the screen, other
// frames and the canvas, and turns mouse tracking on.
CQDTWnd::CQDTWnd(PopupSettings::Window& settings) : settings(settings) {}

CQDTWnd::~CQDTWnd() = default;

// Width and height stay in the settings, so a tiled frame loaded next can start from them.
void CQDTWnd::ReleaseFrame() {
  framePicture.reset();
  canvas.reset();
  frameSurface.reset();
  settings.frameStyle = 2;
  settings.frameName.clear();
}

bool CQDTWnd::LoadFrame(uint8_t style, const std::string& name, CPictureArchive* archive) {
  if (shown) return false;
  std::unique_ptr<CSurface> picture = archive ? archive->LoadPicture(name, false) : nullptr;
  return BuildFrame(style, name, std::move(picture));
}

bool CQDTWnd::BuildFrame(uint8_t style, const std::string& name, std::unique_ptr<CSurface> picture) {
  if (shown) return false;
  // The old frame goes before the new picture is checked, so a missing picture leaves style 2 and
  // no surfaces.
  ReleaseFrame();
  if (!picture) return false;
  const int pictureWidth = picture->Width(), pictureHeight = picture->Height();
  // A picture frame is used as it is, while for a tiled one the picture stays as the tile source
  // that later resizes need.
  if (style == 0) {
    frameSurface = std::move(picture);
  } else {
    framePicture = std::move(picture);
  }
  settings.SetFrame(style == 0 ? 0 : 1, name, pictureWidth, pictureHeight);
  // SetFrame has to come first, because it rounds the size that BuildTiled uses. MakeCanvas comes
  // last, because it takes its size from frameSurface.
  if ((style != 0 && !BuildTiled(settings.width, settings.height)) || !MakeCanvas()) {
    ReleaseFrame();
    return false;
  }
  return true;
}

bool CQDTWnd::Resize(int width, int height) {
  switch (settings.frameStyle) {
    case 0:
      return true;
    case 1:
      settings.Resize(width, height);
      // The new canvas holds the bare frame, so texts and icons drawn earlier are gone until the
      // derived window draws them again.
      return BuildTiled(settings.width, settings.height) && MakeCanvas();
    default:
      settings.Resize(width, height);
      return true;
  }
}

// Expects a size already brought to whole tiles by the settings. The source grid has columns at 0,
// 16 and 32 and rows at 0, 10 and 30.
bool CQDTWnd::BuildTiled(int width, int height) {
  auto surface = std::make_unique<CSurface>();
  if (!surface->Create32(width, height, 0)) return false;
  // Copies the tile at (sx, sy) of the grid to (x, y).
  auto tile = [&](int x, int y, int sx, int sy, int w, int h) {
    plat::Point at{x, y};
    plat::Rect from{sx, sy, sx + w, sy + h};
    surface->Blt(at, framePicture.get(), from);
  };
  constexpr int kTw = kTileWidth, kEh = kEdgeHeight, kTh = kTileHeight;
  // The height without both edges is a multiple of 20, so the rows end exactly at the bottom edge:
  // height 60 gives rows at 10 and 30. Likewise width 64 gives centre tiles at 16 and 32 and the
  // right edge at 48.
  for (int y = kEh; y < height - kEh; y += kTh) {
    for (int x = kTw; x < width - kTw; x += kTw) tile(x, y, kTw, kEh, kTw, kTh);  // centre
    tile(0, y, 0, kEh, kTw, kTh);                                                 // left edge
    tile(width - kTw, y, 2 * kTw, kEh, kTw, kTh);                                 // right edge
  }
  for (int x = kTw; x < width - kTw; x += kTw) {
    tile(x, 0, kTw, 0, kTw, kEh);                      // top edge
    tile(x, height - kEh, kTw, kEh + kTh, kTw, kEh);  // bottom edge
  }
  tile(0, 0, 0, 0, kTw, kEh);
  tile(width - kTw, 0, 2 * kTw, 0, kTw, kEh);
  tile(0, height - kEh, 0, kEh + kTh, kTw, kEh);
  tile(width - kTw, height - kEh, 2 * kTw, kEh + kTh, kTw, kEh);
  // The old surface is replaced only once the new one is complete, so a failed Create32 leaves it
  // in place.
  frameSurface = std::move(surface);
  return true;
}

bool CQDTWnd::MakeCanvas() {
  // Dropped first, so after a failure there is no canvas of the old size, and drawing code that
  // tests for a canvas does nothing.
  canvas.reset();
  const int width = frameSurface->Width(), height = frameSurface->Height();
  auto surface = std::make_unique<CSurface>();
  if (!surface->Create32(width, height, 0)) return false;
  canvas = std::move(surface);
  RestoreCanvas(plat::Rect{0, 0, width, height});
  return true;
}

// Canvas and frame have the same size, so one rectangle serves as source and target.
void CQDTWnd::RestoreCanvas(const plat::Rect& area) {
  if (!canvas || !frameSurface) return;
  plat::Point at{area.left, area.top};
  plat::Rect from = area;
  canvas->Blt(at, frameSurface.get(), from);
}

bool CQDTWnd::OnBorder(plat::Point point) const {
  const int width = settings.width, height = settings.height, top = InnerTop();
  // Points outside are ruled out first, since the edge tests below would accept them. For a tiled
  // 96 x 60 window the border is x below 16 or from 80, and y below 10 or from 50.
  if (point.x < 0 || point.y < 0 || point.x >= width || point.y >= height) return false;
  return point.x < kTileWidth || point.x >= width - kTileWidth || point.y < top || point.y >= height - top;
}

void CQDTWnd::Repaint(const plat::Rect& area) const {
  if (shown && windowHooks.repaint) windowHooks.repaint(area);
}

void CQDTWnd::MoveTo(int x, int y) {
  const int oldX = settings.x, oldY = settings.y;
  settings.MoveTo(x, y);
  // The settings may have refused the move, so the positions before and after are compared instead
  // of trusting the arguments.
  if (!shown || (settings.x == oldX && settings.y == oldY)) return;
  // Moves stop reaching OnMouseMoveInside until the next Paint turns tracking on again.
  mouseTracking = 0;
  Repaint(plat::Rect{0, 0, Width(), Height()});
}

void CQDTWnd::RepaintOver(const CQDTWnd* beneath) {
  if (!shown) return;
  // Set before the repaint request, so that a hook that paints at once already finds it. Paint
  // clears it, so it lasts for one paint.
  windowBeneath = beneath;
  Repaint(plat::Rect{0, 0, Width(), Height()});
}

// --- input -----------------------------------------------------------------------------

void CQDTWnd::HandleLButtonDown(plat::Point point) {
  if (!shown) return;
  leftHeld = 1;
  if (settings.movable && OnBorder(point)) {
    // A fresh state removes the outline and moved flag of the previous drag.
    drag = DragState{};
    drag.dragging = 1;
    drag.start = point;
    captured = 1;
    return;
  }
  // OnClickDown's answer asks for the focus back on the main window, which never loses it
  // to these windows here.
  OnClickDown(point);
}

void CQDTWnd::HandleMouseMove(plat::Point point) {
  if (!shown) return;
  if (drag.dragging) {
    // The window stays put during the drag, so the offset is measured from the start point. A
    // window at (100, 50) grabbed at (5, 5) with the pointer now at (25, 15) gets its outline at
    // (120, 60).
    const int left = settings.x + point.x - drag.start.x, top = settings.y + point.y - drag.start.y;
    drag.outline = plat::Rect{left, top, left + Width(), top + Height()};
    drag.lastSize = plat::Point{Width(), Height()};
    drag.outlineShown = 1;
    drag.firstOutline = 0;
    if (point.x != drag.start.x || point.y != drag.start.y) drag.moved = 1;
    return;
  }
  if (mouseTracking) OnMouseMoveInside(point);
}

void CQDTWnd::HandleLButtonUp(plat::Point point) {
  if (!shown) return;
  leftHeld = 0;
  if (drag.dragging) {
    const int dx = point.x - drag.start.x, dy = point.y - drag.start.y;
    // The drag ends before the move, so the repaint that MoveTo asks for does not find one in
    // progress. A release at the start point moves nothing.
    CancelDrag();
    if (dx != 0 || dy != 0) MoveTo(settings.x + dx, settings.y + dy);
    return;
  }
  OnClickUp(point);
}

// Only the outline followed the mouse, so cancelling has no position to put back.
void CQDTWnd::CancelDrag() {
  if (!drag.dragging) return;
  drag.dragging = 0;
  drag.outlineShown = 0;
  captured = 0;
}

void CQDTWnd::HandleKeyDown(int key) {
  if (!shown) return;
  // Both keys stop here even without a drag; neither OnKeyDown nor the key hook gets them.
  if (key == plat::vk::Escape || key == plat::vk::Control) {
    CancelDrag();
    return;
  }
  // F1 goes on like any other key: there is no help viewer to open here.
  if (OnKeyDown(key)) return;
  if (windowHooks.key) windowHooks.key(key, true);
}

void CQDTWnd::HandleKeyUp(int key) {
  // OnKeyDown has no part in this, so the main window also gets the release of a key whose press
  // was used here.
  if (shown && windowHooks.key) windowHooks.key(key, false);
}

void CQDTWnd::HandleSysKeyDown(int) {
  if (shown) CancelDrag();
}

void CQDTWnd::HandleMouseWheel(unsigned flags, int delta) {
  if (shown && windowHooks.wheel) windowHooks.wheel(flags, delta);
}

// --- painting --------------------------------------------------------------------------

void CQDTWnd::Paint(const plat::Rect& areaIn, const CSurface* screen, CSurface& target,
                    const std::vector<const CQDTWnd*>& between) {
  if (!shown) return;
  const plat::Rect area = plat::Intersect(areaIn, plat::Rect{0, 0, Width(), Height()});
  if (!area.IsEmpty()) {
    if (screen) {
      plat::Point at{area.left, area.top};
      // Adding the window's position turns window coordinates into those of the screen surface.
      plat::Rect from{area.left + settings.x, area.top + settings.y, area.right + settings.x, area.bottom + settings.y};
      target.Blt(at, screen, from);
    }
    // The frames of the windows between the screen and this one, where they overlap it.
    auto drawFrame = [&](const CQDTWnd* other) {
      if (!other || other == this || !other->shown || !other->frameSurface) return;
      // The other window's origin as seen from this one: at (110, 70) against (100, 50) it is (10,
      // 20). Subtracting it again below gives the source area in the other frame.
      const int ox = other->settings.x - settings.x, oy = other->settings.y - settings.y;
      const plat::Rect inHere = plat::Intersect(
          area, plat::Rect{ox, oy, ox + other->frameSurface->Width(), oy + other->frameSurface->Height()});
      if (inHere.IsEmpty()) return;
      const plat::Rect from{inHere.left - ox, inHere.top - oy, inHere.right - ox, inHere.bottom - oy};
      other->frameSurface->MaskBltToDC(&target, from, plat::Point{inHere.left, inHere.top});
    };
    // Drawn in list order, so later entries cover earlier ones, and the window set by RepaintOver
    // covers them all.
    for (const CQDTWnd* other : between) drawFrame(other);
    drawFrame(windowBeneath);
    // Without a history page the canvas is shown even while paintedByHistory is set.
    const CSurface* top = paintedByHistory && historyPage ? historyPage : canvas.get();
    if (top) top->MaskBltToDC(&target, area, plat::Point{area.left, area.top});
  }
  // Done even when the clipped area is empty, so tracking resumes after a move in that case too.
  painted = 1;
  mouseTracking = 1;
  windowBeneath = nullptr;
}
