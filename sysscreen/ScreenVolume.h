// The options screen's sound controls: class volumes and mutes heard at once while the player
// moves a slider or flips a switch, and the effect and voice test sounds.
#pragma once

class ISystemScreenHost;

// The sound manager, the mixer and the archives are the host's. Levels are 0-255 and go to the
// channel manager as they are (it applies the class percentages). Each returns true, also
// without a host or a sound manager (then it does nothing).
bool SetEffectVolume(ISystemScreenHost* host, int level);  // effect channels 0-31, effect-test channel 39
bool SetMusicVolume(ISystemScreenHost* host, int level);   // the mixer's CD group (when a mixer exists), channel 33
bool SetVoiceVolume(ISystemScreenHost* host, int level);   // the voice channel 32 and the voice-test channel 40
bool SetEffectsMuted(ISystemScreenHost* host, bool muted);
bool SetMusicMuted(ISystemScreenHost* host, bool muted);  // the sound manager's music mute, then the mixer's CD mute
bool SetVoicesMuted(ISystemScreenHost* host, bool muted);

// Plays `name` from the sound-effect archive on channel 39 at `volume` (-1: the player's effect
// level). False without a host, a name or sound, or when the entry is missing or cannot be
// loaded (the latter shown as "Loading test se file has failed.").
bool PlayEffectTest(ISystemScreenHost* host, const char* name, bool honourSkip, int volume);
// Plays one of the voice archive's "<name>1" to "<name>N" (N the application's voice-test
// variants), picked by the clock and falling back through the others, else the plain name, on
// channel 40 at `volume` (-1: the player's voice level). False as PlayEffectTest.
bool PlayVoiceTest(ISystemScreenHost* host, const char* name, bool honourSkip, int volume);
