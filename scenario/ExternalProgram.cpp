// The program launcher of the story's "run program" command.
#include "scenario/ExternalProgram.h"

#include <cstdio>
#include <sstream>

#include "audio/MixerControl.h"
#include "audio/SoundManager.h"
#include "audio/SoundSystem.h"
#include "core/GameSettings.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "scenario/ScenarioHost.h"

namespace {
// The stored levels of the mixer lines 0-2 that have a control, -1 for a line without one.
void RememberMixerLevels(CMixerControl* mixer, int (&levels)[3]) {
  for (int line = 0; line < 3; ++line)
    levels[line] = mixer && mixer->HasControl(line) ? mixer->GetStoredLevel(line) : -1;
}

// The remembered levels given back (line 0 also set to 255).
void RestoreMixerLevels(CMixerControl* mixer, int (&levels)[3]) {
  if (!mixer) return;
  for (int line = 0; line < 3; ++line) {
    if (levels[line] < 0) continue;
    mixer->SetStoredLevel(line, static_cast<uint8_t>(levels[line]));
    mixer->ApplyStored(line, true);
    if (line == 0) mixer->SetLevel(0, 255);
    levels[line] = -1;
  }
}

// The sound output, when it exists, is shut down and started again.
void RestartSoundSystem(CSoundSystem* sound) {
  CSoundManager* manager = sound ? sound->manager.get() : nullptr;
  if (!manager) return;
  manager->Shutdown();
  manager->Init(nullptr, 0);
}
}  // namespace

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

int RunExternalProgram(IScenarioHost* host, const std::string& path, const std::string& arguments) {
  GameSettings* app = Settings();
  int rememberedLevels[3] = {-1, -1, -1};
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
    if (host) host->SetModalActive(1);
    RememberMixerLevels(host ? host->Mixer() : nullptr, rememberedLevels);
  } else if (window && host && host->HasWindow()) {
    // The window cannot be hidden without destroying it; minimised it steps aside alike.
    window->Minimize();
  }
  int exitCode = 0;
  const bool started = plat::Sys().process && plat::Sys().process->Run(argv, true, &exitCode);
  RestartSoundSystem(host ? host->Sound() : nullptr);
  RestoreMixerLevels(host ? host->Mixer() : nullptr, rememberedLevels);
  if (host && host->HasWindow()) {
    if (fullScreen) {
      host->SetModalActive(0);
      host->SetFullScreen(true, false);
    } else {
      host->SetFullScreen(false, false);
    }
    if (window) {
      window->Show();
      window->Raise();
    }
  }
  if (!started) {
    const std::string text = "Unable to start " + path;
    if (host) host->ShowMessageBox(text, plat::mb::IconStop);
    else FrameworkMessageBox(text, plat::mb::IconStop);
    return 0;
  }
  return exitCode;
}
