// A scenario engine on the test back end with a scenario archive folder in a temp folder;
// scenarios are assembled from text.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/GameApp.h"
#include "platform/test/TestPlatform.h"
#include "scenario/ScenarioEngine.h"
#include "support/TempFolder.h"
#include "tools/lib/scenario/ScenarioAssembler.h"

class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform.Install();
    app = std::make_unique<CGameApp>();
    app->programFolder = folder.Path();
    app->scenarioFolder = folder.Path();
    app->scenarioArchiveName = "ISF";
    app->startScenario = "START";
    folder.MakeFolder("ISF");
  }
  void TearDown() override {
    engine.reset();
    app.reset();
    plat::Install(plat::Services{});
  }

  // Assembles `source` into ISF/<name>.ISF.
  void Put(const std::string& name, const std::string& source, const tool::scn::AsmOptions& options = {}) {
    const tool::scn::AsmResult r = tool::scn::Assemble(source, options);
    ASSERT_TRUE(r.ok) << name << ": " << (r.errors.empty() ? "" : r.errors[0]);
    PutBytes(name, r.file);
  }
  void PutBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    folder.Write("ISF/" + name + ".ISF", std::string(bytes.begin(), bytes.end()));
  }

  // Engines made from now on reach the given main window's objects, input and region choices.
  template <class Window>
  void AttachWindowHosts(Window& wnd) {
    scenarioHost = wnd.ScenarioHost();
    scenarioInput = wnd.ScenarioInput();
    regionChoices = wnd.RegionChoices();
  }

  // The engine, made on first use with the hosts set by then (none: an engine without a window).
  CScenarioEngine& Engine() {
    if (!engine) engine = std::make_unique<CScenarioEngine>(scenarioHost, scenarioInput, regionChoices);
    return *engine;
  }

  // Runs frames (StepWait, then Step) until the engine ends the program; the number of
  // commands fetched, or -1 when it did not end within `maxFrames`.
  int Run(int maxFrames = 100000) {
    CScenarioEngine& e = Engine();
    int steps = 0;
    for (int frame = 0; frame < maxFrames; ++frame) {
      const uint32_t now = platform.clock.Now();
      platform.clock.Advance(1);
      if (!e.StepWait(now)) continue;
      ++steps;
      if (!e.Step()) return steps;
    }
    return -1;
  }

  int Var(int i) { return Engine().Variables().GetAt(i); }
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const auto& c : platform.messageBox.calls) out.push_back(c.text);
    return out;
  }

  plat::test::TestPlatform platform;
  TempFolder folder;
  std::unique_ptr<CGameApp> app;
  std::unique_ptr<CScenarioEngine> engine;
  IScenarioHost* scenarioHost = nullptr;
  IScenarioInput* scenarioInput = nullptr;
  IRegionChoices* regionChoices = nullptr;
};
