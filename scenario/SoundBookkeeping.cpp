// The engine's record of the story's sounds, and the music and voice operations several
// commands share: music on the stream or the CD, voices on channel 32, the restore after the
// sound output was started again, and the wait of the transitions with music.
#include <algorithm>
#include <cstring>
#include <limits>

#include "audio/CdAudio.h"
#include "audio/MixerControl.h"
#include "audio/SoundChannel.h"
#include "audio/SoundSystem.h"
#include "core/GameSettings.h"
#include "resource/ArchiveSet.h"
#include "scenario/ScenarioEngine.h"
#include "scenario/ScenarioHost.h"
#include "scenario/ScenarioText.h"

namespace {
// Keeps a state and a name for each channel, from which RestoreSounds can load the sounds again,
// and drives music and voices through the sound manager, the CD player and the mixer. musicSource
// selects the back end that the music methods address; PlayMusic and RestoreSounds choose it.
// Streamed music needs its archive entry open: LoadStreamMusic sets musicEntryOpen,
// CloseMusicEntry clears it, and the later start methods play only while it is set. A voice takes
// two steps, LoadVoiceChannel and then StartVoice, which sets voiceState.
constexpr const char* kMusicLoadFailed = "Loading music files has failed.";
constexpr const char* kEffectLoadFailed = "Loading sound effects files has failed.";
constexpr int kMixerSynth = 1;
constexpr int kMixerCd = 2;

uint8_t MusicLevel() { return Settings() ? Settings()->musicLevel : 0; }
bool MusicOn() { return Settings() && Settings()->musicOn; }
// Music and the CD group follow the music switch.
void MuteMusicAndCd(CSoundManager* m, CMixerControl* mixer) {
  if (m) m->MuteMusic(!MusicOn());
  if (mixer) mixer->SetCdMute(!MusicOn());
}
}  // namespace

// --- the record ------------------------------------------------------------------------------

uint8_t CScenarioEngine::GetChannelState(int channel) const {
  // A channel outside the table reads as 0, the state RestoreSounds takes as nothing to restore.
  return channel >= 0 && channel < kChannelCount ? channelStates[static_cast<size_t>(channel)] : 0;
}

void CScenarioEngine::SetChannelState(int channel, uint8_t state) {
  if (channel >= 0 && channel < kChannelCount) channelStates[static_cast<size_t>(channel)] = state;
}

std::string CScenarioEngine::ChannelName(int channel) const {
  if (channel < 0 || channel >= kChannelCount) return std::string();
  // The length is bounded by the array, so a name that fills it without a terminator is still read
  // correctly.
  return std::string(channelNames[channel], strnlen(channelNames[channel], sizeof channelNames[channel]));
}

void CScenarioEngine::SetChannelName(int channel, const char* name) {
  if (channel < 0 || channel >= kChannelCount) return;
  // Zeroing the whole array and copying one byte less than its size keeps the name terminated; a
  // longer name is cut, and null gives an empty one.
  std::memset(channelNames[channel], 0, sizeof channelNames[channel]);
  std::strncpy(channelNames[channel], name ? name : "", sizeof channelNames[channel] - 1);
}

bool CScenarioEngine::IsSameVoice() const {
  // A missing name on either side counts as the same voice.
  return voiceName[0] == 0 || lastVoiceName[0] == 0 || std::strcmp(voiceName, lastVoiceName) == 0;
}

bool CScenarioEngine::IsSoundSkipping() const { return IsMessageSkip(0) || IsReadSkipActive(0); }

void CScenarioEngine::CloseMusicEntry() {
  if (!musicEntryOpen) return;
  musicEntryOpen = 0;
  if (CArchiveSet* music = host_ ? host_->Archive(SoundArchive::OggMusic) : nullptr) music->CloseEntry();
}

// --- music -----------------------------------------------------------------------------------

bool CScenarioEngine::LoadStreamMusic(int mode) {
  // Cleared first, so that after a failed load StartMusic and StartMusicFade find nothing to play.
  musicEntryOpen = 0;
  CSoundManager* m = SoundManager();
  // Having no sound manager counts as success: PlayMusic then goes on and records the music as
  // playing, without a message.
  if (!m) return true;
  const std::string name = ChannelName(SoundChannel::kMusic);
  CArchiveFile* file = host_->OpenSoundEntry(SoundArchive::OggMusic, name, false);
  if (!file) {
    ShowMessage(kMusicLoadFailed, 0);
    SetChannelState(SoundChannel::kMusic, 0);
    return false;
  }
  const int64_t size = host_->Archive(SoundArchive::OggMusic)->GetEntrySize();
  if (!m->LoadWave(nullptr, static_cast<uint32_t>(size < 0 ? 0 : size), SoundChannel::kMusic, name)) {
    ShowMessage(kMusicLoadFailed, 0);
    // Only the failure closes the entry here; after a successful load it stays open until
    // CloseMusicEntry.
    host_->Archive(SoundArchive::OggMusic)->CloseEntry();
    SetChannelState(SoundChannel::kMusic, 0);
    return false;
  }
  musicEntryOpen = 1;
  // Mode 0 plays in a loop and mode 2 plays once; mode 1 only loads, leaving the start to
  // StartMusic or StartMusicFade.
  if (mode == 0 || mode == 2) {
    SetMusicLoop(mode == 0);
    // With the music switch off the music is still loaded and its loop setting recorded, but it is
    // not started.
    if (MusicOn()) {
      MixerLevel(kMixerSynth, MusicLevel());
      m->SetChannelLevel(SoundChannel::kMusic, MusicLevel());
      m->PlayChannel(SoundChannel::kMusic, mode == 0, false);
    }
  }
  return true;
}

void CScenarioEngine::PlayMusic(const std::string& name, int mode) {
  SetChannelName(SoundChannel::kMusic, name.c_str());
  // Mode 0 is recorded as state 2, mode 1 as 1, mode 2 as 4 and anything else as 0; RestoreSounds
  // turns these back into modes.
  SetChannelState(SoundChannel::kMusic, mode == 0 ? 2 : mode == 1 ? 1 : mode == 2 ? 4 : 0);
  CSoundManager* m = SoundManager();
  // This tests the source of the previous music, so it must come before musicSource is set below.
  // The channel is stopped before its entry is closed and its buffer released.
  if (musicSource == kMusicStream && m) {
    m->StopChannel(SoundChannel::kMusic, false);
    CloseMusicEntry();
    m->ReleaseChannel(SoundChannel::kMusic);
  }
  uint8_t source = HasExtension(name, ".WAV") || HasExtension(name, ".ogg") ? kMusicStream : kMusicUnplayable;
  // Without the Ogg music archive the CD is used whatever the extension says, and the name only
  // supplies a track number.
  if (!Settings() || !Settings()->HasOggMusicArchive()) source = kMusicCd;
  // The CD is stopped only when the music moves away from it; from one CD track to another,
  // SetTrack and Play take over directly.
  if (musicSource == kMusicCd && source != kMusicCd && musicPlayer && musicPlayer->IsOpen()) musicPlayer->Stop();
  musicSource = source;
  const bool starts = mode == 0 || mode == 2;
  if (source == kMusicCd && musicPlayer) {
    // "BGM05.WAV" gives track 5, and a name without digits gives 0.
    const int32_t track = ParseFirstNumber(name).number;
    MuteMusicAndCd(SoundManager(), Mixer());
    if (starts) {
      MixerLevel(kMixerCd, MusicLevel());
      musicPlayer->SetTrack(track, mode == 0);
      musicPlayer->Play();
    }
  }
  // A failed load returns here, so musicPlaying keeps the value it had before.
  if (source == kMusicStream && !LoadStreamMusic(mode)) return;
  if (starts) musicPlaying = 1;
}

void CScenarioEngine::StartMusic(int32_t fadeMs, bool loop) {
  SetMusicLoop(loop);
  CSoundManager* m = SoundManager();
  if (musicSource == kMusicStream && m) {
    // With the switch off the music is started all the same, but muted; StartMusicFade instead
    // starts nothing in that case.
    m->MuteMusic(!MusicOn());
    if (musicEntryOpen == 1) {
      MixerLevel(kMixerSynth, MusicLevel());
      m->SetChannelLevel(SoundChannel::kMusic, MusicLevel());
      if (fadeMs > 0) m->FadeIn(SoundChannel::kMusic, fadeMs);
      m->PlayChannel(SoundChannel::kMusic, loop, false);
    }
  }
  if (musicSource == kMusicCd && musicPlayer) {
    MuteMusicAndCd(SoundManager(), Mixer());
    StartCdTrack(ParseFirstNumber(ChannelName(SoundChannel::kMusic)).number, loop, fadeMs);
  }
  // Set even when no back end could start, so it records that the story wants music and not that
  // any is heard.
  musicPlaying = 1;
}

// Uses musicPlayer untested: callers must have checked it.
void CScenarioEngine::StartCdTrack(int32_t track, bool repeat, int32_t fadeMs) {
  MixerLevel(kMixerCd, MusicLevel());
  musicPlayer->SetTrack(track, repeat);
  if (fadeMs > 0) {
    // The fade rises to the level just set, from silence.
    musicPlayer->FadeIn(static_cast<uint32_t>(fadeMs));
    MixerLevel(kMixerCd, 0);
  }
  musicPlayer->Play();
}

void CScenarioEngine::StartMusicFade(int32_t fadeMs, bool loop, int32_t track) {
  SetMusicLoop(loop);
  if (!MusicOn()) {
    // The story counts the music as playing although the switch kept it from starting.
    musicPlaying = 1;
    return;
  }
  CSoundManager* m = SoundManager();
  if (musicSource == kMusicCd && musicPlayer) {
    StartCdTrack(track, loop, fadeMs);
  } else if (musicSource == kMusicStream && m && musicEntryOpen) {
    // The start plays the opened music anew from its beginning; stopping it first would close
    // the music and leave the start nothing to play.
    MixerLevel(kMixerSynth, MusicLevel());
    m->SetChannelLevel(SoundChannel::kMusic, MusicLevel());
    if (fadeMs > 0) m->FadeIn(SoundChannel::kMusic, fadeMs);
    m->PlayChannel(SoundChannel::kMusic, loop, false);
  }
  musicPlaying = 1;
}

void CScenarioEngine::StopMusic(int32_t fadeMs) {
  // Cleared at once, even when a fade-out will sound for a while longer.
  musicPlaying = 0;
  if (musicSource == kMusicCd && musicPlayer) {
    if (fadeMs == 0) musicPlayer->Stop();
    else musicPlayer->FadeOut(static_cast<uint32_t>(fadeMs));
  }
  CSoundManager* m = SoundManager();
  if (musicSource == kMusicStream && m) {
    if (fadeMs <= 0) m->StopChannel(SoundChannel::kMusic, false);
    else m->FadeOut(SoundChannel::kMusic, fadeMs);
  }
}

// Halts the CD, at once for a fade of 0 and by fading otherwise; no track is started here.
void CScenarioEngine::PlayCdTrack(int32_t fadeMs) {
  if (musicPlayer) {
    if (fadeMs == 0) musicPlayer->Stop();
    else musicPlayer->FadeOut(static_cast<uint32_t>(fadeMs));
  }
  musicPlaying = 0;
}

void CScenarioEngine::StopMusicNow() {
  CSoundManager* m = SoundManager();
  if (musicSource == kMusicStream && m) m->StopChannel(SoundChannel::kMusic, false);
  if (musicSource == kMusicCd && musicPlayer) PlayCdTrack(0);
  musicPlaying = 0;
}

// --- voices ----------------------------------------------------------------------------------

int CScenarioEngine::LoadVoiceChannel(const std::string& name) {
  CSoundManager* m = SoundManager();
  if (voiceState != 0) {
    if (m) m->StopChannel(SoundChannel::kVoice, false);
    voiceState = 0;
    SetChannelState(SoundChannel::kVoice, 0);
  }
  // The old voice and its name go before any early return, so a failed load cannot leave the
  // previous voice to be played under the new one's turn.
  if (m) m->ReleaseChannel(SoundChannel::kVoice);
  std::memset(voiceName, 0, sizeof voiceName);
  CSoundSystem* sound = SoundSystem();
  if (!sound || sound->GetStatus() == 2) return -1;
  if (!m || !Settings() || Settings()->voiceAvailable != 1) return 0;
  CArchiveFile* file = host_->OpenSoundEntry(SoundArchive::Voice, name, false);
  if (!file) return 0;
  const int64_t size = host_->Archive(SoundArchive::Voice)->GetEntrySize();
  const bool loaded = sound->LoadSound(file, static_cast<uint32_t>(size < 0 ? 0 : size), SoundChannel::kVoice);
  // The name operand holds at most 13 characters; the copy always keeps its terminator.
  if (loaded) std::strncpy(voiceName, name.c_str(), sizeof voiceName - 1);
  // Closed whether or not the load worked, unlike the music entry, which stays open after a load.
  host_->Archive(SoundArchive::Voice)->CloseEntry();
  return loaded ? 1 : 0;
}

bool CScenarioEngine::PlayVoice(const std::string& name) {
  if (name.empty()) return false;
  return LoadVoiceChannel(name) != 0;
}

bool CScenarioEngine::StartVoice(int noWait) {
  CSoundManager* m = SoundManager();
  if (voiceState != 0) {
    if (m) m->StopChannel(SoundChannel::kVoice, false);
    voiceState = 0;
    SetChannelState(SoundChannel::kVoice, 0);
  }
  // The running voice has been stopped by now, so calling this while skipping or with voices off
  // silences it and starts nothing.
  if (!Settings() || !Settings()->voiceOn || IsSoundSkipping() || !m) return false;
  m->SetChannelLevel(SoundChannel::kVoice, Settings()->voiceLevel);
  m->PlayChannel(SoundChannel::kVoice, false, false);
  SetOverrideCursor(1);
  // Without a wait the voice gets voiceState 1 and channel state 2, otherwise 2 and 4.
  if (noWait == 1) {
    voiceState = 1;
    SetChannelState(SoundChannel::kVoice, 2);
  } else {
    voiceState = 2;
    SetChannelState(SoundChannel::kVoice, 4);
  }
  return true;
}

bool CScenarioEngine::ReplayVoice(int noWait) {
  // The result is dropped: a replay reports success even when voices are off or skipping prevents
  // it.
  StartVoice(noWait);
  return true;
}

bool CScenarioEngine::HasVoiceEnded() {
  CSoundManager* m = SoundManager();
  // No voice or no manager counts as ended, so a wait on this cannot hang.
  if (voiceState == 0 || !m) return true;
  if (m->IsChannelPlaying(SoundChannel::kVoice)) return false;
  // voiceState stays nonzero, so the next load or start still goes through its stop and reset.
  SetChannelState(SoundChannel::kVoice, 1);
  return true;
}

bool CScenarioEngine::StopVoice(int32_t fadeMs) {
  CSoundManager* m = SoundManager();
  if (fadeMs != 0) {
    // voiceState is left alone during the fade, so HasVoiceEnded keeps asking the channel until it
    // falls silent.
    if (m) m->FadeOut(SoundChannel::kVoice, fadeMs);
  } else {
    if (m) m->StopChannel(SoundChannel::kVoice, true);
    voiceState = 0;
  }
  return true;
}

// --- the restore -----------------------------------------------------------------------------

int CScenarioEngine::RestoreSounds() {
  CSoundManager* m = SoundManager();
  CSoundSystem* sound = SoundSystem();
  for (int c = 0; c <= SoundChannel::kLastEffect; ++c) {
    // State 0 means there is nothing to restore.
    if (GetChannelState(c) == 0 || !m) continue;
    m->ReleaseChannel(c);
    CArchiveFile* file = host_->OpenSoundEntry(SoundArchive::Effect, ChannelName(c), false);
    if (!file) {
      ShowMessage(kEffectLoadFailed, 0);
      EndCommand();
      // One missing effect does not keep the remaining channels from being restored.
      continue;
    }
    const int64_t size = host_->Archive(SoundArchive::Effect)->GetEntrySize();
    if (!sound->LoadSound(file, static_cast<uint32_t>(size < 0 ? 0 : size), c)) {
      ShowMessage(kEffectLoadFailed, 0);
      EndCommand();
    } else if (GetChannelState(c) == 2) {
      // Only state 2 is started again, as a loop; an effect in another state is loaded but stays
      // silent.
      m->SetChannelLevel(c, Settings() ? Settings()->effectLevel : 0);
      m->PlayChannel(c, true, false);
    }
    host_->Archive(SoundArchive::Effect)->CloseEntry();
  }
  const uint8_t musicState = GetChannelState(SoundChannel::kMusic);
  if (musicState != 0) {
    // The back end is chosen as when the music was started, so that a CD track is left to the
    // CD (which the new output does not touch) and a ".WAV" name streams again.
    const std::string name = ChannelName(SoundChannel::kMusic);
    uint8_t source = HasExtension(name, ".WAV") || HasExtension(name, ".ogg") ? kMusicStream : kMusicUnplayable;
    if (!Settings() || !Settings()->HasOggMusicArchive()) source = kMusicCd;
    musicSource = source;
    if (source == kMusicStream) {
      // The reverse of PlayMusic's mapping: state 2 becomes mode 0, 4 becomes 2, and the rest are
      // loaded without being started.
      const int mode = musicState == 2 ? 0 : musicState == 4 ? 2 : 1;
      if (!LoadStreamMusic(mode)) {
        EndCommand();
        return 1;
      }
      // Music that was only loaded leaves musicPlaying as it was.
      if (mode != 1) musicPlaying = 1;
    }
  }
  EndCommand();
  return 1;
}

// --- the wait of the transitions with music --------------------------------------------------

bool CScenarioEngine::MusicFadeWaitStep(uint8_t mode, uint32_t nowMs) {
  // False ends the wait, so a missing or quitting host, or a frame update that fails, cannot hold
  // the story in it.
  if (!host_ || host_->IsQuitting()) return false;
  if (!host_->UpdateFrame(nowMs)) return false;
  CSoundManager* m = SoundManager();
  switch (musicSource) {
    case kMusicUnplayable:
    case kMusicStream:
      // Channel 33's fades run in the stream player, which leaves these flags clear: for
      // streamed music the wait ends after one frame update.
      return m && (mode == 1 ? m->IsFadingIn(SoundChannel::kMusic) : m->IsFadingOut(SoundChannel::kMusic));
    case kMusicCd:
      // The CD player is asked about a fade in either direction, so mode plays no part here.
      return musicPlayer && musicPlayer->IsFading();
    default:
      return false;
  }
}
