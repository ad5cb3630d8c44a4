// A stage on the test back end without a main window: repaints go straight to the recording
// window. Pages carry patterns whose blue byte tells which picture a pixel came from.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "core/KeyState.h"
#include "platform/Keys.h"
#include "platform/Random.h"
#include "platform/test/TestPlatform.h"
#include "resource/Surface.h"
#include "stage/Stage.h"
#include "support/FakeStageHost.h"

namespace stagetest {

constexpr uint8_t kOldBlue = 0x11;
constexpr uint8_t kNewBlue = 0xEE;

// Colour 0xRRGGBB of the old and the new pattern at a page position.
inline uint32_t OldColour(int x, int y) { return (static_cast<uint32_t>(x & 0xFF) << 16) | ((y & 0xFF) << 8) | kOldBlue; }
inline uint32_t NewColour(int x, int y) {
  return (static_cast<uint32_t>((x * 7 + y) & 0xFF) << 16) | (((x + y * 3) & 0xFF) << 8) | kNewBlue;
}

inline uint32_t PixelOf(const CSurface& s, int x, int y) {
  const uint8_t* p = s.ColourRow(y) + x * 4;
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16);
}

inline void SetPixel(CSurface& s, int x, int y, uint32_t rgb) {
  uint8_t* p = s.ColourRow(y) + x * 4;
  p[0] = rgb & 0xFF;
  p[1] = (rgb >> 8) & 0xFF;
  p[2] = (rgb >> 16) & 0xFF;
  p[3] = 0;
}

template <typename F>
void Paint(CSurface& s, F colour) {
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) SetPixel(s, x, y, colour(x, y));
}

// The old or new pattern as 32-bit rows of a w x h picture, made once per size.
inline const std::vector<uint8_t>& PatternBytes(bool newPattern, int w, int h) {
  static std::vector<std::pair<std::array<int, 3>, std::vector<uint8_t>>> cache;
  for (const auto& [key, bytes] : cache)
    if (key == std::array<int, 3>{newPattern, w, h}) return bytes;
  std::vector<uint8_t> bytes(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t c = newPattern ? NewColour(x, y) : OldColour(x, y);
      uint8_t* p = &bytes[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = c & 0xFF;
      p[1] = (c >> 8) & 0xFF;
      p[2] = (c >> 16) & 0xFF;
      p[3] = 0;
    }
  cache.push_back({{newPattern, w, h}, std::move(bytes)});
  return cache.back().second;
}

inline void PaintPattern(CSurface& s, bool newPattern) {
  const std::vector<uint8_t>& bytes = PatternBytes(newPattern, s.Width(), s.Height());
  std::memcpy(s.ColourBits(), bytes.data(), bytes.size());
}

// 0xRRGGBB of a pixel of a recorded present (window coordinates).
inline uint32_t PresentPixel(const plat::test::PresentRecord& p, int x, int y) {
  const uint8_t* q = &p.pixels[(static_cast<size_t>(y - p.rect.top) * p.rect.Width() + (x - p.rect.left)) * 4];
  return static_cast<uint32_t>(q[0]) | (static_cast<uint32_t>(q[1]) << 8) | (static_cast<uint32_t>(q[2]) << 16);
}

inline bool Inside(const plat::Rect& inner, const plat::Rect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// The virtual clock with a hook run after every Relax, with the new time: lets a test look at
// the window, press keys or repaint while an effect runs.
class HookClock : public plat::IClock {
 public:
  explicit HookClock(plat::test::VirtualClock& base) : base_(base) {}
  uint32_t Now() override { return base_.Now(); }
  void Relax() override {
    base_.Relax();
    if (hook) hook(base_.Now());
  }
  void Sleep(uint32_t ms) override { base_.Sleep(ms); }
  std::function<void(uint32_t)> hook;

 private:
  plat::test::VirtualClock& base_;
};

class StageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform.Install();
    platform.window.Create("stage", false, 0, 0);
    g_keyState = &keys;
    stage = std::make_unique<CStage>(&host);
    host.stage = stage.get();
    ASSERT_TRUE(stage->Init());
  }
  void TearDown() override {
    stage.reset();
    g_keyState = nullptr;
    plat::Install(plat::Services{});
  }

  // Page `n` as a new 32-bit surface of the given size painted with a pattern.
  template <typename F>
  CSurface* MakePage(int n, int w, int h, F colour) {
    EXPECT_TRUE(stage->CreatePage(n, w, h));
    CSurface* s = stage->GetPage(n);
    Paint(*s, colour);
    return s;
  }

  // Page 0 shows the old pattern, page 2 holds the new one; the window starts from page 0.
  void SetUpOldAndNew(int w = 640, int h = 480) {
    ASSERT_TRUE(stage->CreatePage(0, w, h));
    ASSERT_TRUE(stage->CreatePage(2, w, h));
    PaintPattern(*stage->GetPage(0), false);
    PaintPattern(*stage->GetPage(2), true);
    stage->ShowPage(0, 0, 0);
    stage->Paint(nullptr);
    platform.window.ClearPresents();
  }

  plat::test::TestPlatform platform;
  CKeyState keys;
  FakeStageHost host;  // repaints paint the stage, as the window does
  std::unique_ptr<CStage> stage;
};

}  // namespace stagetest
