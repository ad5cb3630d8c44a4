// MIDI output through FluidSynth: a General MIDI synthesizer over an installed sound font,
// rendering into the sound mixer's synthesizer line (whose volume scales it).
#pragma once
#include <memory>
#include <string>

#include "platform/MidiOut.h"

namespace plat {
class CSoundMixer;
}

namespace plat::fluid {

// The first General MIDI sound font installed (FluidSynth's default one first); "" for none.
std::string FindSoundFont();

// The output playing through `mixer`; null when no sound font is installed. The synthesizer is
// made, and the sound font read, with the first message that makes a sound, and kept for later
// openings; a port that only silences a synthesizer not yet made reads nothing.
std::unique_ptr<IMidiOutput> CreateFluidSynthOutput(CSoundMixer* mixer, const std::string& soundFont = FindSoundFont());

}  // namespace plat::fluid
