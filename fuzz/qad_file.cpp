// Fuzzes the QAD reader and the overlay animation player on what it read: every template is
// started as a layer that draws its frames from the cell sheet onto the displayed page, then
// the layers are ticked, stopped, resumed and moved, and the sheet's page is freed.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/test/TestPlatform.h"
#include "resource/AnimationFile.h"
#include "resource/ArchiveFile.h"
#include "resource/PictureLoader.h"
#include "resource/Surface.h"
#include "stage/Stage.h"

namespace {

constexpr int kSheetPage = 7;

struct Env {
  Env() {
    platform.window.keepPresentPixels = false;
    platform.Install();
    platform.window.Create("fuzz", false, 0, 0);
    stage.Init();
    stage.ShowPage(0, 0, 0);
  }
  plat::test::TestPlatform platform;
  CStage stage;
};

// A cell sheet of millions of pixels only costs time here (the tagged-picture target covers
// the reader): its size is read from its header.
bool SheetTooLarge(const uint8_t* p, size_t n) {
  if (n < 8) return false;
  const bool full = static_cast<uint8_t>(~p[0]) == 'F';
  auto i32 = [&](size_t at) {
    return at + 4 <= n ? std::abs(int64_t{static_cast<int32_t>(p[at] | p[at + 1] << 8 | p[at + 2] << 16 |
                                                               uint32_t{p[at + 3]} << 24)})
                       : 0;
  };
  const int64_t w = full ? (p[4] | p[5] << 8) : i32(8);
  const int64_t h = full ? (p[6] | p[7] << 8) : i32(12);
  return w * h > (int64_t{1} << 16);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Env env;
  CStage& stage = env.stage;
  CAnimationSet& set = stage.animations;
  auto file = CArchiveFile::FromMemory(data, size);
  {
    AnimationTemplates probe{};
    if (CheckAnimationTag(*file) && ReadAnimationLayers(*file, probe, kSheetPage) == AnimationReadResult::Ok) {
      const size_t at = static_cast<size_t>(file->Position());
      if (SheetTooLarge(data + at, size - at)) return 0;
    }
    file->SeekTo(0);
  }
  // As the player opens a file: the templates filled, the sheet in its page.
  set.Close();
  set.fileOpen = 1;
  stage.pages[kSheetPage] = CPictureLoader().LoadAnimation(*file, set.templates, kSheetPage);
  for (int k = 0; k < kAnimationLayerCount; ++k) set.StartLayerFromTemplate(k, k, k * 3 - 1, k);
  set.Close();
  set.StartLayers(0, 15);
  for (uint32_t units : {1u, 3u, 60u, 1u, 4000u}) set.Tick(units);
  set.StopLayers(1, 0, 7);
  set.StopLayers(0, 8, 15);
  set.ResumeLayers(0, 15);
  for (int k = 0; k < kAnimationLayerCount; ++k) set.MoveLayer(k, static_cast<uint16_t>(k * 40), 470);
  set.Tick(2);
  stage.FreeAnimatedPage(kSheetPage);
  env.platform.window.ClearPresents();
  return 0;
}
