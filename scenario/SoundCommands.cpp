// The sound commands: background music on the stream or the CD, effects on channels 0-31, the
// voice on channel 32, positions into script flags and variables, the scripted volume
// percentages and the output quality.
#include <algorithm>
#include <cstring>

#include "audio/CdAudio.h"
#include "audio/MixerControl.h"
#include "audio/SoundChannel.h"
#include "audio/SoundSystem.h"
#include "core/GameSettings.h"
#include "platform/Platform.h"
#include "resource/ArchiveSet.h"
#include "scenario/ScenarioEngine.h"
#include "scenario/ScenarioHost.h"

// --- music -----------------------------------------------------------------------------------

int CScenarioEngine::CmdPlayMusic() {
  char name[14] = {};
  ReadName(name);
  const uint8_t mode = ReadByte();
  if (!operandFault) PlayMusic(name, mode);
  EndCommand();
  return 1;
}

int CScenarioEngine::CmdStartMusic() {
  // A music that was stopped (at once or by the end of a fade-out) is opened again first.
  CSoundManager* m = SoundManager();
  if (m && m->streamPlayer && m->streamPlayer->active == 0) PlayMusic(ChannelName(SoundChannel::kMusic), 1);
  const uint8_t once = ReadByte();
  const int32_t fadeMs = ReadValue();
  if (!operandFault) StartMusic(fadeMs, once == 0);
  EndCommand();
  return 1;
}

int CScenarioEngine::CmdStopMusic() {
  const int32_t fadeMs = ReadValue();
  if (!operandFault) {
    musicPlaying = 0;
    CSoundManager* m = SoundManager();
    if (musicSource == kMusicStream && m) {
      if (fadeMs < 1) m->StopChannel(SoundChannel::kMusic, false);
      else m->FadeOut(SoundChannel::kMusic, fadeMs);
    } else if (musicSource == kMusicCd && musicPlayer) {
      PlayCdTrack(fadeMs);
    }
  }
  EndCommand();
  return 1;
}

int CScenarioEngine::CmdStopMusicNow() {
  StopMusicNow();
  EndCommand();
  return 1;
}

int CScenarioEngine::CmdPlayCdMusic() {
  const int32_t track = ReadValue();
  const uint8_t repeatByte = ReadByte();
  const int32_t fadeMs = ReadValue();
  if (operandFault) {
    EndCommand();
    return 1;
  }
  CSoundManager* m = SoundManager();
  if (musicSource == kMusicStream && m) {
    m->StopChannel(SoundChannel::kMusic, false);
    CloseMusicEntry();
    m->ReleaseChannel(SoundChannel::kMusic);
  }
  musicSource = kMusicCd;
  if (musicPlayer) {
    // The mutes follow the music switch; the CD group keeps the level asked for under a mute.
    const bool musicOff = !Settings() || !Settings()->musicOn;
    if (m) m->MuteMusic(musicOff);
    if (CMixerControl* mixer = Mixer()) mixer->SetCdMute(musicOff);
    StartCdTrack(track, repeatByte != 0, fadeMs);
  }
  musicPlaying = 1;
  EndCommand();
  return 1;
}

int CScenarioEngine::CmdStopCd() {
  const int32_t fadeMs = ReadValue();
  if (!operandFault) PlayCdTrack(fadeMs);
  EndCommand();
  return 1;
}

int CScenarioEngine::CmdSetCdParams() {
  const int32_t a = ReadValue();
  const int32_t b = ReadValue();
  if (!operandFault && musicPlayer) musicPlayer->SetParams(a, b);
  EndCommand();
  return 1;
}

// --- effects ---------------------------------------------------------------------------------

int CScenarioEngine::CmdLoadEffect() {
  char name[14] = {};
  ReadName(name);
  const int channel = EffectChannelOf(ReadValue());
  if (operandFault || channel < 0) {
    EndCommand();
    return 1;
  }
  SetChannelName(channel, name);
  SetChannelState(channel, 1);
  CSoundManager* m = SoundManager();
  if (m) {
    m->ReleaseChannel(channel);
    if (CArchiveFile* file = host_->OpenSoundEntry(SoundArchive::Effect, name, false)) {
      const int64_t size = host_->Archive(SoundArchive::Effect)->GetEntrySize();
      if (!SoundSystem()->LoadSound(file, static_cast<uint32_t>(size < 0 ? 0 : size), channel))
        host_->ShowMessageBox("Loading sound effects files has failed.", 0);
      host_->Archive(SoundArchive::Effect)->CloseEntry();
    }
  }
  EndCommand();
  return 1;
}

int CScenarioEngine::CmdPlayEffect() {
  const int32_t code = ReadValue();
  const int32_t fadeMs = ReadValue();
  if (operandFault || code < 0 || code > 95) {
    EndCommand();
    return 1;
  }
  const int channel = code & 31;
  const bool loop = code >= 64;
  const bool wait = code < 32;
  SetChannelState(channel, loop ? 2 : 4);
  CSoundManager* m = SoundManager();
  if (!m) {
    EndCommand();
    return 1;
  }
  m->SetLoopFlag(channel, loop);
  m->MuteEffects(!Settings() || !Settings()->effectOn);
  // A sound the story would wait for is left out while skipping (the frame update clears the
  // channel's state).
  if (IsSoundSkipping() && wait) {
    EndCommand();
    return 1;
  }
  const uint8_t level = Settings() ? Settings()->effectLevel : 0;
  m->SetChannelLevel(channel, level);
  const bool fadeIn = fadeMs > 0 && !m->IsChannelPlaying(channel);
  if (fadeIn) m->SetChannelLevel(channel, 0);
  m->PlayChannel(channel, loop, wait);
  if (fadeIn) m->StartFadeIn(channel, level, fadeMs);
  SetAwaitedEffect(-1);
  if (wait) {
    SetAwaitedEffect(channel);
    SetOverrideCursor(1);
    return 1;  // in progress until the channel stops or a click stops it
  }
  EndCommand();
  return 1;
}

int CScenarioEngine::CmdFreeEffect() {
  const int channel = EffectChannelOf(ReadValue());
  if (!operandFault && channel >= 0) {
    if (CSoundManager* m = SoundManager()) m->ReleaseChannel(channel);
    SetChannelState(channel, 0);
  }
  EndCommand();
  return 1;
}

int CScenarioEngine::CmdStopEffect() {
  const int channel = EffectChannelOf(ReadValue());
  const int32_t fadeMs = ReadValue();
  // The channel's state is left to the frame update and to the fade's end.
  if (!operandFault && channel >= 0) {
    if (CSoundManager* m = SoundManager()) {
      if (fadeMs < 1) m->StopChannel(channel, false);
      else m->FadeOut(channel, fadeMs);
    }
  }
  EndCommand();
  return 1;
}

// --- voices ----------------------------------------------------------------------------------

int CScenarioEngine::CmdLoadVoice() {
  char name[14] = {};
  ReadName(name);
  if (!operandFault) LoadVoiceChannel(name);
  EndCommand();
  return 1;
}

int CScenarioEngine::CmdReplayVoice() {
  const uint8_t noWait = ReadByte();
  if (!operandFault && StartVoice(noWait) && noWait != 1) return 1;  // in progress until the voice ends
  EndCommand();
  return 1;
}

int CScenarioEngine::CmdStopVoice() {
  const int32_t fadeMs = ReadValue();
  if (!operandFault) StopVoice(fadeMs > 0 ? fadeMs : 0);
  EndCommand();
  return 1;
}

int CScenarioEngine::CmdWaitVoice() {
  if (voiceState == 0) {
    EndCommand();
    return 1;
  }
  voiceState = 2;
  return 1;  // in progress until the voice ends
}

// --- positions -------------------------------------------------------------------------------

namespace {
// Kind 0 sets a flag to whether the position is not 0; any other kind stores it in a variable.
void StorePosition(CScenarioEngine& e, uint8_t kind, uint16_t index, uint32_t position) {
  if (kind == 0) e.Flags().SetFlag(index, position != 0 ? 1 : 0);
  else e.Variables().SetAt(index, static_cast<int32_t>(position));
}
}  // namespace

int CScenarioEngine::CmdGetMusicPosition() {
  const uint8_t kind = ReadByte();
  const uint16_t index = ReadWord();
  if (!operandFault) {
    uint32_t position = 0;
    CSoundManager* m = SoundManager();
    if (musicSource == kMusicStream && m && m->IsChannelPlaying(SoundChannel::kMusic)) {
      position = m->GetChannelPositionMs(SoundChannel::kMusic);
    } else if (musicSource == kMusicCd && musicPlayer && musicPlayer->IsOpen()) {
      uint32_t ms = 0;
      if (musicPlayer->GetPosition(0, &ms, nullptr, nullptr, nullptr, nullptr)) position = ms;
    }
    StorePosition(*this, kind, index, position);
  }
  EndCommand();
  return 1;
}

int CScenarioEngine::CmdGetChannelPosition() {
  const int32_t channel = ReadValue();
  const uint8_t kind = ReadByte();
  const uint16_t index = ReadWord();
  if (!operandFault) {
    uint32_t position = 0;
    CSoundManager* m = SoundManager();
    if (channel >= 0 && channel < SoundChannel::kCount && m && m->IsChannelPlaying(channel))
      position = m->GetChannelPositionMs(channel);
    StorePosition(*this, kind, index, position);
  }
  EndCommand();
  return 1;
}

int CScenarioEngine::CmdGetVoicePosition() {
  const uint8_t kind = ReadByte();
  const uint16_t index = ReadWord();
  if (!operandFault) {
    uint32_t position = 0;
    CSoundManager* m = SoundManager();
    // A voice that plays always gives a position other than 0.
    if (m && m->IsChannelPlaying(SoundChannel::kVoice))
      position = std::max<uint32_t>(m->GetChannelPositionMs(SoundChannel::kVoice), 1);
    StorePosition(*this, kind, index, position);
  }
  EndCommand();
  return 1;
}

// --- volumes and quality ---------------------------------------------------------------------

int CScenarioEngine::CmdSetVolume() {
  const uint8_t volumeClass = ReadByte();
  const int32_t value = ReadValue();
  GameSettings* app = Settings();
  if (operandFault || !app) {
    EndCommand();
    return 1;
  }
  const auto percent = static_cast<uint8_t>(std::clamp(value, 0, 100));
  CSoundManager* m = SoundManager();
  // The levels are set again as they are: the manager and the mixer scale them by the percentage.
  switch (volumeClass) {
    case 0:
      app->voicePercent = percent;
      if (m) m->SetChannelLevel(SoundChannel::kVoice, app->voiceLevel);
      break;
    case 1:
      app->musicPercent = percent;
      if (musicSource == kMusicStream && m) {
        MixerLevel(1, app->musicLevel);
        m->SetChannelLevel(SoundChannel::kMusic, app->musicLevel);
      } else if (musicSource == kMusicCd) {
        MixerLevel(2, app->musicLevel);
      }
      break;
    case 2:
      app->effectPercent = percent;
      if (m)
        for (int c = 0; c <= SoundChannel::kLastEffect; ++c) m->SetChannelLevel(c, app->effectLevel);
      break;
    default:
      break;
  }
  EndCommand();
  return 1;
}

int CScenarioEngine::CmdSetSoundQuality() {
  const int32_t quality = ReadValue();
  CSoundManager* m = SoundManager();
  if (!operandFault && (quality == 0 || quality == 1) && m && quality != m->quality) {
    plat::IClock* clock = plat::Sys().clock;
    clock->Sleep(300);
    m->Shutdown();
    clock->Sleep(300);
    m->Init(nullptr, static_cast<uint8_t>(quality));
    RestoreSounds();
    // The stream player reads through handles of its own.
    CloseMusicEntry();
  }
  EndCommand();
  return 1;
}
