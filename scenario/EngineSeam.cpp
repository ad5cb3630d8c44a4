// The scenario engine's links to the other subsystems. The objects behind most of them are
// not part of the program yet; their calls go here as each one comes to exist.
#include "scenario/EngineSeam.h"

namespace engine_seam {

void StopClickWait() {}
void ApplyScreenSettings() {}
void EndCursorOverride() {}
void StopSoundChannel(int channel, bool release) {
  (void)channel;
  (void)release;
}
void RememberMixerLevels() {}
void RestoreMixerLevels() {}
void RestartSoundSystem() {}

}  // namespace engine_seam
