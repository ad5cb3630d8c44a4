// The program launcher of the story's "run program" command.
#include "scenario/ExternalProgram.h"

#include <cstdio>
#include <sstream>

#include "app/MainWnd.h"
#include "core/GameSettings.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "scenario/EngineSeam.h"

std::vector<std::string> SettingsArguments() {
  GameSettings* app = Settings();
  std::vector<std::string> args{"/PARA"};
  if (!app) return args;
  const long numbers[] = {app->windowX,     app->windowY,
                          app->fullScreen ? 1 : 0, static_cast<long>(app->effectOn),
                          app->effectLevel,  static_cast<long>(app->musicOn),
                          app->musicLevel};
  for (long n : numbers) args.push_back(std::to_string(n));
  // The window has no handle other programs could use here; the field keeps its form.
  char handle[16];
  std::snprintf(handle, sizeof handle, "0x%08X", 0u);
  args.push_back(handle);
  return args;
}

int RunExternalProgram(const std::string& path, const std::string& arguments) {
  GameSettings* app = Settings();
  CMainWnd* wnd = g_mainWnd;
  plat::IWindow* window = plat::Sys().window;
  std::vector<std::string> argv{path};
  if (arguments.empty()) {
    for (std::string& a : SettingsArguments()) argv.push_back(std::move(a));
  } else {
    std::istringstream words(arguments);
    for (std::string w; words >> w;) argv.push_back(w);
  }
  const bool fullScreen = app && app->fullScreen;
  if (fullScreen) {
    if (wnd) wnd->modalActive = 1;
    engine_seam::RememberMixerLevels();
  } else if (window && wnd && wnd->HasWindow()) {
    // The window cannot be hidden without destroying it; minimised it steps aside alike.
    window->Minimize();
  }
  int exitCode = 0;
  const bool started = plat::Sys().process && plat::Sys().process->Run(argv, true, &exitCode);
  engine_seam::RestartSoundSystem();
  engine_seam::RestoreMixerLevels();
  if (wnd && wnd->HasWindow()) {
    if (fullScreen) {
      wnd->modalActive = 0;
      wnd->SetFullScreen(true, false);
    } else {
      wnd->SetFullScreen(false, false);
    }
    if (window) {
      window->Show();
      window->Raise();
    }
  }
  if (!started) {
    const std::string text = "Unable to start " + path;
    WindowMessageBox(text, plat::mb::IconStop);
    return 0;
  }
  return exitCode;
}
