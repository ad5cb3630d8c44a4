// The scenario engine's links to the other subsystems. The objects behind most of them are
// not part of the program yet; their calls go here as each one comes to exist.
#include "scenario/EngineSeam.h"

#include "app/CursorManager.h"
#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "audio/SoundManager.h"
#include "audio/SoundSystem.h"

namespace engine_seam {

void StopClickWait() {}
void ApplyScreenSettings() {}
void EndCursorOverride() {
  if (g_mainWnd && g_mainWnd->cursorManager) g_mainWnd->cursorManager->EndOverride();
}
void StopSoundChannel(int channel, bool release) {
  if (g_mainWnd && g_mainWnd->soundSystem && g_mainWnd->soundSystem->manager)
    g_mainWnd->soundSystem->manager->StopChannel(channel, release);
}
void RememberMixerLevels() {}
void RestoreMixerLevels() {}
void RestartSoundSystem() {}

}  // namespace engine_seam
