// Whole-program harness over the test back end.
#include "support/AppHarness.h"

#include <filesystem>
#include <stdexcept>

#include "app/MainWnd.h"
#include "screen/ScreenBase.h"
#include "tools/lib/scenario/ScenarioAssembler.h"

AppHarness::AppHarness() {
  platform.lockFolder = lockFolder.Path();
  platform.Install();
  app = std::make_unique<CGameApp>();
  app->SetProgramFolderOverride(folder.Path());
  // The picture archive must exist for the window to be created: an empty folder volume.
  folder.MakeFolder("QGD");
  // So must the scenario archive; its start scenario halts, so frames run until the window
  // is closed. Tests replace it with their own story.
  WriteScenario("START", "Halt");
}

void AppHarness::WriteScenario(const std::string& name, const std::string& source) {
  const tool::scn::AsmResult r = tool::scn::Assemble(source);
  if (!r.ok) throw std::runtime_error("scenario " + name + ": " + (r.errors.empty() ? "" : r.errors[0]));
  folder.Write("ISF/" + name + ".ISF", std::string(r.file.begin(), r.file.end()));
}

AppHarness::~AppHarness() {
  if (app && !exited_) app->ExitInstance();
  app.reset();
  plat::Install(plat::Services{});
}

void AppHarness::CopyGame(const std::string& game) {
  namespace fs = std::filesystem;
  for (const auto& entry : fs::directory_iterator(game)) {
    const std::string name = entry.path().filename().string();
    // A save file that another run of the game left there would make the story start elsewhere.
    if (name == "PELIDRAV.SAV") continue;
    fs::remove_all(folder.Path() + name);
    fs::copy(entry.path(), folder.Path() + name, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
}

void AppHarness::WriteSetup(const std::string& contents) { folder.Write("PELIDRAV.SUF", contents); }

bool AppHarness::Start() {
  // The CD drive's disc is the game folder.
  platform.cd.SetDiscFolder(folder.Path());
  return app->InitInstance();
}

bool AppHarness::PumpAndMix() {
  const bool more = app->PumpOnce();
  // Sounds play as the virtual clock moves on, so that what the story waits for can end.
  platform.sound.MixToClock();
  return more;
}

bool AppHarness::RunUntilEnd(int maxPasses) {
  for (int i = 0; i < maxPasses; ++i)
    if (!PumpAndMix()) return true;
  return false;
}

void AppHarness::QueueClick(uint32_t at, int x, int y, uint32_t hold) {
  plat::Event down;
  down.type = plat::EventType::ButtonDown;
  down.button = 1;
  down.pos = plat::Point{x, y};
  plat::Event up = down;
  up.type = plat::EventType::ButtonUp;
  platform.window.cursor = down.pos;
  platform.events.PushAt(at, down);
  platform.events.PushAt(at + hold, up);
}

void AppHarness::AwayBetween(uint32_t from, uint32_t to) {
  plat::Event off;
  off.type = plat::EventType::ActivateApp;
  off.flag = false;
  platform.events.PushAt(from, off);
  plat::Event on = off;
  on.flag = true;
  platform.events.PushAt(to, on);
  on.type = plat::EventType::Activate;
  platform.events.PushAt(to, on);
}

void AppHarness::Pump(int passes) {
  for (int i = 0; i < passes; ++i)
    if (!PumpAndMix()) return;
}

bool AppHarness::RunUntil(const std::function<bool()>& done, int maxPasses) {
  // The pass that brings it about is looked at before the loop sleeps on.
  platform.events.holdClock = done;
  bool reached = false;
  for (int i = 0; i < maxPasses && !reached; ++i) {
    if (done()) reached = true;
    else if (!PumpAndMix()) break;
  }
  platform.events.holdClock = nullptr;
  return reached || done();
}

int AppHarness::Exit() {
  exited_ = true;
  return app->ExitInstance();
}

void AppHarness::Restart() {
  if (app && !exited_) app->ExitInstance();
  app = std::make_unique<CGameApp>();
  app->SetProgramFolderOverride(folder.Path());
  exited_ = false;
}

void AppHarness::AttachHosts(CScreenBase& screen) { screen.AttachHosts(g_mainWnd ? g_mainWnd->ScreenHost() : nullptr); }
