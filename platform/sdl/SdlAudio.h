// The real sound output: the software mixer pulled by SDL's audio callback.
#pragma once

namespace plat {
class ISoundDevice;
}

namespace plat::sdl {

// Opens SDL's audio output and returns the sound device over it; null when no output opens.
ISoundDevice* OpenSdlAudio();
void CloseSdlAudio();

}  // namespace plat::sdl
