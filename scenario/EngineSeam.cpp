// The scenario engine's calls into the subsystems around it, through the main window's
// objects; each call does nothing while the object it reaches does not exist.
#include "scenario/EngineSeam.h"

#include "app/MainWnd.h"
#include "audio/MixerControl.h"
#include "audio/SoundManager.h"
#include "audio/SoundSystem.h"
#include "core/GameSettings.h"
#include "resource/CursorManager.h"
#include "stage/Stage.h"

namespace engine_seam {

namespace {
// The stored levels of mixer lines 0-2 remembered around an external program, -1 for a line
// without a control.
int g_rememberedLevels[3] = {-1, -1, -1};
}  // namespace

void StopClickWait() {
  if (g_mainWnd && g_mainWnd->stage) g_mainWnd->stage->StopClickWait();
}
void ClearLineStreams() {
  if (g_mainWnd && g_mainWnd->stage) g_mainWnd->stage->ClearLineStreams();
}
void ApplyScreenSettings() {
  if (g_mainWnd) g_mainWnd->ApplyScreenSettings();
}
void EndCursorOverride() {
  if (g_mainWnd && g_mainWnd->cursorManager) g_mainWnd->cursorManager->EndOverride();
}
void SetOverrideCursor(int shape) {
  if (g_mainWnd && g_mainWnd->cursorManager) g_mainWnd->cursorManager->SetOverrideCursor(shape);
}
void StopSoundChannel(int channel, bool release) {
  if (g_mainWnd && g_mainWnd->soundSystem && g_mainWnd->soundSystem->manager)
    g_mainWnd->soundSystem->manager->StopChannel(channel, release);
}
void RememberMixerLevels() {
  CMixerControl* mixer = g_mainWnd ? g_mainWnd->mixer.get() : nullptr;
  for (int line = 0; line < 3; ++line)
    g_rememberedLevels[line] = mixer && mixer->HasControl(line) ? mixer->GetStoredLevel(line) : -1;
}

void RestoreMixerLevels() {
  CMixerControl* mixer = g_mainWnd ? g_mainWnd->mixer.get() : nullptr;
  if (!mixer) return;
  for (int line = 0; line < 3; ++line) {
    if (g_rememberedLevels[line] < 0) continue;
    mixer->SetStoredLevel(line, static_cast<uint8_t>(g_rememberedLevels[line]));
    mixer->ApplyStored(line, true);
    if (line == 0) mixer->SetLevel(0, 255);
    g_rememberedLevels[line] = -1;
  }
}

void RestartSoundSystem() {
  CSoundManager* manager = g_mainWnd && g_mainWnd->soundSystem ? g_mainWnd->soundSystem->manager.get() : nullptr;
  if (!manager) return;
  manager->Shutdown();
  manager->Init(nullptr, 0);
}

void ShowCursorShape(int shape) {
  if (g_mainWnd && g_mainWnd->cursorManager) g_mainWnd->cursorManager->ShowCursorShape(shape);
}

}  // namespace engine_seam
