// The transition dispatcher and the effect routines that step a source rectangle onto the
// displayed page: dissolve, wipes, soft and split wipes, mosaics, blinds, comb, staggered strips.
#include <algorithm>
#include <cstring>

#include "core/GameSettings.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "resource/Surface.h"
#include "stage/PagePixels.h"
#include "stage/Stage.h"

int CStage::ScaleSignedDuration(int ms, int effectSpeed, bool messageSkip) {
  if (messageSkip) return 0;
  const int64_t scaled = static_cast<int64_t>(ms) * (100 - effectSpeed) / 100;
  return static_cast<int>(std::clamp<int64_t>(scaled, INT32_MIN, INT32_MAX));
}

int CStage::ScaleDuration(int ms, int effectSpeed, bool messageSkip) {
  // A negative duration would make the unsigned pacing wait for ever; it runs as 0.
  return std::max(0, ScaleSignedDuration(ms, effectSpeed, messageSkip));
}

plat::Rect CStage::EffectRect() const {
  const TransitionContext& t = transition;
  return plat::Rect{t.destPoint.x, t.destPoint.y, t.destPoint.x + t.width, t.destPoint.y + t.height};
}

void CStage::PresentPageRect(const plat::Rect& r) {
  if (r.IsEmpty()) return;
  Present(r, plat::Point{r.left - offsetX, r.top - offsetY});
  RunStepHook();
}

void CStage::PresentRegion(const plat::Region& region) {
  for (const plat::Rect& r : region.Rects()) PresentPageRect(r);
}

// Copies the part of the source rectangle that lands on `destRect` (displayed-page coordinates).
void CStage::CopySourceRect(const plat::Rect& destRect) {
  const TransitionContext& t = transition;
  const plat::Rect r = plat::Intersect(destRect, EffectRect());
  if (r.IsEmpty()) return;
  const int bpp = t.sourceBytesPerPixel;
  for (int y = r.top; y < r.bottom; ++y) {
    const int sy = y - t.destPoint.y;
    const int sx = r.left - t.destPoint.x;
    stagepx::CopyRun(t.destRow + static_cast<ptrdiff_t>(sy) * t.destStride + static_cast<ptrdiff_t>(sx) * 4,
                     t.sourceRow + static_cast<ptrdiff_t>(sy) * t.sourceStride + static_cast<ptrdiff_t>(sx) * bpp,
                     r.Width(), bpp, t.sourcePalette);
  }
}

void CStage::CopyWholeSource() { CopySourceRect(EffectRect()); }

void CStage::DrawThroughRegion(const plat::Region& region) {
  for (const plat::Rect& r : region.Rects()) CopySourceRect(r);
}

// The strip [from, to) along the stacking axis, across the whole effect rectangle, clipped to it.
plat::Region CStage::StripRegion(bool horizontal, int from, int to) const {
  const plat::Rect e = EffectRect();
  plat::Rect r = horizontal ? plat::Rect{e.left, e.top + from, e.right, e.top + to}
                            : plat::Rect{e.left + from, e.top, e.left + to, e.bottom};
  return plat::Region(plat::Intersect(r, e));
}

void CStage::Transition(int sourcePage, int x, int y, int width, int height, int dx, int dy, int duration, int p8,
                        int p9, int p10, int p11, int effect) {
  duration = ScaleDuration(duration, CurrentEffectSpeed(), CurrentMessageSkip());
  CSurface* source = GetPage(sourcePage);
  CSurface* shown = displayOn ? GetCurrentPageSurface() : nullptr;
  // Effects draw into the displayed page's 32-bit pixels: without one there is nothing to do.
  if (!source || !shown || shown->bitDepth != 32) {
    EndScenarioCommand();
    if (!WindowClosing()) Repaint(ScreenRect);
    return;
  }
  transition.sourcePage = ReducePage(sourcePage);
  plat::Point point{dx, dy};
  plat::Rect rect = RectOf(x, y, width, height);
  effectRunning = 1;
  if (p8 == 0) p8 = 1;
  if (p9 == 0) p9 = 1;
  shown->ClipRects(point, *source, rect);

  // An effect that reads from the page it draws on works from a snapshot of its source, so
  // overlapping rectangles give the same picture as two separate pages.
  CSurface* reader = source;
  plat::Rect readRect = rect;
  if (source == shown && !rect.IsEmpty()) {
    sourceSnapshot_ = std::make_unique<CSurface>();
    if (sourceSnapshot_->Create32(rect.Width(), rect.Height(), 0)) {
      plat::Point origin{0, 0};
      plat::Rect copy = rect;
      sourceSnapshot_->Blt(origin, source, copy);
      reader = sourceSnapshot_.get();
      readRect = plat::Rect{0, 0, rect.Width(), rect.Height()};
    }
  }

  TransitionContext& t = transition;
  t.sourceRect = rect;
  t.destPoint = point;
  t.width = std::max(0, rect.Width());
  t.height = std::max(0, rect.Height());
  t.sourceBytesPerPixel = static_cast<uint8_t>(stagepx::BytesPerPixel(*reader));
  t.sourceStride = stagepx::StrideOf(*reader);
  t.destStride = stagepx::StrideOf(*shown);
  t.sourcePalette = stagepx::PaletteOf(*reader);
  t.sourceRow = t.width > 0 && t.height > 0 ? stagepx::PixelAt(*reader, readRect.left, readRect.top) : nullptr;
  t.destRow = t.width > 0 && t.height > 0 ? stagepx::PixelAt(*shown, point.x, point.y) : nullptr;

  const EffectRoutine routine =
      effect >= 0 && effect < kTransitionEffectCount ? kTransitionEffects[effect].routine : EffectRoutine::None;
  const int flag = routine == EffectRoutine::None ? 0 : kTransitionEffects[effect].flag;
  // A rectangle clipped away entirely draws nothing.
  if (t.width > 0 && t.height > 0) {
    switch (routine) {
      case EffectRoutine::None: break;
      case EffectRoutine::Dissolve: EffectDissolve(duration); break;
      case EffectRoutine::WipeColumns: EffectWipeColumns(duration, flag); break;
      case EffectRoutine::WipeRows: EffectWipeRows(duration, flag); break;
      case EffectRoutine::SoftWipeColumns: EffectSoftWipeColumns(duration, flag); break;
      case EffectRoutine::SoftWipeRows: EffectSoftWipeRows(duration, flag); break;
      case EffectRoutine::MosaicIn:
        EffectMosaicIn(duration, flag);
        CopyWholeSource();
        RepaintPageRect(EffectRect());
        break;
      case EffectRoutine::MosaicOut: EffectMosaicOut(duration, flag); break;
      case EffectRoutine::Blinds: EffectBlinds(duration, p8, p9, flag); break;
      case EffectRoutine::Comb: EffectComb(duration, p8, p9, flag); break;
      case EffectRoutine::Crossfade:
        if (duration <= 0) {
          effectRunning = 0;
          CopyRect(sourcePage, x, y, width, height, displayedPage, dx, dy);
        } else {
          EffectCrossfade(duration);
        }
        break;
      case EffectRoutine::SplitWipe: EffectSplitWipe(duration, flag); break;
      case EffectRoutine::StaggeredStrips: EffectStaggeredStrips(duration, p8, p9, p10, p11, flag); break;
    }
  }
  sourceSnapshot_.reset();
  effectRunning = 0;
  if (!WindowClosing()) Repaint(ScreenRect);
}

// --- dissolve ----------------------------------------------------------------------------

void CStage::EffectDissolve(int duration) {
  const TransitionContext& t = transition;
  bool done[64] = {};
  int choice[64];
  for (int i = 0; i < 64; ++i) choice[i] = plat::Random() % (64 - i) + 1;
  const uint32_t start = Now();
  const int bpp = t.sourceBytesPerPixel;
  for (int k = 0; k < 63; ++k) {
    WaitFor(start, static_cast<int64_t>(k) * duration / 64);
    int cell = 0;
    for (int seen = 0; cell < 64; ++cell) {
      if (!done[cell] && ++seen == choice[k]) break;
    }
    done[cell] = true;
    const int cx = cell % 8, cy = cell / 8;
    for (int y = cy; y < t.height; y += 8) {
      const uint8_t* srow = t.sourceRow + static_cast<ptrdiff_t>(y) * t.sourceStride;
      uint8_t* drow = t.destRow + static_cast<ptrdiff_t>(y) * t.destStride;
      for (int x = cx; x < t.width; x += 8) stagepx::CopyPixel(drow + x * 4, srow + x * bpp, bpp, t.sourcePalette);
    }
    PresentPageRect(EffectRect());
    if (AdvanceHeld()) break;
  }
  WaitFor(start, static_cast<int64_t>(63) * duration / 64);
  CopyWholeSource();
  PresentPageRect(EffectRect());
}

// --- wipes --------------------------------------------------------------------------------

void CStage::EffectWipeColumns(int duration, int flag) { EffectWipe(duration, flag, true); }
void CStage::EffectWipeRows(int duration, int flag) { EffectWipe(duration, flag, false); }

namespace {
// Where a wipe over `size` lines that started at `start` goes next from `position`: at most
// 8 lines further, and no further than elapsed x size / duration; at most `size`.
int64_t NextWipeLine(int position, uint32_t start, int size, int duration) {
  const uint32_t elapsed = plat::Elapsed(plat::Sys().clock->Now(), start);
  const int64_t target = static_cast<int64_t>(static_cast<uint64_t>(elapsed) * static_cast<uint64_t>(size) /
                                              static_cast<uint64_t>(duration));
  return std::min<int64_t>({position + 8, target, size});
}
}  // namespace

void CStage::EffectWipe(int duration, int flag, bool columns) {
  const TransitionContext& t = transition;
  if (duration == 0) duration = 1;
  const int size = columns ? t.width : t.height;
  const uint32_t start = Now();
  int position = 0;
  while (position < size) {
    const int64_t next = NextWipeLine(position, start, size, duration);
    if (next <= position) {
      EffectPause();
      continue;
    }
    const int n = static_cast<int>(next);
    const int from = flag ? position : size - n;
    const int to = flag ? n : size - position;
    const plat::Region strip = StripRegion(!columns, from, to);
    DrawThroughRegion(strip);
    PresentRegion(strip);
    position = n;
  }
  RepaintPageRect(EffectRect());
}

// --- soft wipes ----------------------------------------------------------------------------

void CStage::EffectSoftWipeColumns(int duration, int flag) { EffectSoftWipe(duration, flag, true); }
void CStage::EffectSoftWipeRows(int duration, int flag) { EffectSoftWipe(duration, flag, false); }

void CStage::EffectSoftWipe(int duration, int flag, bool columns) {
  const TransitionContext& t = transition;
  const int size = columns ? t.width : t.height;
  const int across = columns ? t.height : t.width;
  const int bpp = t.sourceBytesPerPixel;
  int count[16] = {};
  bool used[16][16] = {};
  const uint32_t start = Now();
  int64_t accumulator = 0;
  for (int i = -16; i < size; ++i) {
    const int from = flag ? std::max(0, i) : std::max(0, size - i - 16);
    const int to = flag ? std::min(i + 16, size) : std::min(size, size - i);
    for (int line = from; line < to; ++line) {
      const int c = line % 16;
      int r = plat::Random() % (16 - count[c]);
      if (r == 0) r = 1;
      int phase = 0;
      for (int seen = 0; phase < 16; ++phase) {
        if (!used[c][phase] && ++seen == r) break;
      }
      used[c][phase] = true;
      ++count[c];
      if (columns) {
        for (int y = phase; y < across; y += 16)
          stagepx::CopyPixel(t.destRow + static_cast<ptrdiff_t>(y) * t.destStride + line * 4,
                             t.sourceRow + static_cast<ptrdiff_t>(y) * t.sourceStride + line * bpp, bpp,
                             t.sourcePalette);
      } else {
        uint8_t* drow = t.destRow + static_cast<ptrdiff_t>(line) * t.destStride;
        const uint8_t* srow = t.sourceRow + static_cast<ptrdiff_t>(line) * t.sourceStride;
        for (int x = phase; x < across; x += 16) stagepx::CopyPixel(drow + x * 4, srow + x * bpp, bpp, t.sourcePalette);
      }
      if (count[c] == 16) {
        count[c] = 0;
        std::fill(std::begin(used[c]), std::end(used[c]), false);
      }
    }
    if (from < to) PresentRegion(StripRegion(!columns, from, to));
    WaitFor(start, accumulator / (size + 32));
    accumulator += duration;
  }
  CopyWholeSource();
  RepaintPageRect(EffectRect());
}

// --- split wipes ---------------------------------------------------------------------------

void CStage::EffectSplitWipe(int duration, int kind) {
  const TransitionContext& t = transition;
  if (duration == 0) duration = 1;
  const bool columns = kind == 0 || kind == 1;
  const bool inward = kind == 1 || kind == 3;
  const int size = columns ? t.width : t.height;
  const int half = (size + 1) / 2;
  const uint32_t start = Now();
  int position = 0;
  while (position < half) {
    const int64_t next = NextWipeLine(position, start, half, duration);
    if (next <= position) {
      EffectPause();
      continue;
    }
    const int n = static_cast<int>(next);
    plat::Region a, b;
    if (inward) {
      a = StripRegion(!columns, position, n);
      b = StripRegion(!columns, size - n, size - position);
    } else {
      a = StripRegion(!columns, size - half + position, size - half + n);
      b = StripRegion(!columns, half - n, half - position);
    }
    DrawThroughRegion(a);
    DrawThroughRegion(b);
    PresentRegion(a);
    PresentRegion(b);
    position = n;
  }
  RepaintPageRect(EffectRect());
}

// --- mosaics -------------------------------------------------------------------------------

namespace {
// Levels of a mosaic over a w x h rectangle: the smallest n with 2^n >= max(w, h), at least 1.
int MosaicLevels(int w, int h) {
  int n = 1;
  for (int v = std::max(w, h) - 1; v > 1; v /= 2) ++n;
  return n;
}
}  // namespace

void CStage::DrawMosaic(int64_t block, int flag) {
  const TransitionContext& t = transition;
  const int bpp = t.sourceBytesPerPixel;
  for (int64_t y = 0; y < t.height; y += block) {
    uint8_t* drow = t.destRow + static_cast<ptrdiff_t>(y) * t.destStride;
    for (int64_t x = 0; x < t.width; x += block) {
      const int64_t sx = flag ? std::min<int64_t>(x + block / 2, t.width - 1) : x;
      const int64_t sy = flag ? std::min<int64_t>(y + block / 2, t.height - 1) : y;
      uint8_t colour[4];
      stagepx::CopyPixel(colour, t.sourceRow + static_cast<ptrdiff_t>(sy) * t.sourceStride + sx * bpp, bpp,
                         t.sourcePalette);
      const int64_t end = std::min<int64_t>(x + block, t.width);
      for (int64_t i = x; i < end; ++i) std::memcpy(drow + i * 4, colour, 4);
    }
    const int64_t last = std::min<int64_t>(y + block, t.height);
    for (int64_t r = y + 1; r < last; ++r)
      std::memcpy(t.destRow + static_cast<ptrdiff_t>(r) * t.destStride, drow, static_cast<size_t>(t.width) * 4);
  }
}

void CStage::EffectMosaicIn(int duration, int flag) {
  const int n = MosaicLevels(transition.width, transition.height);
  const int step = duration / n;
  int64_t block = int64_t{1} << n;
  int level = 0;
  const uint32_t start = Now();
  while (block > 1) {
    DrawMosaic(block, flag);
    block /= 2;
    ++level;
    PresentPageRect(EffectRect());
    WaitFor(start, static_cast<int64_t>(level) * step);
  }
}

void CStage::EffectMosaicOut(int duration, int flag) {
  const TransitionContext& t = transition;
  const int n = MosaicLevels(t.width, t.height);
  const int step = duration / n;
  int64_t block = 1;
  int64_t deadline = 0;
  const uint32_t start = Now();
  do {
    deadline += step;
    WaitFor(start, deadline);
    block *= 2;
    DrawMosaic(block, flag);
    PresentPageRect(EffectRect());
  } while (!(block >= t.width && block >= t.height));
  CSurface* shown = GetCurrentPageSurface();
  plat::Rect r = EffectRect();
  shown->FillRectRGB(r, 0, 0, 0);
}

// --- blinds, comb and staggered strips -------------------------------------------------------

void CStage::EffectBlinds(int duration, int p8, int p9, int flag) {
  const TransitionContext& t = transition;
  const bool horizontal = flag != 0;
  const int length = horizontal ? t.height : t.width;
  const int period = p8;
  int strip = p9;
  if (period < strip) strip = 1;
  // A period or strip of 0 or less would never advance along the rectangle.
  if (period > 0 && strip > 0) {
    const int steps = period / strip + (period % strip ? 1 : 0);
    const int step = duration / steps;
    const uint32_t start = Now();
    for (int k = 0; k < steps; ++k) {
      // Steps that start beyond the rectangle draw nothing: their waits are taken in one.
      if (static_cast<int64_t>(k) * strip >= length) {
        WaitFor(start, static_cast<int64_t>(steps) * step);
        break;
      }
      const int s = (static_cast<int64_t>(k) + 1) * strip > period ? period - k * strip : strip;
      plat::Region region;
      for (int64_t a = static_cast<int64_t>(k) * strip; a < length; a += period)
        region.Add(StripRegion(horizontal, static_cast<int>(a), static_cast<int>(std::min<int64_t>(a + s, length))));
      DrawThroughRegion(region);
      PresentRegion(region);
      WaitFor(start, (static_cast<int64_t>(k) + 1) * step);
    }
  }
  CopyWholeSource();
}

void CStage::EffectComb(int duration, int p8, int p9, int flag) {
  const TransitionContext& t = transition;
  const bool horizontal = flag != 0;
  const int length = horizontal ? t.height : t.width;
  const int size = p8;
  int band = p9;
  if (band > size) band = 1;
  if (size > 0 && band > 0) {
    const int bands = size / band + (size % band ? 1 : 0);
    const int passes = bands / 2 + (bands % 2);
    const int strips = length / size + (length % size ? 1 : 0);
    // strips x passes is 0 for an empty rectangle: no steps then, rather than a division by 0.
    const int64_t stepsTotal = static_cast<int64_t>(strips) * passes;
    if (stepsTotal > 0) {
      const int64_t step = duration / stepsTotal;
      const uint32_t start = Now();
      int64_t deadline = 0;
      for (int64_t r = 0; r < passes; ++r) {
        const int64_t o = r * band;
        // A pass draws only where its first band lies inside the rectangle (o < length) or its
        // last band reaches back into it (o > size - band - length). Passes in between (a strip
        // far longer than the rectangle) draw nothing: their waits are taken in one.
        const int64_t lastEmpty = static_cast<int64_t>(size) - band - length;
        if (o >= length && o <= lastEmpty) {
          const int64_t next = std::min<int64_t>(lastEmpty / band + 1, passes);
          deadline += (next - r) * strips * step;
          WaitFor(start, deadline);
          r = next - 1;
          continue;
        }
        for (int j = 0; j < strips; ++j) {
          const int64_t a = static_cast<int64_t>(j) * size + o;
          const int64_t b = static_cast<int64_t>(strips - j) * size - o - band;
          plat::Region region = StripRegion(horizontal, static_cast<int>(std::clamp<int64_t>(a, INT32_MIN / 2, INT32_MAX / 2)),
                                            static_cast<int>(std::clamp<int64_t>(a + band, INT32_MIN / 2, INT32_MAX / 2)));
          region.Add(StripRegion(horizontal, static_cast<int>(std::clamp<int64_t>(b, INT32_MIN / 2, INT32_MAX / 2)),
                                 static_cast<int>(std::clamp<int64_t>(b + band, INT32_MIN / 2, INT32_MAX / 2))));
          DrawThroughRegion(region);
          PresentRegion(region);
          deadline += step;
          WaitFor(start, deadline);
        }
      }
    }
  }
  CopyWholeSource();
}

void CStage::EffectStaggeredStrips(int duration, int p8, int p9, int p10, int p11, int flag) {
  const TransitionContext& t = transition;
  const bool horizontal = flag != 0;
  const int length = horizontal ? t.height : t.width;
  const int d = p10 % 4;
  const int64_t P = p8, G = p9, T = p11, D = duration;
  // A period of 0 or less gives no strips.
  const int64_t N = P > 0 ? length / P + (length % P ? 1 : 0) : -1;
  // The elapsed time is summed frame by frame: strips may start more than 2^32 ms after the
  // first one, and a difference of two clock readings would wrap round before that.
  uint32_t previous = Now();
  int64_t E = 0;
  int64_t k0 = 0;
  int64_t f = 0;
  for (;;) {
    const uint32_t now = Now();
    E += plat::Elapsed(now, previous);
    previous = now;
    bool last = true;
    plat::Region region;
    const int64_t first = k0;
    // While the strips grow together (T = 0, from E = D on): the smallest extent above which
    // one of them reaches into the rectangle (none: no strip ever will).
    bool together = false;
    int64_t inSight = INT64_MAX;
    // A negative direction draws no strips, but its frames keep the strips' schedule.
    for (int64_t k = first; k <= N; ++k) {
      const int64_t Tk = k * T;
      int64_t s = 0;
      if (E < Tk) {
        last = false;
        continue;
      }
      if (E < Tk + D) {
        last = false;
        s = T != 0 ? static_cast<int64_t>((static_cast<uint64_t>(E - Tk) * 100 / static_cast<uint64_t>(D)) *
                                          static_cast<uint64_t>(P) / 100)
                   : G;
      } else if (T != 0) {
        s = P;
        ++k0;
      } else {
        if (f > P / G) continue;
        s = f * G;
        last = false;
        together = true;
      }
      if (d < 0) continue;
      // The strip lies between x and x + sign x s: directions 1 and 3 negate the extent, and
      // vertical strips aligned to the far edge grow toward the near one.
      const int64_t x = d <= 1 ? k * P : length - k * P;
      const int64_t sign = d <= 1 || horizontal ? (d == 1 || d == 3 ? -1 : 1) : (d == 3 ? 1 : -1);
      if (together && (sign > 0 ? x < length : x > 0))
        inSight = std::min(inSight, std::max<int64_t>(0, sign > 0 ? -x : x - length));
      int64_t a = x, b = x + sign * s;
      if (a > b) std::swap(a, b);
      a = std::clamp<int64_t>(a, -1, length + 1);
      b = std::clamp<int64_t>(b, -1, length + 1);
      region.Add(StripRegion(horizontal, static_cast<int>(a), static_cast<int>(b)));
    }
    DrawThroughRegion(region);
    PresentRegion(region);
    ++f;
    // Frames in which no strip reaches into the rectangle draw nothing: while the strips grow
    // together, those before the next strip comes in sight are left out (f counts them all the
    // same), as a period far longer than the rectangle would take millions of them.
    if (!last && together && G > 0 && region.Area() == 0)
      f = std::max(f, std::min(inSight == INT64_MAX ? P / G + 1 : inSight / G + 1, P / G + 1));
    // With a period longer than the rectangle the strips would go on growing out of sight:
    // once every strip has grown and the rectangle is covered, nothing more can change.
    if (!last && T == 0 && P > length && E >= D && region.Area() == static_cast<long long>(t.width) * t.height)
      last = true;
    if (last) break;
    EffectPause();
  }
  CopyWholeSource();
}
