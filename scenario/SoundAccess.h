// The main window's sound objects as the engine's sound commands reach them; each is null
// while it does not exist.
#pragma once
#include <cstdint>

#include "app/MainWnd.h"
#include "audio/MixerControl.h"
#include "audio/SoundSystem.h"

namespace engine_sound {

inline CSoundSystem* SoundSystem() { return g_mainWnd ? g_mainWnd->soundSystem.get() : nullptr; }
inline CSoundManager* Manager() { return SoundSystem() ? SoundSystem()->manager.get() : nullptr; }
inline CMixerControl* Mixer() { return g_mainWnd ? g_mainWnd->mixer.get() : nullptr; }
// Sets a mixer line's level when the mixer exists.
inline void MixerLevel(int line, uint8_t level) {
  if (CMixerControl* m = Mixer()) m->SetLevel(line, level);
}

}  // namespace engine_sound
