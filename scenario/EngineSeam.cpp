// The scenario engine's links to the other subsystems. The objects behind most of them are
// not part of the program yet; their calls go here as each one comes to exist.
#include "scenario/EngineSeam.h"

#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "audio/SoundManager.h"
#include "audio/SoundSystem.h"
#include "stage/Stage.h"

namespace engine_seam {

void StopClickWait() {
  if (g_mainWnd && g_mainWnd->stage) g_mainWnd->stage->StopClickWait();
}
void ApplyScreenSettings() {}
void EndCursorOverride() {}
void StopSoundChannel(int channel, bool release) {
  if (g_mainWnd && g_mainWnd->soundSystem && g_mainWnd->soundSystem->manager)
    g_mainWnd->soundSystem->manager->StopChannel(channel, release);
}
void RememberMixerLevels() {}
void RestoreMixerLevels() {}
void RestartSoundSystem() {}

}  // namespace engine_seam
