// The program: `veltharn [game folder]` plays the game in that folder (default: the
// executable's folder).
#include <cstdio>
#include <string>

#include "app/GameApp.h"
#include "platform/sdl/SdlPlatform.h"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: %s [game folder]\n", argv[0]);
    return 2;
  }
  if (!plat::sdl::InstallSdlPlatform()) return 1;
  plat::sdl::InstallTerminationHandlers();
  int code = 0;
  {
    CGameApp app;
    if (argc == 2) app.SetProgramFolderOverride(argv[1]);
    code = app.Run();
    // What the screen may not have told: why the game could not start or its story stopped.
    if (!app.EndNote().empty()) std::fprintf(stderr, "veltharn: %s\n", app.EndNote().c_str());
  }
  plat::sdl::ShutdownSdlPlatform();
  return code;
}
