// Fuzz target: any bytes loaded as a sound effect member (Ogg Vorbis, PCM or compressed WAVE),
// then played a little, on the test sound device.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plat::test::TestPlatform& platform = fuzz::InstalledPlatform();
  CSoundSystem& system = fuzz::StartedSoundSystem();
  if (!system.manager || size > (1u << 20)) return 0;
  if (system.LoadSoundData(data, static_cast<uint32_t>(size), 0)) {
    system.manager->SetChannelLevel(0, 255);
    system.manager->PlayChannel(0, true, false);
    platform.sound.MixFrames(512);
    system.manager->StopChannel(0, true);
    platform.sound.output.clear();
  }
  return 0;
}
