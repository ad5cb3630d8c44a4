// Saving a slot of the start-up stores (2048 flags, 2048 variables) with the thumbnail of a
// patterned screen into a save file on disk, reported as a ratio ("x_write_fsync") to writing
// the same number of bytes with one write and one flush into another file of the same folder,
// both timed in the same iterations (bench/Figures.h).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "bench/Figures.h"
#include "core/KeyState.h"
#include "platform/Files.h"
#include "platform/test/TestPlatform.h"
#include "resource/Surface.h"
#include "savefile/SystemSaveFile.h"
#include "scenario/ScenarioEngine.h"
#include "stage/Stage.h"

namespace {

namespace fs = std::filesystem;

struct SaveScene {
  SaveScene() {
    platform.Install();
    platform.window.Create("bench", false, 0, 0);
    g_keyState = &keys;
    g_mainWnd = &wnd;
    folder = fs::temp_directory_path() / ("veltharn-save-bench-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    fs::create_directories(folder);
    wnd.stage = std::make_unique<CStage>(wnd.StageHost());
    wnd.stage->Init();
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        uint8_t* p = wnd.stage->GetPage(0)->ColourRow(y) + x * 4;
        p[0] = static_cast<uint8_t>(x);
        p[1] = static_cast<uint8_t>(y);
        p[2] = static_cast<uint8_t>(x ^ y);
      }
    wnd.stage->ShowPage(0, 0, 0);
    wnd.saveFile = std::make_unique<CSystemSaveFile>();
    wnd.saveFile->Open((folder / "PELIDRAV.SAV").string());
    wnd.engine = std::make_unique<CScenarioEngine>(wnd.ScenarioHost(), wnd.ScenarioInput(), wnd.RegionChoices());
    reference = plat::OpenRecordFile((folder / "REFERENCE.BIN").string(), plat::RecordFileMode::Exclusive);
  }
  ~SaveScene() {
    reference.reset();
    wnd.engine.reset();
    wnd.saveFile.reset();
    wnd.stage.reset();
    g_mainWnd = nullptr;
    g_keyState = nullptr;
    std::error_code ec;
    fs::remove_all(folder, ec);
    plat::Install(plat::Services{});
  }
  plat::test::TestPlatform platform;
  CKeyState keys;
  CMainWnd wnd;
  fs::path folder;
  std::unique_ptr<plat::IRecordFile> reference;
};

void BM_SlotSave(benchmark::State& state) {
  SaveScene scene;
  CScenarioEngine& engine = *scene.wnd.engine;
  // The first save places the record; each timed one writes it anew into the place the one
  // before it left, as a player's saves into one slot do.
  if (!engine.SaveSlot(0)) {
    state.SkipWithError("the save file cannot be written");
    return;
  }
  const std::vector<uint8_t> bytes(engine.SlotRecordSize(), 0x5A);
  const double ratio = bench::MedianRatio(
      state, [&] { benchmark::DoNotOptimize(engine.SaveSlot(0)); },
      [&] { benchmark::DoNotOptimize(scene.reference->WriteAt(0, bytes.data(), bytes.size()) && scene.reference->Sync()); });
  state.counters["record_bytes"] = static_cast<double>(bytes.size());
  bench::ReportFigure(state, "x_write_fsync", ratio, 3, "one slot save in writes of its bytes with a flush");
}
BENCHMARK(BM_SlotSave)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
