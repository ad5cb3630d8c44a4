// The interpreter on a tight loop of flag and variable commands: time per fetched command.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/GameApp.h"
#include "bench/Figures.h"
#include "platform/test/TestPlatform.h"
#include "scenario/ScenarioEngine.h"
#include "tools/lib/scenario/ScenarioAssembler.h"

namespace {

namespace fs = std::filesystem;

// Assembles a short scenario source, writes it as a start scenario into a temporary folder, and
// times an engine stepping through it. Construction installs the platform, writes the file, fills
// in the app's names and makes the engine last, all before timing begins. The benchmark then
// drives the engine with a counter as its clock.
class BenchGame {
 public:
  explicit BenchGame(const std::string& source) {
    platform.Install();
    folder = fs::temp_directory_path() / ("veltharn-bench-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    fs::create_directories(folder / "ISF");
    const tool::scn::AsmResult r = tool::scn::Assemble(source);
    std::ofstream(folder / "ISF" / "START.ISF", std::ios::binary)
        .write(reinterpret_cast<const char*>(r.file.data()), static_cast<std::streamsize>(r.file.size()));
    app = std::make_unique<CGameApp>();
    app->scenarioFolder = folder.string() + "/";
    app->scenarioArchiveName = "ISF";
    app->startScenario = "START";
    engine = std::make_unique<CScenarioEngine>();
  }
  // Engine and app are released by hand because members are otherwise destroyed after this body,
  // when the services are already emptied and the folder is gone.
  ~BenchGame() {
    engine.reset();
    app.reset();
    plat::Install(plat::Services{});
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  plat::test::TestPlatform platform;
  fs::path folder;
  std::unique_ptr<CGameApp> app;
  std::unique_ptr<CScenarioEngine> engine;
};

// The script repeats as long as variable 2 stays above -1. With variable 2 at 7, CalcVariable
// stores 7 * 3 + 5 = 26.
void BM_FlagVariableLoop(benchmark::State& state) {
  BenchGame game(
      "loop:\n"
      "    SetVariable 1, 5\n"
      "    IncVariable 2\n"
      "    SetFlag 3, 2\n"
      "    CalcVariable 4, $2 * 3 + $1\n"
      "    IfFlagGoto 3, skip\n"
      "    DecVariable 5\n"
      "skip:\n"
      "    SetFlagRange 10, 17, 1\n"
      "    CompareChain $2 > -1 goto loop\n");
  CScenarioEngine& e = *game.engine;
  uint32_t now = 0;
  const double seconds = bench::Seconds([&] {
    for (auto _ : state) {
      if (e.StepWait(now)) benchmark::DoNotOptimize(e.Step());
      ++now;
    }
  });
  if (e.IsStopped()) state.SkipWithError("the engine stopped");
  // No command waits here, so every iteration fetches one command: the time per iteration is
  // the time per command.
  state.SetItemsProcessed(state.iterations());
  // The check avoids dividing by zero iterations. For example, 0.02 seconds over 1000000
  // iterations gives 20 ns, which includes the StepWait call.
  if (state.iterations() > 0)
    bench::ReportFigure(state, "ns_per_command", 1e9 * seconds / static_cast<double>(state.iterations()), 50,
                        "nanoseconds per fetched command");
}
BENCHMARK(BM_FlagVariableLoop);

}  // namespace
