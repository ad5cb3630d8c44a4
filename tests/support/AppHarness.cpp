// Whole-program harness over the test back end.
#include "support/AppHarness.h"

AppHarness::AppHarness() {
  platform.lockFolder = lockFolder.Path();
  platform.Install();
  app = std::make_unique<CGameApp>();
  app->SetProgramFolderOverride(folder.Path());
  // The picture archive must exist for the window to be created: an empty folder volume.
  folder.MakeFolder("QGD");
}

AppHarness::~AppHarness() {
  if (app && !exited_) app->ExitInstance();
  app.reset();
  plat::Install(plat::Services{});
}

void AppHarness::WriteSetup(const std::string& contents) { folder.Write("PELIDRAV.SUF", contents); }

bool AppHarness::Start() { return app->InitInstance(); }

bool AppHarness::RunUntilEnd(int maxPasses) {
  for (int i = 0; i < maxPasses; ++i)
    if (!app->PumpOnce()) return true;
  return false;
}

void AppHarness::Pump(int passes) {
  for (int i = 0; i < passes; ++i)
    if (!app->PumpOnce()) return;
}

int AppHarness::Exit() {
  exited_ = true;
  return app->ExitInstance();
}
