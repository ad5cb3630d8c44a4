// The stage's scroll view (a moving window onto a large page) and the screen shake, both
// stepped by the frame update and ending the scenario command that started them.
#include <algorithm>
#include <cstdlib>

#include "platform/Platform.h"
#include "resource/Surface.h"
#include "stage/PagePixels.h"
#include "stage/Stage.h"

namespace {
constexpr int kWidth = plat::kScreenWidth;
constexpr int kHeight = plat::kScreenHeight;

// Longest time one view step may cover: a late frame moves the view by at most this much.
constexpr uint32_t kMaxViewStep = 200;

int Clamp(int v, int low, int high) { return std::min(std::max(v, low), high); }

// A drag step cut so that a range [from, to) stays inside [low, high); 0 where it cannot.
int DragStep(int v, int from, int to, int low, int high) {
  const int least = low - from, most = high - to;
  return least > most ? 0 : Clamp(v, least, most);
}

const ScrollViewMode& ModeOf(uint8_t mode) { return kScrollViewModes[mode < kScrollViewModes.size() ? mode : 0]; }
}  // namespace

// --- scroll view --------------------------------------------------------------------------

plat::Point CStage::ClampViewPoint(plat::Point p) const {
  // std::clamp would need low <= high; here the upper limit wins when they cross.
  return plat::Point{std::min(std::max(p.x, viewBounds.left), viewBounds.right - viewWidth),
                     std::min(std::max(p.y, viewBounds.top), viewBounds.bottom - viewHeight)};
}

bool CStage::StartView(int mode, int page, const plat::Rect& bounds, const plat::Rect& screen, plat::Point start,
                       plat::Point end, int duration) {
  viewClicked = viewDragging = 0;
  viewMoved = {0, 0};
  if (page < 0 || !pages[ReducePage(page)]) return false;
  viewPage = static_cast<uint8_t>(ReducePage(page));
  viewDuration = duration == 0 ? 1 : duration;
  if (AdvanceHeld()) viewDuration = 1;
  viewMode = mode >= 0 && mode < static_cast<int>(kScrollViewModes.size()) ? static_cast<uint8_t>(mode) : 0;
  const CSurface& s = *pages[viewPage];
  viewBounds = plat::Rect{std::max(bounds.left, 0), std::max(bounds.top, 0), std::min(bounds.right, s.Width()),
                          std::min(bounds.bottom, s.Height())};
  viewScreenRect = plat::Rect{Clamp(screen.left, 0, kWidth), Clamp(screen.top, 0, kHeight),
                              Clamp(screen.right, 0, kWidth), Clamp(screen.bottom, 0, kHeight)};
  viewWidth = viewScreenRect.Width();
  viewHeight = viewScreenRect.Height();
  if (viewBounds.Width() <= viewWidth && viewBounds.Height() <= viewHeight) return false;
  viewStart = ClampViewPoint(start);
  viewEnd = ClampViewPoint(end);
  viewSourceRect = plat::Rect{viewStart.x, viewStart.y, viewStart.x + viewWidth, viewStart.y + viewHeight};
  viewDelta = plat::Point{viewEnd.x - viewStart.x, viewEnd.y - viewStart.y};
  if (ModeOf(viewMode).pansByItself) tickMode = 2;
  if (plat::IWindow* window = plat::Sys().window) viewLastMouse = window->CursorPos();
  MoveView(0, 0, true);
  Repaint(viewScreenRect);
  viewActive = 1;
  viewElapsed = 0;
  viewLastTime = Now();
  return true;
}

void CStage::StepView(uint32_t now) {
  const uint32_t dt = std::min(plat::Elapsed(now, viewLastTime), kMaxViewStep);
  viewLastTime = now;
  viewElapsed = std::min(viewElapsed + dt, static_cast<uint32_t>(std::max(viewDuration, 1)));
  const int64_t elapsed = viewElapsed;
  const int64_t duration = std::max(viewDuration, 1);
  const plat::Point at = ClampViewPoint(plat::Point{viewStart.x + static_cast<int>(viewDelta.x * elapsed / duration),
                                                    viewStart.y + static_cast<int>(viewDelta.y * elapsed / duration)});
  const plat::Point moved{at.x - viewStart.x, at.y - viewStart.y};
  if (moved.x != viewMoved.x || moved.y != viewMoved.y) {
    MoveView(moved.x - viewMoved.x, moved.y - viewMoved.y, false);
    viewMoved = moved;
  }
  if (!AdvanceHeld() && (at.x != viewEnd.x || at.y != viewEnd.y)) return;
  FinishView();
}

void CStage::FinishView() {
  MoveView(0, 0, true);
  viewActive = 0;
  Repaint(viewScreenRect);
  tickMode = 0;
  EndScenarioCommand();
}

void CStage::MoveView(int dx, int dy, bool finish) {
  viewSourceRect = plat::Rect{viewSourceRect.left + dx, viewSourceRect.top + dy, viewSourceRect.right + dx,
                              viewSourceRect.bottom + dy};
  if (!finish) {
    Repaint(ScreenRect);
    return;
  }
  // The picture the view showed stays in the displayed page; the view's page may have been
  // freed meanwhile, and then nothing is copied.
  CSurface* shown = displayOn ? GetCurrentPageSurface() : nullptr;
  const CSurface* source = pages[viewPage].get();
  if (!shown || !source) return;
  plat::Point p{static_cast<int>(std::clamp<int64_t>(int64_t{viewScreenRect.left} + offsetX, -(1 << 30), 1 << 30)),
                static_cast<int>(std::clamp<int64_t>(int64_t{viewScreenRect.top} + offsetY, -(1 << 30), 1 << 30))};
  plat::Rect r = viewSourceRect;
  shown->Blt(p, source, r);
}

void CStage::DrawViewPart(const plat::Rect& windowRect, CSurface* target, int dx, int dy) {
  const CSurface* source = pages[viewPage].get();
  const plat::Rect part = plat::Intersect(windowRect, viewScreenRect);
  if (!source || !target || part.IsEmpty()) return;
  const int sx = viewSourceRect.left - viewScreenRect.left;
  const int sy = viewSourceRect.top - viewScreenRect.top;
  const plat::Point p{part.left + dx, part.top + dy};
  const plat::Rect r{part.left + sx, part.top + sy, part.right + sx, part.bottom + sy};
  const plat::Rect written = stagepx::CopyColourRect(*target, p, *source, r);
  if (written.Width() != part.Width() || written.Height() != part.Height()) {
    // Where the view's source lies outside its page the window shows black.
    plat::Rect black{p.x, p.y, p.x + part.Width(), p.y + part.Height()};
    target->FillRectRGB(black, 0, 0, 0);
    stagepx::CopyColourRect(*target, p, *source, r);
  }
}

bool CStage::OnViewButtonDown(plat::Point point) {
  viewDragging = viewScreenRect.Contains(point) ? 1 : 0;
  return viewDragging != 0;
}

void CStage::OnViewMouseMove(uint32_t flags, plat::Point point) {
  if (!ModeOf(viewMode).draggable || viewClicked) return;
  if (flags == mouse_flags::kLeft) {
    if (viewScreenRect.Contains(point) && viewDragging) {
      // The page moves with the mouse: the shown part moves against it, within the bounds.
      const int dx = DragStep(viewLastMouse.x - point.x, viewSourceRect.left, viewSourceRect.right, viewBounds.left,
                              viewBounds.right);
      const int dy = DragStep(viewLastMouse.y - point.y, viewSourceRect.top, viewSourceRect.bottom, viewBounds.top,
                              viewBounds.bottom);
      MoveView(dx, dy, false);
    } else {
      viewDragging = 0;
    }
  }
  viewLastMouse = point;
}

void CStage::OnViewClick() {
  if (viewClicked) return;
  viewClicked = 1;
  const ViewClickAction action = ModeOf(viewMode).rightClick;
  if (action == ViewClickAction::EndHere) {
    FinishView();
    return;
  }
  if (action != ViewClickAction::HurryToEnd && action != ViewClickAction::PanFromHere) return;
  viewMoved = {0, 0};
  tickMode = 2;
  viewStart = plat::Point{viewSourceRect.left, viewSourceRect.top};
  if (action == ViewClickAction::PanFromHere) {
    // The same speed over the distance that is left: d0 the whole pan's, d1 the rest's.
    const int d0 = std::max(std::abs(viewDelta.x) + std::abs(viewDelta.y), 1);
    const int d1 = std::max(std::abs(viewEnd.x - viewStart.x) + std::abs(viewEnd.y - viewStart.y), 1);
    const int64_t scaled = int64_t{viewDuration / d0} * d1;
    viewDuration = scaled < 1 ? 1 : static_cast<int32_t>(std::min<int64_t>(scaled, INT32_MAX));
  } else {
    viewDuration = std::max((viewDuration - static_cast<int32_t>(viewElapsed)) / 3, 1);
  }
  viewDelta = plat::Point{viewEnd.x - viewStart.x, viewEnd.y - viewStart.y};
  viewElapsed = 0;
  viewLastTime = Now();
}

bool CStage::NextTickTime(uint32_t now, uint32_t* when) const {
  if (tickMode == 3) {
    // The first step at once; each later one at the first millisecond past the step's end.
    *when = shakePhase == 0 ? now : shakeNextTime + 1;
    return true;
  }
  if (tickMode != 2) return false;
  // The pan moves only when one of its offsets reaches its next whole pixel, and ends at its
  // duration: the earliest elapsed time at which either happens.
  const int64_t duration = std::max(viewDuration, 1);
  int64_t next = duration;
  for (int delta : {viewDelta.x, viewDelta.y}) {
    const int64_t d = std::abs(int64_t{delta});
    if (d == 0) continue;
    const int64_t moved = d * viewElapsed / duration;
    next = std::min(next, ((moved + 1) * duration + d - 1) / d);
  }
  const int64_t wait = std::max<int64_t>(next - viewElapsed, 1);
  *when = viewLastTime + static_cast<uint32_t>(std::min<int64_t>(wait, kMaxViewStep));
  return true;
}

// --- shake ---------------------------------------------------------------------------------

bool CStage::StartShake(int count, int dx, int dy, int duration) {
  if (count < 1 || duration < 1 || (dx < 1 && dy < 1)) return false;
  shakeCount = count;
  shakeDx = dx;
  shakeDy = dy;
  shakeDuration = duration;
  shakePhase = 0;
  shakeCycles = 0;
  shakeNextTime = 0;
  shaking = 1;
  tickMode = 3;
  return true;
}

void CStage::StepShake(uint32_t now) {
  // The first step is due at once; later ones once the clock has passed the step's end
  // (compared as a difference, so that a clock wrap does not stop the shake).
  if (shakePhase != 0 && static_cast<int32_t>(now - shakeNextTime) <= 0) return;
  shakeNextTime = now + static_cast<uint32_t>(shakeDuration / (2 * static_cast<int64_t>(shakeCount)));
  const int dx = shakeDx, dy = shakeDy;
  switch (shakePhase) {
    case 0:
      shakeScrollX = -dx, shakeScrollY = -dy;
      shakeStripX = kWidth - dx, shakeStripY = kHeight - dy;
      shakePhase = 2;
      break;
    case 1:
      shakeScrollX = -2 * dx, shakeScrollY = -2 * dy;
      shakeStripX = kWidth - dx, shakeStripY = kHeight - dy;
      shakePhase = 2;
      break;
    default:
      ++shakeCycles;
      shakeScrollX = 2 * dx, shakeScrollY = 2 * dy;
      shakeStripX = 0, shakeStripY = 0;
      shakePhase = 1;
      break;
  }
  if (shakeCycles == shakeCount) {
    shaking = 0;
    shakePhase = 0;
    tickMode = 0;
    Repaint(ScreenRect);
    EndScenarioCommand();
    return;
  }
  plat::IWindow* window = plat::Sys().window;
  if (!window) return;
  // The picture on the screen moves by the step; only the strip it uncovers is drawn anew.
  const plat::Region uncovered = window->ScrollPicture(shakeScrollX, shakeScrollY);
  plat::Rect source;
  plat::Point dest;
  ShakeSource(&source, &dest);
  for (const plat::Rect& r : uncovered.Rects()) {
    const plat::Rect part = plat::Intersect(r, plat::Rect{dest.x, dest.y, dest.x + source.Width(), dest.y + source.Height()});
    if (part.IsEmpty()) continue;
    Present(plat::Rect{source.left + part.left - dest.x, source.top + part.top - dest.y,
                       source.left + part.right - dest.x, source.top + part.bottom - dest.y},
            plat::Point{part.left, part.top});
  }
  PresentShakeStrips();
}

void CStage::ShakeSource(plat::Rect* source, plat::Point* dest) const {
  const int dx = shakeDx, dy = shakeDy;
  if (shakePhase == 2) {
    *source = plat::Rect{offsetX + dx, offsetY + dy, offsetX + kWidth, offsetY + kHeight};
    *dest = plat::Point{0, 0};
  } else {
    *source = plat::Rect{offsetX, offsetY, offsetX - dx + kWidth, offsetY - dy + kHeight};
    *dest = plat::Point{dx, dy};
  }
}

void CStage::PresentShakeStrips() {
  plat::IWindow* window = plat::Sys().window;
  if (!window || !workSurface) return;
  std::lock_guard<std::mutex> lock(overlayLock_);
  for (plat::Rect strip : ShakeStrips()) {
    strip = plat::Intersect(strip, ScreenRect);
    if (strip.IsEmpty()) continue;
    workSurface->FillRectRGB(strip, 0, 0, 0);
    window->Present(strip, workSurface->ColourBits(), kWidth * 4);
  }
}

std::array<plat::Rect, 2> CStage::ShakeStrips() const {
  return {plat::Rect{shakeStripX, 0, shakeStripX + shakeDx, kHeight},
          plat::Rect{0, shakeStripY, kWidth, shakeStripY + shakeDy}};
}
