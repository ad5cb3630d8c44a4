// Fuzzes the scenario loader and the interpreter with whole scenario files: the input is the
// start scenario of a game folder, run for a bounded number of frames; the disassembler
// reads the same file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "app/GameApp.h"
#include "platform/test/TestPlatform.h"
#include "scenario/ScenarioEngine.h"
#include "tools/lib/scenario/ScenarioAssembler.h"

namespace {
namespace fs = std::filesystem;

// The game folder of the run, removed when the process ends.
struct GameFolder {
  GameFolder() : path(fs::temp_directory_path() / ("veltharn-fuzz-scenario-" + std::to_string(std::random_device{}()))) {
    fs::create_directories(path / "ISF");
  }
  ~GameFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

const fs::path& Folder() {
  static const GameFolder folder;
  return folder.path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ScenarioImage image;
  const ScenarioImage::Result r = ScenarioImage::Decode(data, size, image);
  if (r == ScenarioImage::Result::Ok || r == ScenarioImage::Result::Debug)
    (void)tool::scn::Disassemble(image.buffer.data(), image.codeSize, image.labels);

  {
    std::ofstream out(Folder() / "ISF" / "START.ISF", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  plat::test::TestPlatform platform;
  platform.Install();
  {
    CGameApp app;
    app.programFolder = Folder().string() + "/";
    app.scenarioFolder = app.programFolder;
    app.scenarioArchiveName = "ISF";
    app.startScenario = "START";
    CScenarioEngine engine;
    for (int frame = 0; frame < 1000; ++frame) {
      const uint32_t now = platform.clock.Now();
      platform.clock.Advance(13);
      if (engine.StepWait(now) && !engine.Step()) break;
    }
  }
  plat::Install(plat::Services{});
  return 0;
}
