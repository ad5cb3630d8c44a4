// The real sound output: the software mixer pulled by SDL's audio callback.
#pragma once

namespace plat {
class CSoundMixer;
}

namespace plat::sdl {

// Opens SDL's audio output and returns the sound mixer over it (the sound device and the
// system mixer); null when no output opens.
CSoundMixer* OpenSdlAudio();
void CloseSdlAudio();

}  // namespace plat::sdl
