// The scenario engine's calls into the subsystems around it: the stage, the cursor manager, the
// sound system, the mixer and the system screens. Each function makes one call and does
// nothing while the object it reaches does not exist.
#pragma once

namespace engine_seam {

// CStage::StopClickWait: any message window's pending click wait is dropped.
void StopClickWait();
// CStage::ClearLineStreams: the message windows drop the line streams a scenario gave them.
void ClearLineStreams();
// CMainWnd::ApplyScreenSettings: the screen manager applies its settings to the game.
void ApplyScreenSettings();
// CCursorManager::EndOverride.
void EndCursorOverride();
// CCursorManager::SetOverrideCursor: the cursor shows `shape` until the override ends.
void SetOverrideCursor(int shape);
// CSoundManager::StopChannel when the channel manager exists.
void StopSoundChannel(int channel, bool release);
// Around an external program in full screen: the stored levels of the mixer lines 0-2 that
// have a control are remembered, and given back afterwards (line 0 also set to 255).
void RememberMixerLevels();
void RestoreMixerLevels();
// The sound system, when it exists, is shut down and started again for the main window.
void RestartSoundSystem();
// CCursorManager::ShowCursorShape: the shape is set again, default and override kept.
void ShowCursorShape(int shape);

}  // namespace engine_seam
