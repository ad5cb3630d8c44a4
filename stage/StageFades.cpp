// Level-driven fades: the crossfade of effect 17, the region fade onto the system-screen
// backdrop and the fades of the whole screen through a colour.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <tuple>
#include <utility>

#include "core/GameSettings.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "resource/Surface.h"
#include "stage/PagePixels.h"
#include "stage/PixelLoops.h"
#include "stage/Stage.h"

namespace {
// A colour fade's frame covers the whole screen.
constexpr int kWidth = plat::kScreenWidth;
constexpr int kHeight = plat::kScreenHeight;
constexpr const char* kWorkFailed = "Compiling work has failed. Possibly insufficient \n memory.";
constexpr const char* kFadeFailed = "Fade in can not be executed due to insufficient memory.";

// A block of w x h 4-byte pixels (blue, green, red, unused); false when it cannot be had.
bool AllocPicture(std::vector<uint8_t>& block, size_t pixels) {
  try {
    block.assign(pixels * 4, 0);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Copies a w x h area of a 32-bit surface, from its top-left, into 4-byte pixels.
void PackSurface(const CSurface& s, int w, int h, uint8_t* out) {
  const int stride = stagepx::StrideOf(s);
  for (int y = 0; y < h; ++y, out += static_cast<size_t>(w) * 4)
    std::memcpy(out, s.ColourBits() + static_cast<ptrdiff_t>(y) * stride, static_cast<size_t>(w) * 4);
}

// Writes the blue, green and red bytes of 4-byte pixels back; the fourth byte of the surface stays.
void UnpackSurface(CSurface& s, int w, int h, const uint8_t* in) {
  const int stride = stagepx::StrideOf(s);
  for (int y = 0; y < h; ++y) {
    uint8_t* row = s.ColourBits() + static_cast<ptrdiff_t>(y) * stride;
    for (int x = 0; x < w; ++x, in += 4) std::memcpy(row + x * 4, in, 3);
  }
}

// Splits every row of a w x h picture, in place, into its even pixels, then its odd ones.
void SplitRows(std::vector<uint8_t>& picture, int w, int h) {
  const size_t rowBytes = static_cast<size_t>(w) * 4;
  std::vector<uint8_t> row(rowBytes);
  for (int y = 0; y < h; ++y) {
    uint8_t* at = picture.data() + y * rowBytes;
    std::memcpy(row.data(), at, rowBytes);
    stagepx::SplitHalves(at, row.data(), w);
  }
}

// UnpackSurface for a picture whose rows are split.
void UnpackSplitSurface(CSurface& s, int w, int h, const uint8_t* in) {
  const int stride = stagepx::StrideOf(s);
  const size_t odd = static_cast<size_t>((w + 1) / 2) * 4;
  for (int y = 0; y < h; ++y, in += static_cast<size_t>(w) * 4) {
    uint8_t* row = s.ColourBits() + static_cast<ptrdiff_t>(y) * stride;
    for (int x = 0; x < w; ++x) std::memcpy(row + x * 4, in + (x & 1 ? odd : 0) + (x / 2) * 4, 3);
  }
}

// Where the pixels x0, x0 + 2, ... of a split row start.
size_t HalfOffset(int w, int x0) { return x0 ? static_cast<size_t>((w + 1) / 2) * 4 : 0; }

// Elapsed x 255 / duration, at most 255.
uint32_t LevelAt(uint32_t elapsed, uint32_t duration) {
  const uint64_t l = static_cast<uint64_t>(elapsed) * 255u / duration;
  return l > 255 ? 255u : static_cast<uint32_t>(l);
}
}  // namespace

void CStage::RunCrossfadeFrames(CSurface& frame, std::vector<uint8_t> oldPicture, std::vector<uint8_t> newPicture,
                                uint32_t duration, bool skippable) {
  const stagepx::Size size = stagepx::SizeOf(frame);
  const int stride = stagepx::StrideOf(frame);
  const plat::Rect windowRect = overlayRect;
  const size_t rowBytes = static_cast<size_t>(size.width) * 4;
  // Each frame draws every other pixel of a row: split rows let it read just those pixels.
  std::vector<uint8_t>& oldHalves = oldPicture;
  std::vector<uint8_t>& newHalves = newPicture;
  SplitRows(oldHalves, size.width, size.height);
  SplitRows(newHalves, size.width, size.height);
  uint32_t lastLevel = 0;
  int half = 0;
  plat::IClock* clock = plat::Sys().clock;
  const uint32_t start = clock->Now();
  for (;;) {
    uint32_t level;
    for (;;) {
      const uint32_t e = plat::Elapsed(clock->Now(), start);
      level = e > duration ? 255u : LevelAt(e, duration);
      if (level != lastLevel || e > duration) break;
      EffectPause();
    }
    lastLevel = level;
    {
      std::lock_guard<std::mutex> lock(overlayLock_);
      for (int y = 0; y < size.height; ++y) {
        // Half 0 takes the pixels where x + y is odd, half 1 those where it is even.
        const int x0 = ((y & 1) ^ 1) ^ half;
        const size_t base = static_cast<size_t>(y) * rowBytes + HalfOffset(size.width, x0);
        stagepx::CrossfadeHalf(frame.ColourBits() + static_cast<ptrdiff_t>(y) * stride, oldHalves.data() + base,
                               newHalves.data() + base, size.width, x0, level);
      }
    }
    Present(plat::Rect{windowRect.left + offsetX, windowRect.top + offsetY, windowRect.right + offsetX,
                       windowRect.bottom + offsetY},
            plat::Point{windowRect.left, windowRect.top});
    RunStepHook();
    half ^= 1;
    if (level == 255) break;
    if (skippable && AdvanceHeld()) break;
  }
}

void CStage::EffectCrossfade(int duration) {
  const TransitionContext& t = transition;
  auto frame = std::make_unique<CSurface>();
  if (!frame->Create32(t.width, t.height, 0)) {
    FrameworkMessageBox(kWorkFailed, plat::mb::Ok);
    return;
  }
  std::vector<uint8_t> newPicture, oldPicture;
  const size_t count = static_cast<size_t>(t.width) * t.height;
  if (!AllocPicture(newPicture, count) || !AllocPicture(oldPicture, count)) {
    FrameworkMessageBox(kFadeFailed, plat::mb::Ok);
    return;
  }
  uint8_t* n = newPicture.data();
  uint8_t* o = oldPicture.data();
  for (int y = 0; y < t.height; ++y) {
    const uint8_t* srow = t.sourceRow + static_cast<ptrdiff_t>(y) * t.sourceStride;
    const uint8_t* drow = t.destRow + static_cast<ptrdiff_t>(y) * t.destStride;
    stagepx::CopyRun(n, srow, t.width, t.sourceBytesPerPixel, t.sourcePalette);
    std::memcpy(o, drow, static_cast<size_t>(t.width) * 4);
    n += static_cast<size_t>(t.width) * 4;
    o += static_cast<size_t>(t.width) * 4;
  }
  // The message windows stay in view: they are drawn into both pictures.
  if (messageWindows) {
    for (std::vector<uint8_t>* picture : {&newPicture, &oldPicture}) {
      UnpackSurface(*frame, t.width, t.height, picture->data());
      messageWindows->DrawAll(frame.get(), plat::Point{0, 0}, t.sourceRect);
      PackSurface(*frame, t.width, t.height, picture->data());
    }
  }
  UnpackSurface(*frame, t.width, t.height, oldPicture.data());
  overlayRect = plat::Rect{t.destPoint.x - offsetX, t.destPoint.y - offsetY, t.destPoint.x - offsetX + t.width,
                           t.destPoint.y - offsetY + t.height};
  overlaySurface = frame.get();
  RunCrossfadeFrames(*frame, std::move(oldPicture), std::move(newPicture), static_cast<uint32_t>(duration), true);
  {
    std::lock_guard<std::mutex> lock(overlayLock_);
    overlaySurface = nullptr;
  }
  effectRunning = 0;
  CopyWholeSource();
  if (!WindowClosing()) RepaintPageRect(EffectRect());
}

void CStage::FadeInRegion(CSurface* source, int x, int y, int width, int height, int dx, int dy, int duration,
                          uint8_t noSkip) {
  // The system screens' backdrop, which the window shows while a system screen is open.
  CSurface* backdrop = host_ ? host_->ScreenBackdrop() : nullptr;
  if (!source || !backdrop || !displayOn) return;
  effectRunning = 1;
  plat::Point point{dx, dy};
  plat::Rect rect = RectOf(x, y, width, height);
  backdrop->ClipRects(point, *source, rect);
  const int w = std::max(0, rect.Width()), h = std::max(0, rect.Height());
  auto frame = std::make_unique<CSurface>();
  if (w == 0 || h == 0 || !frame->Create32(w, h, 0)) {
    if (w > 0 && h > 0) FrameworkMessageBox(kWorkFailed, plat::mb::Ok);
    effectRunning = 0;
    return;
  }
  std::vector<uint8_t> newPicture, oldPicture;
  const size_t count = static_cast<size_t>(w) * h;
  if (!AllocPicture(newPicture, count) || !AllocPicture(oldPicture, count)) {
    FrameworkMessageBox(kFadeFailed, plat::mb::Ok);
    effectRunning = 0;
    return;
  }
  // No message windows in either picture: the backdrop already shows the screen as it was.
  for (auto [picture, from, at] : {std::tuple{&newPicture, source, rect},
                                   std::tuple{&oldPicture, backdrop, plat::Rect{point.x, point.y, point.x + w, point.y + h}}}) {
    plat::Point origin{0, 0};
    plat::Rect r = at;
    frame->Blt(origin, from, r);
    PackSurface(*frame, w, h, picture->data());
  }
  UnpackSurface(*frame, w, h, oldPicture.data());
  overlayRect = plat::Rect{point.x, point.y, point.x + w, point.y + h};
  overlaySurface = frame.get();
  RunCrossfadeFrames(*frame, std::move(oldPicture), std::move(newPicture), static_cast<uint32_t>(std::max(duration, 0)),
                     noSkip == 0);
  {
    std::lock_guard<std::mutex> lock(overlayLock_);
    overlaySurface = nullptr;
  }
  plat::Point p = point;
  plat::Rect r = rect;
  backdrop->Blt(p, source, r);
  Repaint(overlayRect);
  effectRunning = 0;
}

void CStage::FadeThroughColor(uint32_t duration, int page, uint8_t red, uint8_t green, uint8_t blue) {
  FadeColour(duration, page, red, green, blue, false);
}

void CStage::FadeScreenThroughColor(uint32_t duration, int page, uint8_t red, uint8_t green, uint8_t blue) {
  FadeColour(duration, page, red, green, blue, true);
}

void CStage::FadeColour(uint32_t duration, int page, uint8_t red, uint8_t green, uint8_t blue, bool worker) {
  if (worker) effectRunning = 1;
  auto finish = [&] {
    if (worker) effectRunning = 0;
    else EndScenarioCommand();
  };
  auto frame = std::make_unique<CSurface>();
  if (!frame->Create32(kWidth, kHeight, 0)) {
    char text[160];
    std::snprintf(text, sizeof text, "%s(Code = %d)", kWorkFailed, errno);
    FrameworkMessageBox(text, plat::mb::Ok | plat::mb::IconExclamation);
    finish();
    return;
  }
  std::vector<uint8_t> picture;
  if (!AllocPicture(picture, kWidth * kHeight)) {
    char text[160];
    std::snprintf(text, sizeof text, "%s(Code = %d)", kFadeFailed, errno);
    FrameworkMessageBox(text, plat::mb::Ok | plat::mb::IconExclamation);
    finish();
    return;
  }
  // The displayed page's slot is read and written whether the display is on or not; only a
  // 32-bit page can be.
  CSurface* shown = GetCurrentPageSurface();
  if (shown && shown->bitDepth != 32) shown = nullptr;
  frame->Fill(0, 0, 0);
  {
    std::lock_guard<std::mutex> lock(overlayLock_);
    plat::Point origin{0, 0};
    if (page < 0) {
      plat::Rect r{offsetX, offsetY, offsetX + kWidth, offsetY + kHeight};
      if (shown) frame->Blt(origin, shown, r);
    } else if (CSurface* s = GetPage(page)) {
      plat::Rect r{0, 0, kWidth, kHeight};
      frame->Blt(origin, s, r);
    }
  }
  PackSurface(*frame, kWidth, kHeight, picture.data());
  const bool fadeIn = page >= 0;
  if (fadeIn) frame->Fill(red, green, blue);
  if (worker && WindowClosing()) {
    finish();
    return;
  }
  overlayRect = ScreenRect;
  overlaySurface = frame.get();
  plat::IWindow* window = plat::Sys().window;
  plat::IClock* clock = plat::Sys().clock;
  const uint32_t start = clock->Now();
  if (duration != 0) {
    const uint8_t colour[3] = {blue, green, red};
    // Each frame draws every other pixel of a row: split rows let it read just those pixels.
    SplitRows(picture, kWidth, kHeight);
    const std::vector<uint8_t>& halves = picture;
    uint16_t base[4] = {};
    uint32_t lastWeight = 0;
    int half = 0;
    const uint32_t endWeight = fadeIn ? 255 : 0;
    for (;;) {
      uint32_t weight;
      bool closing = false;
      for (;;) {
        const uint32_t raw = LevelAt(plat::Elapsed(clock->Now(), start), duration);
        weight = fadeIn ? raw : 255 - raw;
        if (weight != lastWeight || raw == 255) break;
        if (worker && WindowClosing()) {
          closing = true;
          break;
        }
        clock->Relax();
      }
      // A closing window ends a worker's fade instead of drawing the same frame again.
      if (closing) break;
      lastWeight = weight;
      // Each byte becomes (colour x (255 - weight) + byte x weight) / 255 of its channel.
      for (int c = 0; c < 3; ++c) base[c] = static_cast<uint16_t>(colour[c] * (255 - weight));
      {
        std::lock_guard<std::mutex> lock(overlayLock_);
        for (int y = 0; y < kHeight; ++y) {
          const int x0 = ((y & 1) ^ 1) ^ half;
          const size_t offset = static_cast<size_t>(y) * kWidth * 4;
          stagepx::ColourFadeHalf(frame->ColourBits() + offset, halves.data() + offset + HalfOffset(kWidth, x0), kWidth,
                                  x0, base, weight);
        }
      }
      if (window) window->Present(ScreenRect, frame->ColourBits(), kWidth * 4);
      half ^= 1;
      if (weight == endWeight) break;
      if (AdvanceHeld()) break;
      if (worker && WindowClosing()) break;
    }
  }
  {
    std::lock_guard<std::mutex> lock(overlayLock_);
    overlaySurface = nullptr;
    if (shown) {
      if (fadeIn) {
        if (duration != 0) UnpackSplitSurface(*frame, kWidth, kHeight, picture.data());
        else UnpackSurface(*frame, kWidth, kHeight, picture.data());
        plat::Point p{offsetX, offsetY};
        plat::Rect r{0, 0, kWidth, kHeight};
        shown->Blt(p, frame.get(), r);
      } else {
        plat::Rect r{offsetX, offsetY, offsetX + kWidth, offsetY + kHeight};
        shown->FillRectRGB(r, red, green, blue);
      }
    }
  }
  if (!(worker && WindowClosing())) Repaint(ScreenRect);
  finish();
}
