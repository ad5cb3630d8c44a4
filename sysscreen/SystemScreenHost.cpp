// The system screens' shared way to the sound manager through their host.
#include "sysscreen/SystemScreenHost.h"

#include "audio/SoundSystem.h"

CSoundManager* SoundManagerOf(ISystemScreenHost* host) {
  CSoundSystem* sound = host ? host->Sound() : nullptr;
  return sound ? sound->manager.get() : nullptr;
}
