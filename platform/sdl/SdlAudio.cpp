// SDL2 audio output: 44100 Hz stereo 16-bit frames mixed on SDL's audio thread.
#include "platform/sdl/SdlAudio.h"

#include <SDL2/SDL.h>

#include <cstdio>

#include "platform/SoundMixer.h"

namespace plat::sdl {
namespace {

// Used both for the mixer and for the format asked of SDL, so the two cannot disagree.
constexpr int kOutputRate = 44100;

SDL_AudioDeviceID g_device = 0;
CSoundMixer* g_mixer = nullptr;

// Runs on SDL's audio thread. `len` counts bytes and a stereo 16-bit frame takes 4, so a 4096-byte
// buffer asks the mixer for 1024 frames.
void AudioCallback(void* user, Uint8* stream, int len) {
  auto* mixer = static_cast<CSoundMixer*>(user);
  mixer->Mix(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(len / 4));
}

}  // namespace

CSoundMixer* OpenSdlAudio() {
  if (g_mixer) return g_mixer;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "No sound output: %s\n", SDL_GetError());
    return nullptr;
  }
  auto* mixer = new CSoundMixer(kOutputRate);
  SDL_AudioSpec want{};
  want.freq = kOutputRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = AudioCallback;
  want.userdata = mixer;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts our format to the card's.
  g_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (g_device == 0) {
    std::fprintf(stderr, "No sound output: %s\n", SDL_GetError());
    delete mixer;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // Set only once the device is open, so after a failure the next call starts afresh.
  g_mixer = mixer;
  // SDL opens a device paused; the callback starts here.
  SDL_PauseAudioDevice(g_device, 0);
  return g_mixer;
}

void CloseSdlAudio() {
  // Closing stops the callback, which holds the mixer, before the mixer is deleted.
  if (g_device) SDL_CloseAudioDevice(g_device);
  g_device = 0;
  if (g_mixer) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  delete g_mixer;
  g_mixer = nullptr;
}

}  // namespace plat::sdl
