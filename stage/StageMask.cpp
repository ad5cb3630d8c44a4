// Rule-image transitions: the screen changes pixel by pixel in the order of a grey-level mask
// read from the data archive, as a soft edge, a hard threshold or a delay ramp.
#include <algorithm>
#include <cstring>

#include "app/GameApp.h"
#include "app/KeyState.h"
#include "app/MainWnd.h"
#include "platform/Platform.h"
#include "resource/ArchiveSet.h"
#include "resource/Surface.h"
#include "stage/PagePixels.h"
#include "stage/Stage.h"

namespace {
constexpr int kMaskWidth = 640;
constexpr int kMaskHeight = 480;
constexpr size_t kMaskPixelOffset = 14 + 40 + 1024;

int32_t ReadI32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}
}  // namespace

bool CStage::ResampleMask(const uint8_t* source, uint8_t* dest, const plat::Rect& sourceRect, int sourceStride,
                          int destWidth, int destHeight) {
  const int sw = sourceRect.Width(), sh = sourceRect.Height();
  for (int j = 0; j < destHeight; ++j) {
    const uint8_t* row =
        source + static_cast<ptrdiff_t>(sourceRect.top + static_cast<int64_t>(j) * sh / destHeight) * sourceStride +
        sourceRect.left;
    uint8_t* out = dest + static_cast<ptrdiff_t>(j) * destWidth;
    for (int i = 0; i < destWidth; ++i) out[i] = row[static_cast<int64_t>(i) * sw / destWidth];
  }
  return true;
}

bool CStage::ReadRuleMask(const uint8_t* data, size_t size, std::vector<uint8_t>& mask) {
  if (size < kMaskPixelOffset) return false;
  const int32_t width = ReadI32(data + 18);
  const int32_t height = ReadI32(data + 22);
  // The pixel rows must lie within the file; a picture of no pixels has nothing to scale.
  if (width <= 0 || height <= 0) return false;
  const size_t available = size - kMaskPixelOffset;
  if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > available) return false;
  const uint8_t* pixels = data + kMaskPixelOffset;
  std::vector<uint8_t> block(static_cast<size_t>(width) * height);
  // Rows are stored bottom-up.
  for (int32_t r = height - 1, stored = 0; r >= 0; --r, ++stored)
    std::memcpy(&block[static_cast<size_t>(r) * width], pixels + static_cast<size_t>(stored) * width,
                static_cast<size_t>(width));
  mask.assign(static_cast<size_t>(kMaskWidth) * kMaskHeight, 0);
  return ResampleMask(block.data(), mask.data(), plat::Rect{0, 0, width, height}, width, kMaskWidth, kMaskHeight);
}

bool CStage::LoadRuleMask(const std::string& maskName) {
  CArchiveSet* archive = g_mainWnd ? g_mainWnd->dataArchive : nullptr;
  if (!archive || !archive->OpenEntry(maskName, false)) return false;
  const int64_t size = archive->GetEntrySize();
  std::vector<uint8_t> bytes;
  bool ok = false;
  // A rule image is at most a few megabytes; anything claiming more is not one.
  if (size > 0 && size <= (int64_t{64} << 20)) {
    bytes.resize(static_cast<size_t>(size));
    ok = archive->Read(bytes.data(), bytes.size()) == bytes.size();
  }
  archive->CloseEntry();
  return ok && ReadRuleMask(bytes.data(), bytes.size(), maskState.mask);
}

void CStage::MaskTransition(int kind, int page, int duration, int reverse, int levelDelay,
                            const std::string& maskName) {
  CSurface* next = GetPage(page);
  CSurface* shown = displayOn ? GetCurrentPageSurface() : nullptr;
  if (!next || !shown || shown->bitDepth != 32) {
    EndScenarioCommand();
    return;
  }
  RunMaskTransition(shown, kind, next, duration, reverse, levelDelay, maskName);
}

void CStage::RunMaskTransition(CSurface* oldSurface, int kind, CSurface* newSurface, int duration, int reverse,
                               int levelDelay, const std::string& maskName) {
  if (!oldSurface || !newSurface) return;
  maskState.oldSurface = oldSurface;
  maskState.newSurface = newSurface;
  effectRunning = 1;
  if (kind >= 0 && kind <= 2) MaskTransitionRun(kind, duration, reverse, levelDelay, maskName);
  effectRunning = 0;
  maskState.oldSurface = nullptr;
  maskState.newSurface = nullptr;
}

void CStage::MaskTransitionRun(int kind, int duration, int reverse, int levelDelay, const std::string& maskName) {
  // Durations and level delays below 0 would turn the unsigned timing into a near-endless
  // transition: the threshold kind takes the absolute value, the others run them as 0.
  if (kind == kMaskThreshold) duration = duration < 0 ? (duration == INT32_MIN ? INT32_MAX : -duration) : duration;
  else if (duration < 0) duration = 0;
  if (levelDelay < 0) levelDelay = 0;

  // Every fade owns its frame and clears the overlay before the frame goes: nothing is left
  // over here to delete.
  maskState.newPicture.reset();
  maskState.oldPicture.reset();
  auto frame = std::make_unique<CSurface>();
  if (!frame->Create32(640, 480, 0)) return;
  plat::Rect all = ScreenRect;
  plat::Point origin{0, 0};
  {
    plat::Rect r = all;
    plat::Point p = origin;
    frame->Blt(p, maskState.oldSurface, r);
  }
  maskState.newPicture = std::make_unique<CSurface>();
  maskState.oldPicture = std::make_unique<CSurface>();
  if (!maskState.newPicture->Create32(640, 480, 0) || !maskState.oldPicture->Create32(640, 480, 0)) {
    maskState.newPicture.reset();
    maskState.oldPicture.reset();
    return;
  }
  for (auto [picture, surface] : {std::pair{maskState.newPicture.get(), maskState.newSurface},
                                  std::pair{maskState.oldPicture.get(), maskState.oldSurface}}) {
    plat::Rect r = all;
    plat::Point p = origin;
    picture->Blt(p, surface, r);
    // The message windows are drawn over each picture here once they exist.
  }
  overlayRect = ScreenRect;
  overlaySurface = frame.get();
  if (!LoadRuleMask(maskName)) {
    std::lock_guard<std::mutex> lock(overlayLock_);
    overlaySurface = nullptr;
    return;
  }

  maskState.reverse = static_cast<int8_t>(reverse & 0xFF);
  maskState.fadeTime = static_cast<uint32_t>(duration);
  maskState.levelDelay = static_cast<uint32_t>(levelDelay);
  const uint64_t total = kind == kMaskDelayRamp
                             ? static_cast<uint64_t>(duration) + 255ull * static_cast<uint64_t>(levelDelay)
                             : static_cast<uint64_t>(duration);
  plat::IWindow* window = plat::Sys().window;
  plat::IClock* clock = plat::Sys().clock;
  if (total > 0) {
    uint64_t elapsed = 0;
    uint32_t previous = clock->Now();
    do {
      const uint32_t now = clock->Now();
      // A stall between two frames advances the transition by 200 ms at most.
      elapsed += std::min<uint32_t>(plat::Elapsed(now, previous), 200);
      previous = now;
      if (kind == kMaskSoftEdge) {
        const int64_t level = static_cast<int64_t>(elapsed * 1024 / static_cast<uint64_t>(duration)) - 512;
        maskState.level = static_cast<int32_t>(std::min<int64_t>(level, 255));
        DrawMaskSoftFrame();
      } else if (kind == kMaskThreshold) {
        maskState.level = static_cast<int32_t>(std::min<uint64_t>(elapsed * 256 / static_cast<uint64_t>(duration), 255));
        DrawMaskThresholdFrame();
      } else {
        maskState.level = static_cast<int32_t>(std::min<uint64_t>(elapsed, INT32_MAX));
        DrawMaskDelayedFrame();
      }
      if (AdvanceHeld()) break;
      if (window) window->Present(ScreenRect, frame->colourBits, 640 * 4);
      if (elapsed < total) clock->Relax();
    } while (elapsed < total);
  }

  effectRunning = 0;
  {
    std::lock_guard<std::mutex> lock(overlayLock_);
    overlaySurface = nullptr;
    plat::Rect r = all;
    plat::Point p = origin;
    maskState.oldSurface->Blt(p, maskState.newSurface, r);
  }
  Repaint(ScreenRect);
  maskState.mask.clear();
  frame.reset();
  maskState.newPicture.reset();
  maskState.oldPicture.reset();
}

void CStage::DrawMaskSoftFrame() {
  CSurface* frame = overlaySurface.load();
  const uint8_t* o = maskState.oldPicture->colourBits;
  const uint8_t* n = maskState.newPicture->colourBits;
  uint8_t* f = frame->colourBits;
  const uint8_t* m = maskState.mask.data();
  // The weight of every mask value for this frame's level.
  uint8_t weight[256];
  for (int v = 0; v < 256; ++v)
    weight[v] = v == 0 ? 0 : static_cast<uint8_t>(std::clamp((maskState.reverse ? 256 - v : v) + maskState.level, 0, 255));
  // Row by row: the weight of each byte first (whole pixels at a time), then one loop over the
  // row's bytes. The fourth byte of a pixel has no meaning and is mixed like the others.
  uint8_t wrow[640 * 4];
  for (int y = 0; y < 480; ++y, o += 640 * 4, n += 640 * 4, f += 640 * 4, m += 640) {
    for (int x = 0; x < 640; ++x) {
      const uint32_t w = weight[m[x]];
      const uint32_t packed = w * 0x01010101u;
      std::memcpy(wrow + x * 4, &packed, 4);
    }
    // n x w + o x (255 - w) never exceeds 65025: 16-bit lanes hold it.
    for (int j = 0; j < 640 * 4; ++j) {
      const uint16_t v = static_cast<uint16_t>(n[j] * wrow[j] + o[j] * (255 - wrow[j]));
      f[j] = static_cast<uint8_t>(v >> 8);
    }
  }
}

void CStage::DrawMaskThresholdFrame() {
  CSurface* frame = overlaySurface.load();
  const uint32_t* o = reinterpret_cast<const uint32_t*>(maskState.oldPicture->colourBits);
  const uint32_t* n = reinterpret_cast<const uint32_t*>(maskState.newPicture->colourBits);
  uint32_t* f = reinterpret_cast<uint32_t*>(frame->colourBits);
  const uint8_t* m = maskState.mask.data();
  // All ones where a mask value shows the new picture at this level.
  uint32_t take[256];
  for (int v = 0; v < 256; ++v) {
    const int32_t t = v == 0 ? 0 : (maskState.reverse ? v : 256 - v);
    take[v] = (t > 0 && t < maskState.level) ? 0xFFFFFFFFu : 0u;
  }
  for (int i = 0; i < 640 * 480; ++i) f[i] = (n[i] & take[m[i]]) | (o[i] & ~take[m[i]]);
}

void CStage::DrawMaskDelayedFrame() {
  CSurface* frame = overlaySurface.load();
  const uint8_t* o = maskState.oldPicture->colourBits;
  const uint8_t* n = maskState.newPicture->colourBits;
  uint8_t* f = frame->colourBits;
  const uint8_t* m = maskState.mask.data();
  const int64_t elapsed = maskState.level;
  const int64_t fade = maskState.fadeTime;
  const int64_t delay = maskState.levelDelay;
  // Per mask value: -1 the old pixel, 256 the new one, otherwise the weight of the new one.
  int16_t weight[256];
  for (int v = 0; v < 256; ++v) {
    const int64_t value = maskState.reverse ? 255 - v : v;
    const int64_t d = elapsed - value * delay;
    weight[v] = d < 0 ? -1 : d >= fade ? 256 : static_cast<int16_t>(std::min<int64_t>(255, d * 255 / fade));
  }
  for (int i = 0; i < 640 * 480; ++i, o += 4, n += 4, f += 4) {
    const int w = weight[m[i]];
    if (w < 0) {
      std::memcpy(f, o, 4);
    } else if (w > 255) {
      std::memcpy(f, n, 4);
    } else {
      const uint32_t k = 255 - static_cast<uint32_t>(w);
      for (int c = 0; c < 4; ++c) f[c] = static_cast<uint8_t>((o[c] * k + n[c] * static_cast<uint32_t>(w)) >> 8);
    }
  }
}
