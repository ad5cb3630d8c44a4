// Rule-image transitions: the screen changes pixel by pixel in the order of a grey-level mask
// read from the data archive, as a soft edge, a hard threshold or a delay ramp.
#include <algorithm>
#include <cassert>
#include <cstring>

#include "core/GameSettings.h"
#include "core/KeyState.h"
#include "platform/Platform.h"
#include "resource/ArchiveSet.h"
#include "resource/EntryBytes.h"
#include "resource/Surface.h"
#include "stage/PagePixels.h"
#include "stage/PixelLoops.h"
#include "stage/Stage.h"

namespace {
constexpr int kMaskWidth = plat::kScreenWidth;
constexpr int kMaskHeight = plat::kScreenHeight;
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
  // The pixel rows must lie within the file. A height of 0 or less reads no rows: the mask
  // stays all 0 (every pixel changes with the final copy).
  if (width <= 0) return false;
  if (height <= 0) {
    mask.assign(static_cast<size_t>(kMaskWidth) * kMaskHeight, 0);
    return true;
  }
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
  CArchiveSet* archive = host_ ? host_->DataArchive() : nullptr;
  CArchiveFile* file = archive ? archive->OpenEntry(maskName, false) : nullptr;
  if (!file) return false;
  std::vector<uint8_t> bytes;
  // A rule image is at most a few megabytes; anything claiming more is not one.
  const bool ok = file->EntrySize() <= (int64_t{64} << 20) && ReadWholeEntry(*file, bytes);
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
  if (!frame->Create32(kMaskWidth, kMaskHeight, 0)) return;
  plat::Rect all = ScreenRect;
  plat::Point origin{0, 0};
  {
    plat::Rect r = all;
    plat::Point p = origin;
    frame->Blt(p, maskState.oldSurface, r);
  }
  maskState.newPicture = std::make_unique<CSurface>();
  maskState.oldPicture = std::make_unique<CSurface>();
  if (!maskState.newPicture->Create32(kMaskWidth, kMaskHeight, 0) ||
      !maskState.oldPicture->Create32(kMaskWidth, kMaskHeight, 0)) {
    maskState.newPicture.reset();
    maskState.oldPicture.reset();
    return;
  }
  for (auto [picture, surface] : {std::pair{maskState.newPicture.get(), maskState.newSurface},
                                  std::pair{maskState.oldPicture.get(), maskState.oldSurface}}) {
    plat::Rect r = all;
    plat::Point p = origin;
    picture->Blt(p, surface, r);
    // The message windows stay in view: they are part of both pictures.
    if (messageWindows) messageWindows->DrawAll(picture, origin, all);
  }
  overlayRect = ScreenRect;
  overlaySurface = frame.get();
  ruleFrameValid_ = false;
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
      if (window) window->Present(ScreenRect, frame->ColourBits(), kMaskWidth * 4);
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

// The first and last mask value whose weight differs from the last frame's (first > last when
// none does), and the weights kept for the next frame.
static void ChangedValues(const int16_t (&weight)[256], int16_t (&last)[256], bool& valid, uint32_t& first,
                          uint32_t& lastChanged) {
  first = 256, lastChanged = 0;
  for (uint32_t v = 0; v < 256; ++v)
    if (!valid || weight[v] != last[v]) first = std::min(first, v), lastChanged = v;
  std::memcpy(last, weight, sizeof weight);
  valid = true;
}

void CStage::DrawMaskSoftFrame() {
  CSurface* frame = overlaySurface.load();
  const uint8_t* o = maskState.oldPicture->ColourBits();
  const uint8_t* n = maskState.newPicture->ColourBits();
  uint8_t* f = frame->ColourBits();
  const uint8_t* m = maskState.mask.data();
  // Only pixels whose mask value changed its weight since the last frame need drawing again.
  int16_t weight[256];
  for (int v = 0; v < 256; ++v)
    weight[v] = v == 0 ? 0 : static_cast<int16_t>(std::clamp((maskState.reverse ? 256 - v : v) + maskState.level, 0, 255));
  uint32_t first, last;
  ChangedValues(weight, ruleFrameWeights_, ruleFrameValid_, first, last);
  if (first > last) return;
  uint32_t scratch[kMaskWidth];
  constexpr int kRow = kMaskWidth * 4;
  for (int y = 0; y < kMaskHeight; ++y, o += kRow, n += kRow, f += kRow, m += kMaskWidth)
    stagepx::RuleSoftRow(f, o, n, m, kMaskWidth, maskState.level, maskState.reverse != 0, scratch, first, last);
}

void CStage::DrawMaskThresholdFrame() {
  CSurface* frame = overlaySurface.load();
  const uint32_t* o = reinterpret_cast<const uint32_t*>(maskState.oldPicture->ColourBits());
  const uint32_t* n = reinterpret_cast<const uint32_t*>(maskState.newPicture->ColourBits());
  uint32_t* f = reinterpret_cast<uint32_t*>(frame->ColourBits());
  const uint8_t* m = maskState.mask.data();
  // The mask values that show the new picture at this level: t = (reverse ? v : 256 - v) with
  // 0 < t < level, never value 0. They form one run of values, so each pixel needs only a
  // range check.
  bool take[256];
  int16_t weight[256];
  for (int v = 0; v < 256; ++v) {
    const int32_t t = v == 0 ? 0 : (maskState.reverse ? v : 256 - v);
    take[v] = t > 0 && t < maskState.level;
    weight[v] = take[v];
  }
  // Only pixels whose mask value switched since the last frame need drawing again.
  uint32_t changedFirst, changedLast;
  ChangedValues(weight, ruleFrameWeights_, ruleFrameValid_, changedFirst, changedLast);
  const int first = static_cast<int>(std::find(take, take + 256, true) - take);
  const int end = first + static_cast<int>(std::find(take + first, take + 256, false) - (take + first));
  assert(std::find(take + end, take + 256, true) == take + 256);
  stagepx::RuleSelectPixels(f, o, n, m, kMaskWidth * kMaskHeight, static_cast<uint32_t>(first),
                            static_cast<uint32_t>(end - first), changedFirst, changedLast);
}

void CStage::DrawMaskDelayedFrame() {
  CSurface* frame = overlaySurface.load();
  const int64_t elapsed = maskState.level;
  const int64_t fade = maskState.fadeTime;
  const int64_t delay = maskState.levelDelay;
  // Per mask value: -1 the old pixel, 256 the new one, otherwise the weight of the new one.
  // As lane weights (old, new): (256, 0), (0, 256) and (255 - w, w), so that every pixel is
  // (old x a + new x b) >> 8.
  int16_t weight[256];
  uint32_t lanes[256];
  for (int v = 0; v < 256; ++v) {
    const int64_t value = maskState.reverse ? 255 - v : v;
    const int64_t d = elapsed - value * delay;
    weight[v] = d < 0 ? -1 : d >= fade ? 256 : static_cast<int16_t>(std::min<int64_t>(255, d * 255 / fade));
    const uint32_t a = weight[v] < 0 ? 256 : weight[v] > 255 ? 0 : 255 - static_cast<uint32_t>(weight[v]);
    const uint32_t b = weight[v] < 0 ? 0 : weight[v] > 255 ? 256 : static_cast<uint32_t>(weight[v]);
    lanes[v] = a | b << 16;
  }
  // Only pixels whose value changed its weight since the last frame need drawing again.
  uint32_t changedFirst, changedLast;
  ChangedValues(weight, ruleFrameWeights_, ruleFrameValid_, changedFirst, changedLast);
  if (changedFirst > changedLast) return;
  stagepx::RuleWeightedPixels(frame->ColourBits(), maskState.oldPicture->ColourBits(),
                              maskState.newPicture->ColourBits(), maskState.mask.data(), kMaskWidth * kMaskHeight, lanes,
                              changedFirst, changedLast);
}
