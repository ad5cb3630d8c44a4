// Fuzzes the scenario loader and the interpreter with whole scenario files: the input is the
// start scenario of a game folder, run for a bounded number of frames; the disassembler
// reads the same file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "app/GameApp.h"
#include "platform/test/TestPlatform.h"
#include "scenario/ScenarioEngine.h"
#include "scenario/ScenarioImage.h"
#include "tools/lib/scenario/ScenarioAssembler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ScenarioImage image;
  const ScenarioImage::Result r = ScenarioImage::Decode(data, size, image);
  if (r == ScenarioImage::Result::Ok || r == ScenarioImage::Result::Debug)
    (void)tool::scn::Disassemble(image.buffer.data(), image.codeSize, image.labels);

  const std::string folder = fuzz::Folder() + "engine/";
  fuzz::WriteBytes(folder + "ISF/START.ISF", data, size);
  plat::test::TestPlatform platform;
  platform.Install();
  {
    CGameApp app;
    app.programFolder = folder;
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
