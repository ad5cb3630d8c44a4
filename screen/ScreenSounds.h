// Short sounds of the system screens and the message windows' buttons on the six screen
// channels 35-40: loaded by name from the effect or voice archive, given a level, played once.
#pragma once
#include <string>

class CSoundManager;
class IScreenHost;

// Volumes are levels 0-255, or -1 for the player's level of the class (effects or voices).
// `honourSkip` asks to stay silent while the channel manager skips sounds; the channel manager
// keeps no such switch, so every sound plays. The sounds play through the host's sound system
// and archives; without a host nothing plays.

// A sound effect on channel 35; false without sound, without a name or when it is missing.
// The sound manager of the host's sound system; null without either.
CSoundManager* SoundManagerOf(IScreenHost* host);
bool PlaySystemSound(IScreenHost* host, const char* name, bool honourSkip, int volume);
// A file of the voice archive on channel 40.
bool PlayVoiceFile(IScreenHost* host, const char* name, bool honourSkip, int volume);
// Releases channel 35 + index (0-5); false for any other index.
bool StopSystemSound(IScreenHost* host, int index);
// Plays an effect on channel 35 + index (0-5), loading it only when `name` differs from the
// name kept in `cachedName`, which it then becomes.
void PlayScreenSound(IScreenHost* host, std::string* cachedName, int index, const char* name, bool honourSkip, int volume);
