// The stage's pages, painting and page operations.
#include "stage/Stage.h"

#include <algorithm>

#include "core/GameSettings.h"
#include "core/KeyState.h"
#include "platform/Platform.h"
#include "resource/PictureArchive.h"
#include "resource/Surface.h"
#include "savefile/OptionBytes.h"
#include "stage/PagePixels.h"

namespace {
// The result is either a completely filled 32-bit surface or null, so callers need to test only
// the pointer.
std::unique_ptr<CSurface> MakeBlackSurface(int width, int height) {
  auto s = std::make_unique<CSurface>();
  if (!s->Create32(width, height, 0)) return nullptr;
  s->Fill(0, 0, 0);
  return s;
}
}  // namespace

// The constructing thread is remembered as the user-interface thread. Repaint and RunStepHook
// compare against it, so a stage has to be constructed on the thread that paints the window.
CStage::CStage(IStageHost* host) : uiThread_(plat::CurrentThreadId()), host_(host) { hasMmx = Settings() ? Settings()->hasMmx : 0; }

CStage::~CStage() {
  // The message-window set first; then the work surface, the pages, the overlay and the
  // rule-image buffers.
  messageWindows.reset();
  workSurface.reset();
  for (auto& p : pages) p.reset();
  overlaySurface = nullptr;  // the frame of a fade belongs to the fade
  maskState.mask.clear();
  maskState.newPicture.reset();
  maskState.oldPicture.reset();
}

// Pages 2 to 127 stay null until a page operation makes them. A false return can leave page 0 or
// both pages already made.
bool CStage::Init() {
  for (int i = 0; i < 2; ++i) {
    pages[i] = MakeBlackSurface(plat::kScreenWidth, plat::kScreenHeight);
    if (!pages[i]) return false;
  }
  workSurface = MakeBlackSurface(plat::kScreenWidth, plat::kScreenHeight);
  if (!workSurface) return false;
  // Without its message windows the stage still runs.
  messageWindows = host_ ? host_->MakeMessageWindows() : nullptr;
  return true;
}

namespace {
// Holding values at +-2^30 leaves room to add an offset or a screen size in plain int arithmetic:
// 2147483647 becomes 1073741824, and adding 640 to that still fits.
int Saturate(int64_t v) {
  constexpr int64_t kLimit = int64_t{1} << 30;
  return static_cast<int>(std::clamp<int64_t>(v, -kLimit, kLimit));
}
}  // namespace

// The sums are made in 64 bits before they are held, because x + w could overflow an int. A
// negative w or h is kept and gives a rectangle whose right or bottom lies before its left or top.
plat::Rect CStage::RectOf(int x, int y, int w, int h) {
  return plat::Rect{Saturate(x), Saturate(y), Saturate(int64_t{x} + w), Saturate(int64_t{y} + h)};
}

CSurface* CStage::GetCurrentPageSurface() const { return GetPage(displayedPage); }

CSurface* CStage::GetPage(int page) const {
  // The sign is tested before the reduction, since -1 & 127 would name page 127. Page 130 becomes
  // slot 2; the slot itself may still be empty, so callers test for null.
  if (page < 0) return nullptr;
  return pages[ReducePage(page)].get();
}

// --- painting ----------------------------------------------------------------------------

void CStage::Present(const plat::Rect& source, plat::Point dest) {
  plat::IWindow* window = plat::Sys().window;
  CSurface* page = GetCurrentPageSurface();
  if (!window || !workSurface) return;
  // Held until the window has received the pixels, so the overlay frame cannot change between
  // composing and showing. The mutex is not recursive: nothing called from here may come back into
  // Present, Paint or PaintRect.
  std::lock_guard<std::mutex> lock(overlayLock_);
  const plat::Rect destRect = plat::Intersect(
      plat::Rect{dest.x, dest.y, dest.x + source.Width(), dest.y + source.Height()}, ScreenRect);
  if (destRect.IsEmpty()) return;
  // Read once into a local, so that the rectangle tests and the drawing below all work with the
  // same frame.
  CSurface* overlay = overlaySurface.load();
  const plat::Rect overlayPart = overlay ? plat::Intersect(destRect, overlayRect) : plat::Rect{};
  // The page is composed unless the fade's frame covers the whole rectangle.
  const bool covered = !overlayPart.IsEmpty() && overlayPart.left == destRect.left &&
                       overlayPart.top == destRect.top && overlayPart.right == destRect.right &&
                       overlayPart.bottom == destRect.bottom;
  // A frame at the window's origin as wide as the window goes out as it is.
  if (covered && overlayRect.left == 0 && overlayRect.top == 0 && overlay->Width() == plat::kScreenWidth) {
    window->Present(destRect, overlay->ColourBits(), plat::kScreenWidth * 4);
    return;
  }
  // While an effect draws, the displayed page goes out straight; a page as wide as the window
  // shown at its left edge needs no copy at all.
  if (!covered && effectRunning && page && page->bitDepth == 32 && page->Width() == plat::kScreenWidth &&
      offsetX == 0 && offsetY >= 0 && overlayPart.IsEmpty() && source.left == destRect.left &&
      source.top == destRect.top + offsetY && offsetY + destRect.bottom <= page->Height()) {
    // The pointer stands for the pixel at window point (0, 0), not for destRect's corner; destRect
    // then selects the part to show. With offsetY 100 that is row 100 of the page, which is why
    // the page must reach down to offsetY + destRect.bottom.
    window->Present(destRect, page->ColourRow(offsetY), plat::kScreenWidth * 4);
    return;
  }
  if (!covered) {
    // Clipping changes the point and the rectangle in place, so it works on copies and the result
    // can be compared with destRect.
    plat::Point p = dest;
    plat::Rect r = source;
    if (page) workSurface->ClipRects(p, *page, r);
    // False as soon as clipping took something away. For a 640x480 page at offsetX 100, source
    // columns 100 to 740 shrink to 100 to 640; 540 columns are not the 640 asked for, so the area
    // is blackened before the page is drawn.
    const bool whole = page && p.x == destRect.left && p.y == destRect.top && r.Width() == destRect.Width() &&
                       r.Height() == destRect.Height();
    // What the page does not cover is black.
    if (!whole) {
      plat::Rect black = destRect;
      workSurface->FillRectRGB(black, 0, 0, 0);
    }
    if (page) workSurface->Blt(p, page, r);
    // The scroll view shows its page's moving part through its window rectangle.
    if (viewActive && !effectRunning) DrawViewPart(destRect, workSurface.get(), 0, 0);
    if (messageWindows && !effectRunning)
      messageWindows->DrawAll(workSurface.get(), plat::Point{destRect.left, destRect.top}, destRect);
  }
  // The overlay goes on last and so covers the page, the view and the message windows. Its part is
  // converted to the frame's own coordinates: with overlayRect.left 100 and overlayPart.left 120,
  // copying starts at column 20 of the frame.
  if (!overlayPart.IsEmpty()) {
    plat::Point p{overlayPart.left, overlayPart.top};
    plat::Rect r{overlayPart.left - overlayRect.left, overlayPart.top - overlayRect.top,
                 overlayPart.right - overlayRect.left, overlayPart.bottom - overlayRect.top};
    workSurface->Blt(p, overlay, r);
  }
  window->Present(destRect, workSurface->ColourBits(), plat::kScreenWidth * 4);
}

// Only the black branch takes the overlay lock here. The other branches leave that to Present, so
// the lock must not be held around those calls.
void CStage::Paint(const plat::Rect* update) {
  CSurface* page = GetCurrentPageSurface();
  if (!displayOn || !page) {
    plat::IWindow* window = plat::Sys().window;
    if (!window || !workSurface) return;
    // The black fill reaches the window only inside the rectangle being painted.
    std::lock_guard<std::mutex> lock(overlayLock_);
    plat::Rect area = update ? plat::Intersect(*update, ScreenRect) : ScreenRect;
    if (area.IsEmpty()) return;
    workSurface->FillRectRGB(area, 0, 0, 0);
    window->Present(area, workSurface->ColourBits(), plat::kScreenWidth * 4);
    return;
  }
  if (shaking) {
    // A shake shows the whole screen displaced, whatever part is asked for.
    plat::Rect source;
    plat::Point dest;
    ShakeSource(&source, &dest);
    Present(source, dest);
    PresentShakeStrips();
    return;
  }
  if (update) {
    // Only the window's own area is ever painted.
    const plat::Rect u = plat::Intersect(*update, ScreenRect);
    if (u.IsEmpty()) return;
    // Window coordinates become page coordinates by adding the offset: with offsetX 40, window
    // columns 0 to 100 show page columns 40 to 140. Clipping first keeps these sums small, since
    // the offsets are held at +-2^30.
    Present(plat::Rect{u.left + offsetX, u.top + offsetY, u.right + offsetX, u.bottom + offsetY},
            plat::Point{u.left, u.top});
  } else {
    Present(plat::Rect{offsetX, offsetY, offsetX + plat::kScreenWidth, offsetY + plat::kScreenHeight},
            plat::Point{0, 0});
  }
}

// Draws straight into the target and leaves the work surface alone. `rect` is in window
// coordinates, so each layer is moved by (dx - rect.left, dy - rect.top) to find its place on the
// target.
void CStage::PaintRect(const plat::Rect& rect, CSurface* target, int dx, int dy) {
  if (!target) return;
  // Unlike in Paint, the rectangle is not clipped to the screen here, so the sums have to
  // saturate.
  const plat::Rect pageRect{Saturate(int64_t{rect.left} + offsetX), Saturate(int64_t{rect.top} + offsetY),
                            Saturate(int64_t{rect.right} + offsetX), Saturate(int64_t{rect.bottom} + offsetY)};
  CSurface* page = GetCurrentPageSurface();
  std::lock_guard<std::mutex> lock(overlayLock_);
  if (!displayOn || !page) {
    plat::Rect black{dx, dy, dx + rect.Width(), dy + rect.Height()};
    target->FillRectRGB(black, 0, 0, 0);
    return;
  }
  {
    plat::Point p{dx, dy};
    plat::Rect r = pageRect;
    if (shaking) {
      // Moving the source one way moves the picture the other way. With shakeDx 8 and offsetX 0,
      // phase 2 shows page column 8 at window column 0, so the picture sits 8 pixels to the left;
      // the other phases shift it right.
      const int sx = shakePhase == 2 ? shakeDx : -shakeDx;
      const int sy = shakePhase == 2 ? shakeDy : -shakeDy;
      r = plat::Rect{Saturate(int64_t{r.left} + sx), Saturate(int64_t{r.top} + sy), Saturate(int64_t{r.right} + sx),
                     Saturate(int64_t{r.bottom} + sy)};
    }
    // Source and destination have the same size, so nothing is scaled.
    target->StretchCopy(page, r.left, r.top, r.right, r.bottom, p.x, p.y, p.x + r.Width(), p.y + r.Height());
  }
  if (shaking) {
    // The parts of the two black strips inside the rectangle.
    for (const plat::Rect& strip : ShakeStrips()) {
      plat::Rect part = plat::Intersect(strip, rect);
      if (part.IsEmpty()) continue;
      // From window to target coordinates: with rect.left 200 and dx 0, a strip part at columns
      // 200 to 208 is blackened at 0 to 8.
      plat::Rect black{dx + part.left - rect.left, dy + part.top - rect.top, dx + part.right - rect.left,
                       dy + part.bottom - rect.top};
      target->FillRectRGB(black, 0, 0, 0);
    }
  }
  CSurface* overlay = overlaySurface.load();
  if (overlay) {
    const plat::Rect part = plat::Intersect(rect, overlayRect);
    if (!part.IsEmpty()) {
      plat::Point p{dx + part.left - rect.left, dy + part.top - rect.top};
      plat::Rect r{part.left - overlayRect.left, part.top - overlayRect.top, part.right - overlayRect.left,
                   part.bottom - overlayRect.top};
      target->Blt(p, overlay, r);
    }
  }
  // The last two arguments are the move from window to target coordinates. Present passes 0, 0
  // because the work surface uses window coordinates already.
  if (viewActive) DrawViewPart(rect, target, dx - rect.left, dy - rect.top);
}

void CStage::TickAnimations(uint32_t frames, uint32_t now) {
  (void)now;
  animations.Tick(frames);
}

// tickMode holds a single value, so at most one of the two advances per tick; with any other value
// neither does.
void CStage::TickViewAndShake(uint32_t now) {
  if (tickMode == 2) StepView(now);
  else if (tickMode == 3) StepShake(now);
}

// Only flags are cleared: nothing is repainted and the scenario command is not ended, so a caller
// that wants either has to see to it.
void CStage::StopEffects(uint8_t kind) {
  if (kind == 1 || kind == 255) tickMode = 0;
  if (kind == 2 || kind == 255) {
    viewActive = 0;
    tickMode = 0;
  }
  if (kind == 3 || kind == 255) {
    shaking = 0;
    tickMode = 0;
  }
}

// Must not be called with overlayLock_ held, because painting takes that lock, and without a host
// the paint happens directly inside this call. Empty rectangles are dropped here, so callers need
// not test for them.
void CStage::Repaint(const plat::Rect& windowRect) {
  if (windowRect.IsEmpty()) return;
  if (plat::CurrentThreadId() != uiThread_) {
    // The colour-fade worker: the window paints on its own thread.
    if (host_) host_->PostRepaint(windowRect);
    return;
  }
  if (host_) {
    host_->InvalidateAndUpdate(windowRect);
  } else {
    // A stage without a main window (tools, tests) paints straight to the window service.
    Paint(&windowRect);
  }
}

// The reverse of the mapping in Paint: with offsetX 40, page column 40 lies at window column 0.
// Parts outside the window are allowed, as Paint clips them.
void CStage::RepaintPageRect(const plat::Rect& pageRect) {
  Repaint(plat::Rect{Saturate(int64_t{pageRect.left} - offsetX), Saturate(int64_t{pageRect.top} - offsetY),
                     Saturate(int64_t{pageRect.right} - offsetX), Saturate(int64_t{pageRect.bottom} - offsetY)});
}

void CStage::EndScenarioCommand() {
  if (host_) host_->ContinueScenario();
}

int CStage::CurrentEffectSpeed() const { return EffectSpeedOption(host_ ? host_->SaveFile() : nullptr); }

bool CStage::CurrentMessageSkip() const {
  // Message-skip mode shortens effects; Ctrl held alone does not.
  return host_ && host_->IsMessageSkip();
}

bool CStage::WindowClosing() const { return host_ && host_->IsQuitting(); }

bool CStage::AdvanceHeld() { return g_keyState && g_keyState->IsAdvanceHeld(); }

uint32_t CStage::Now() { return plat::Sys().clock->Now(); }

// The time counts from `start`, not from the call: with offset 50 and 30 ms already gone, only 20
// ms are waited. Comparing elapsed time instead of a deadline keeps this right when the 32-bit
// clock wraps.
void CStage::WaitFor(uint32_t start, int64_t offset) {
  if (offset <= 0) return;
  plat::IClock* clock = plat::Sys().clock;
  // The cap keeps the target within what a 32-bit elapsed time can reach; a larger one would leave
  // the loop without an end.
  const uint64_t target = static_cast<uint64_t>(std::min<int64_t>(offset, 0xFFFFFFFFll));
  while (plat::Elapsed(clock->Now(), start) < target) EffectPause();
}

void CStage::EffectPause() {
  plat::Sys().clock->Relax();
  RunStepHook();
}

void CStage::RunStepHook() {
  // The thread is tested first, so another thread reads neither the hook nor the flag, and
  // inStepHook_ can be a plain bool. The flag stops a hook that itself reaches an effect pause
  // from calling itself again.
  if (plat::CurrentThreadId() != uiThread_ || !stepHook || inStepHook_) return;
  inStepHook_ = true;
  stepHook();
  inStepHook_ = false;
}

// --- page operations --------------------------------------------------------------------

bool CStage::CreatePage(int page, int width, int height) {
  if (!IsStrictPage(page)) return false;
  // The old surface goes first, so a failed creation leaves the slot empty. A width or height of 0
  // or less is a way to free the page and still returns true; if that page is displayed, the
  // repaint then shows black.
  pages[page].reset();
  bool ok = true;
  if (width > 0 && height > 0) {
    pages[page] = MakeBlackSurface(width, height);
    ok = pages[page] != nullptr;
  }
  if (IsDisplayed(page)) Repaint(ScreenRect);
  return ok;
}

void CStage::ShowPage(int page, int x, int y) {
  if (!IsStrictPage(page)) return;
  // The stored offsets are saturated, so the comparison saturates too; raw values beyond the limit
  // would never match and would repaint on each call.
  if (displayOn && displayedPage == page && offsetX == Saturate(x) && offsetY == Saturate(y)) return;
  CSurface* s = pages[page].get();
  // An empty or 8-bit page is refused before any display field changes, so the previous picture
  // stays on the screen.
  if (!s || s->bitDepth != 32) return;
  displayOn = 1;
  displayedPage = page;
  // Offsets far beyond any page show nothing either way; held at +-2^30 they stay safe to add to.
  offsetX = Saturate(x);
  offsetY = Saturate(y);
  Repaint(ScreenRect);
}

// displayedPage and the offsets are kept. ShowPage with the same values still turns the display on
// again, because its early return also asks for displayOn.
void CStage::HidePage() {
  if (!displayOn) return;
  displayOn = 0;
  Repaint(ScreenRect);
}

void CStage::FillPage(int page, uint8_t red, uint8_t green, uint8_t blue) {
  if (!IsStrictPage(page) || !pages[page]) return;
  pages[page]->Fill(red, green, blue);
  if (IsDisplayed(page)) Repaint(ScreenRect);
}

void CStage::FillRect(int page, uint8_t red, uint8_t green, uint8_t blue, int x, int y, int width, int height,
                      bool inverting) {
  CSurface* s = GetPage(page);
  if (!s) return;
  const plat::Rect raw = RectOf(x, y, width, height);
  // Negative sizes extend to the left or upwards: x 100 with width -20 fills columns 80 to 100.
  plat::Rect r{std::min(raw.left, raw.right), std::min(raw.top, raw.bottom), std::max(raw.left, raw.right),
               std::max(raw.top, raw.bottom)};
  if (inverting) s->XorFillRect(r, red, green, blue);
  else s->FillRectRGB(r, red, green, blue);
  if (IsDisplayed(page)) RepaintPageRect(r);
}

void CStage::CopyRectWith(SurfaceCopy copy, int sourcePage, int x, int y, int width, int height, int destPage,
                          int dx, int dy) {
  CSurface* src = GetPage(sourcePage);
  CSurface* dst = GetPage(destPage);
  if (!src || !dst) return;
  plat::Point p{dx, dy};
  plat::Rect r = RectOf(x, y, width, height);
  // The copy reports the rectangle it really wrote, so only that part is repainted; when nothing
  // was written, Repaint ignores the empty rectangle.
  const plat::Rect written = (dst->*copy)(p, src, r);
  if (IsDisplayed(destPage)) RepaintPageRect(written);
}

void CStage::CopyRect(int sourcePage, int x, int y, int width, int height, int destPage, int dx, int dy) {
  CopyRectWith(&CSurface::Blt, sourcePage, x, y, width, height, destPage, dx, dy);
}

void CStage::CopyRectTransparent(int sourcePage, int x, int y, int width, int height, int destPage, int dx,
                                 int dy) {
  CopyRectWith(&CSurface::BltTransparent, sourcePage, x, y, width, height, destPage, dx, dy);
}

bool CStage::StretchCopyRect(int mode, int sourcePage, const plat::Rect& source, int destPage,
                             const plat::Rect& dest) {
  CSurface* src = GetPage(sourcePage);
  CSurface* dst = GetPage(destPage);
  if (!src || !dst) return false;
  if (mode == 0) {
    dst->StretchCopy(src, source.left, source.top, source.right, source.bottom, dest.left, dest.top, dest.right,
                     dest.bottom);
  } else if (mode == 1) {
    // The source is first scaled to the destination size on a temporary surface, so the
    // transparent copy that follows can run one to one. If the surface cannot be made, the
    // destination page is still untouched.
    auto temp = std::make_unique<CSurface>();
    if (!temp->Create32(dest.Width(), dest.Height(), 0)) return false;
    temp->StretchCopy(src, source.left, source.top, source.right, source.bottom, 0, 0, dest.Width(),
                      dest.Height());
    plat::Point p{dest.left, dest.top};
    plat::Rect r{0, 0, dest.Width(), dest.Height()};
    dst->BltTransparent(p, temp.get(), r);
  } else {
    return false;
  }
  if (IsDisplayed(destPage)) RepaintPageRect(dest);
  return true;
}

bool CStage::LoadPictureToPage(int page, const std::string& name) {
  CPictureArchive* archive = host_ ? host_->Pictures() : nullptr;
  if (page < 0 || !archive) return false;
  const int slot = ReducePage(page);
  // An 8-bit page is treated as an empty one: it is dropped before loading, and the slot stays
  // empty if the picture cannot be loaded.
  if (pages[slot] && pages[slot]->bitDepth == 8) pages[slot].reset();
  int pictureWidth = 0, pictureHeight = 0;
  if (!pages[slot]) {
    std::unique_ptr<CSurface> loaded = archive->LoadPicture(name, true);
    if (!loaded) return false;
    loaded->GetSize(&pictureWidth, &pictureHeight);
    pages[slot] = std::move(loaded);
  } else {
    std::unique_ptr<CSurface> picture = archive->LoadPicture(name, false);
    if (!picture) return false;
    picture->GetSize(&pictureWidth, &pictureHeight);
    const stagepx::Size pageSize = stagepx::SizeOf(*pages[slot]);
    // A picture at least as large as the page both ways replaces it, so the page can grow: 640x480
    // becomes 800x600 with an 800x600 picture.
    if (pageSize.width <= pictureWidth && pageSize.height <= pictureHeight) {
      pages[slot] = std::move(picture);
    } else {
      // Here the picture is smaller in at least one direction. The new page takes the larger value
      // of each: 640x480 with an 800x300 picture gives 800x480. The slot is replaced only at the
      // end, so a failed allocation keeps the old page.
      const int w = std::max(pageSize.width, pictureWidth);
      const int h = std::max(pageSize.height, pictureHeight);
      auto merged = std::make_unique<CSurface>();
      const bool alpha = picture->hasAlpha != 0;
      if (!merged->Create32(w, h, alpha ? 1 : 0)) return false;
      if (alpha && !merged->AllocAlphaMap(w, h, 1)) return false;
      plat::Point p{0, 0};
      plat::Rect r{0, 0, pictureWidth, pictureHeight};
      merged->BltWithAlpha(p, picture.get(), r);
      pages[slot] = std::move(merged);
    }
  }
  if (IsDisplayed(page)) {
    // Covers the picture's area, not the whole page. With offsetX 40 and a picture 200 wide this
    // is -40 to 160, and clipping leaves window columns 0 to 160.
    const plat::Rect r{-offsetX, -offsetY, pictureWidth - offsetX, pictureHeight - offsetY};
    Repaint(plat::Intersect(r, ScreenRect));
  }
  return true;
}

bool CStage::LoadAnimatedPage(int page, const std::string& name) {
  if (page < 0) return false;
  const int slot = ReducePage(page);
  // The old surface is released before the file is opened, so a failure leaves the page empty.
  // Nothing is repainted here.
  pages[slot].reset();
  pages[slot] = animations.Open(slot, name);
  return pages[slot] != nullptr;
}

void CStage::FreeAnimatedPage(int page) {
  if (page < 0) return;
  // The layers draw from this page, so they are reset before its surface goes away.
  animations.ResetLayersOfPage(ReducePage(page));
  pages[ReducePage(page)].reset();
}

void CStage::FreeAllAnimatedPages() {
  for (int page = 0; page < kPageCount; ++page) {
    // This has to be asked before the layers are reset, because afterwards no layer would mark the
    // page as used and its surface would stay allocated.
    if (animations.IsPageUsed(page)) pages[page].reset();
    animations.ResetLayersOfPage(page);
  }
}
