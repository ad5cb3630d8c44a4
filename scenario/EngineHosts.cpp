// The scenario engine's reach into the objects around it, through its host: each answers the
// object the host has at the moment of the call, and each call does nothing while the object
// it reaches does not exist.
#include "audio/MixerControl.h"
#include "audio/SoundManager.h"
#include "audio/SoundSystem.h"
#include "resource/CursorManager.h"
#include "savefile/OptionBytes.h"
#include "scenario/ScenarioEngine.h"
#include "scenario/ScenarioHost.h"
#include "stage/Stage.h"

CStage* CScenarioEngine::Stage() const { return host_ ? host_->Stage() : nullptr; }
CSoundSystem* CScenarioEngine::SoundSystem() const { return host_ ? host_->Sound() : nullptr; }
CSoundManager* CScenarioEngine::SoundManager() const {
  CSoundSystem* sound = SoundSystem();
  return sound ? sound->manager.get() : nullptr;
}
CMixerControl* CScenarioEngine::Mixer() const { return host_ ? host_->Mixer() : nullptr; }
CCursorManager* CScenarioEngine::Cursors() const { return host_ ? host_->Cursors() : nullptr; }
CSystemSaveFile* CScenarioEngine::SaveFile() const { return host_ ? host_->SaveFile() : nullptr; }

// Without a host there is no save file: a new file's effect speed, 0.
int CScenarioEngine::EffectSpeed() const { return EffectSpeedOption(SaveFile()); }
bool CScenarioEngine::EffectsSkipped() const { return host_ && host_->IsMessageSkip(); }

void CScenarioEngine::MixerLevel(int line, uint8_t level) const {
  if (CMixerControl* m = Mixer()) m->SetLevel(line, level);
}
void CScenarioEngine::StopSoundChannel(int channel, bool release) const {
  if (CSoundManager* m = SoundManager()) m->StopChannel(channel, release);
}
void CScenarioEngine::EndCursorOverride() const {
  if (CCursorManager* c = Cursors()) c->EndOverride();
}
void CScenarioEngine::SetOverrideCursor(int shape) const {
  if (CCursorManager* c = Cursors()) c->SetOverrideCursor(shape);
}
void CScenarioEngine::ShowCursorShape(int shape) const {
  if (CCursorManager* c = Cursors()) c->ShowCursorShape(shape);
}
