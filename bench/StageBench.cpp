// The stage's compose, effects and blends at 640x480, each reported as its time per step over a
// plain copy of one 640x480 32-bit frame ("x_frame_copy"), the copies timed in the same
// iterations as the stage (bench/Figures.h).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "app/GameApp.h"
#include "bench/Figures.h"
#include "app/MainWnd.h"
#include "platform/test/TestPlatform.h"
#include "resource/ArchiveSet.h"
#include "resource/Surface.h"
#include "stage/Stage.h"

namespace {

constexpr size_t kFrameBytes = 640 * 480 * 4;

// The window's own copy of each present is the platform's cost, not the stage's: it is left out.
struct NullWindow : plat::test::TestWindow {
  void Present(const plat::Rect&, const uint8_t* pixels, int) override { benchmark::DoNotOptimize(pixels); }
};

// A stage on the test back end with page 0 displayed and page 2 as the source, both patterned.
struct Bench {
  Bench() {
    platform.Install();
    plat::Sys().window = &window;
    window.Create("bench", false, 0, 0);
    stage = std::make_unique<CStage>();
    stage->Init();
    stage->CreatePage(2, 640, 480);
    for (int page : {0, 2})
      for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
          uint8_t* p = stage->GetPage(page)->ColourRow(y) + x * 4;
          p[0] = static_cast<uint8_t>(x + page * 40);
          p[1] = static_cast<uint8_t>(y);
          p[2] = static_cast<uint8_t>(x ^ y);
          p[3] = 0;
        }
    stage->ShowPage(0, 0, 0);
  }
  ~Bench() {
    stage.reset();
    plat::Install(plat::Services{});
  }
  plat::test::TestPlatform platform;
  NullWindow window;
  std::unique_ptr<CStage> stage;
};

// Times `body` (`steps` steps or frames of the stage) against `steps` frame copies in every
// iteration; the figure is the median ratio, that is the time of one step in frame copies.
template <typename F>
void Measure(benchmark::State& state, int steps, double goal, F body) {
  std::vector<uint8_t> a(kFrameBytes, 1), b(kFrameBytes, 2);
  const double ratio = bench::MedianRatio(state, body, [&] {
    for (int i = 0; i < steps; ++i) {
      std::memcpy(b.data(), a.data(), kFrameBytes);
      benchmark::ClobberMemory();
    }
  });
  bench::ReportFigure(state, "x_frame_copy", ratio, goal, "one step in 640x480 frame copies");
}

// The reference against itself: shows how far two equal loads differ on this machine.
void BM_FrameCopy(benchmark::State& state) {
  std::vector<uint8_t> a(kFrameBytes, 1), b(kFrameBytes, 2);
  Measure(state, 1, bench::kNoGoal, [&] {
    std::memcpy(b.data(), a.data(), kFrameBytes);
    benchmark::ClobberMemory();
  });
}
BENCHMARK(BM_FrameCopy)->UseManualTime();

void BM_ComposePage(benchmark::State& state) {
  Bench b;
  Measure(state, 1, 1.5, [&] { b.stage->Paint(nullptr); });
}
BENCHMARK(BM_ComposePage)->UseManualTime();

// A whole effect per iteration, divided by its number of steps or frames.
void Effect(benchmark::State& state, int effect, int duration, int steps, double goal) {
  Bench b;
  Measure(state, steps, goal, [&] { b.stage->Transition(2, 0, 0, 640, 480, 0, 0, duration, 0, 0, 0, 0, effect); });
}

// Duration 1020 ms: the level moves every 4 ms, 255 frames.
void BM_CrossfadeFrame(benchmark::State& state) { Effect(state, 17, 1020, 255, 2); }
BENCHMARK(BM_CrossfadeFrame)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_DissolveStep(benchmark::State& state) { Effect(state, 0, 0, 64, bench::kNoGoal); }
BENCHMARK(BM_DissolveStep)->Unit(benchmark::kMillisecond)->UseManualTime();

// 640 + 16 iterations.
void BM_SoftWipeIteration(benchmark::State& state) { Effect(state, 5, 0, 656, bench::kNoGoal); }
BENCHMARK(BM_SoftWipeIteration)->Unit(benchmark::kMillisecond)->UseManualTime();

// Ten levels and the final copy.
void BM_MosaicLevel(benchmark::State& state) { Effect(state, 9, 0, 11, bench::kNoGoal); }
BENCHMARK(BM_MosaicLevel)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ColourFadeFrame(benchmark::State& state) {
  Bench b;
  Measure(state, 255, 2, [&] { b.stage->FadeThroughColor(1020, -1, 255, 255, 255); });
}
BENCHMARK(BM_ColourFadeFrame)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_BlendConstantAlpha(benchmark::State& state) {
  Bench b;
  b.stage->HidePage();  // the blend alone, without the repaint
  Measure(state, 1, 2, [&] { b.stage->BlendCopy(2, 0, 0, 640, 480, 0, 0, 0, 100); });
}
BENCHMARK(BM_BlendConstantAlpha)->UseManualTime();

// Rule-image frames: the mask comes from a data archive in a temporary folder.
void MaskKind(benchmark::State& state, int kind, int duration, int delay, int frames) {
  Bench b;
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "veltharn-stage-bench";
  std::filesystem::create_directories(folder / "DATA");
  {
    std::vector<uint8_t> bmp(1078, 0);
    bmp[18] = 0x80, bmp[19] = 0x02;  // 640
    bmp[22] = 0xE0, bmp[23] = 0x01;  // 480
    for (int i = 0; i < 640 * 480; ++i) bmp.push_back(static_cast<uint8_t>((i % 640 + i / 640) & 0xFF));
    std::ofstream(folder / "DATA" / "RULE.BMP", std::ios::binary).write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
  }
  CMainWnd wnd;
  wnd.dataArchive = std::make_unique<CArchiveSet>();
  wnd.dataArchive->Open(folder.string() + "/", "DATA", "");
  g_mainWnd = &wnd;
  Measure(state, frames, 3, [&] { b.stage->MaskTransition(kind, 2, duration, 0, delay, "RULE.BMP"); });
  g_mainWnd = nullptr;
  std::filesystem::remove_all(folder);
}

// Each frame advances the clock 1 ms: 500 frames for kinds 0 and 1, 100 + 255 x 2 for kind 2.
void BM_RuleSoftFrame(benchmark::State& state) { MaskKind(state, 0, 500, 0, 500); }
BENCHMARK(BM_RuleSoftFrame)->Unit(benchmark::kMillisecond)->UseManualTime();
void BM_RuleThresholdFrame(benchmark::State& state) { MaskKind(state, 1, 500, 0, 500); }
BENCHMARK(BM_RuleThresholdFrame)->Unit(benchmark::kMillisecond)->UseManualTime();
void BM_RuleDelayFrame(benchmark::State& state) { MaskKind(state, 2, 100, 2, 610); }
BENCHMARK(BM_RuleDelayFrame)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
