// A full page of English text typed out in a message window: each frame the text engine's pass
// and the composition of what it drew onto the screen (page, window frame and text layer),
// reported per frame as a ratio ("x_frame_copy") to one plain copy of a 640x480 32-bit frame,
// the copies timed in the same iterations (bench/Figures.h).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "app/GameApp.h"
#include "bench/Figures.h"
#include "platform/Font.h"
#include "platform/freetype/FreeTypeFonts.h"
#include "platform/test/TestPlatform.h"
#include "resource/Surface.h"
#include "screen/MessageWindowSet.h"
#include "stage/Stage.h"
#include "support/FakeStageHost.h"

namespace {

constexpr size_t kFrameBytes = 640 * 480 * 4;
constexpr uint32_t kFrameMs = 17;

// The window's own copy of each present is the platform's cost: it is left out.
struct NullWindow : plat::test::TestWindow {
  void Present(const plat::Rect&, const uint8_t* pixels, int) override { benchmark::DoNotOptimize(pixels); }
};

// A compiled text stream of English runs, every character a 0x7F pair, spaces raw.
std::vector<uint8_t> Stream(const char* text) {
  std::vector<uint8_t> s{0xFF};
  for (const char* p = text; *p; ++p) {
    if (*p != ' ') s.push_back(0x7F);
    s.push_back(static_cast<uint8_t>(*p));
  }
  s.push_back(0x00);
  return s;
}

// Four lines of the window's 460-pixel text area in the window font.
constexpr const char* kPage =
    "The path to the point ran along the cliff, narrow and slick with the rain, and the wind came at "
    "them from the sea in long cold gusts. Below, the water broke white over the rocks, over and over, "
    "as if it had been doing nothing else for a thousand years. They walked";

// The stage with a patterned page and message window 0 shown at (20, 340) with a translucent
// frame, on the test back end with the installed fonts.
struct Scene {
  Scene() {
    platform.Install();
    plat::Sys().window = &window;
    fonts = plat::freetype::CreateFreeTypeFontService();
    plat::Sys().fonts = fonts.get();
    window.Create("bench", false, 0, 0);
    app = std::make_unique<CGameApp>();
    stage = std::make_unique<CStage>(&host);
    host.stage = stage.get();
    stage->Init();
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        uint8_t* p = stage->GetPage(0)->ColourRow(y) + x * 4;
        p[0] = static_cast<uint8_t>(x);
        p[1] = static_cast<uint8_t>(y);
        p[2] = static_cast<uint8_t>(x ^ y);
      }
    stage->ShowPage(0, 0, 0);
    w = FakeStageHost::SetOf(*stage)->Window(0);
    for (std::unique_ptr<CSurface>* s : {&w->frame, &w->textLayer}) {
      *s = std::make_unique<CSurface>();
      (*s)->Create32(600, 130, 1);
      (*s)->AllocAlphaMap(600, 130, 1);
    }
    w->frame->Fill(12, 18, 48);
    std::memset(w->frame->AlphaPlane(), 235, 600 * 130);
    w->width = 600;
    w->height = 130;
    w->created = 1;
    w->shown = w->visible = 1;
    w->positionX = w->homeX = 20;
    w->positionY = w->homeY = 340;
    w->RecreateFont();
    w->SetTextRect(24, 32, 484, 124);
    w->textEngine.charDelay = 16;
    page = Stream(kPage);
  }
  ~Scene() {
    stage.reset();
    app.reset();
    plat::Install(plat::Services{});
  }
  // The page typed out from the top; the number of frames it took.
  int TypePage() {
    w->ClearPage();
    w->PrintText(page.data(), static_cast<int>(page.size()));
    int frames = 0;
    while (w->outputState == output_state::kPrinting) {
      app->lastIdleTime += kFrameMs;
      w->updateRegion = plat::Rect{};
      w->OutputText();
      if (!w->updateRegion.IsEmpty()) {
        const plat::Rect& u = w->updateRegion;
        const plat::Rect screen{u.left + w->positionX, u.top + w->positionY, u.right + w->positionX,
                                u.bottom + w->positionY};
        stage->Paint(&screen);
      }
      ++frames;
    }
    return frames;
  }
  plat::test::TestPlatform platform;
  NullWindow window;
  std::unique_ptr<plat::IFontService> fonts;
  std::unique_ptr<CGameApp> app;
  FakeStageHost host;  // made before the stage and gone after it
  std::unique_ptr<CStage> stage;
  CMessageWindow* w = nullptr;
  std::vector<uint8_t> page;
};

void BM_TypedPageFrame(benchmark::State& state) {
  Scene scene;
  const int frames = scene.TypePage();
  std::vector<uint8_t> a(kFrameBytes, 1), b(kFrameBytes, 2);
  const double ratio = bench::MedianRatio(
      state, [&] { benchmark::DoNotOptimize(scene.TypePage()); },
      [&] {
        for (int i = 0; i < frames; ++i) {
          std::memcpy(b.data(), a.data(), kFrameBytes);
          benchmark::ClobberMemory();
        }
      });
  state.counters["frames"] = frames;
  bench::ReportFigure(state, "x_frame_copy", ratio, 2, "one typed frame in 640x480 frame copies");
}
BENCHMARK(BM_TypedPageFrame)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
