// The options screen's sound controls on the sound manager and the mixer, and its two tests.
#include "sysscreen/ScreenVolume.h"

#include <string>

#include "audio/MixerControl.h"
#include "audio/SoundManager.h"
#include "audio/SoundSystem.h"
#include "core/GameSettings.h"
#include "platform/Platform.h"
#include "resource/ArchiveFile.h"
#include "resource/ArchiveSet.h"
#include "sysscreen/SystemScreenHost.h"

namespace {
constexpr int kMusicLine = 2;  // the mixer's CD group
constexpr const char* kTestFailed = "Loading test se file has failed.";

uint32_t Now() {
  plat::IClock* clock = plat::Sys().clock;
  return clock ? clock->Now() : 0;
}

// Loads the open entry into `channel` and plays it once at `level`; the entry is closed once,
// whatever the load gave. False only when the load failed.
bool LoadAndPlayTest(ISystemScreenHost& host, CArchiveSet* archive, CArchiveFile* entry, int channel, int level) {
  CSoundManager* manager = SoundManagerOf(&host);
  const bool loaded = host.Sound()->LoadSound(entry, static_cast<uint32_t>(entry->EntrySize()), channel);
  if (loaded) {
    manager->SetChannelLevel(channel, level);
    manager->PlayChannel(channel, false, false);
  } else {
    host.ShowMessageBox(kTestFailed, 0);
  }
  if (archive) archive->CloseEntry();
  return loaded;
}
}  // namespace

bool SetEffectVolume(ISystemScreenHost* host, int level) {
  if (CSoundManager* manager = SoundManagerOf(host)) {
    for (int channel = 0; channel < SoundChannel::kEffectCount; ++channel) manager->SetChannelLevel(channel, level);
    manager->SetChannelLevel(SoundChannel::kScreenEffectTest, level);
  }
  return true;
}

bool SetMusicVolume(ISystemScreenHost* host, int level) {
  CSoundManager* manager = SoundManagerOf(host);
  if (!manager) return true;
  if (CMixerControl* mixer = host->Mixer()) mixer->SetLevel(kMusicLine, static_cast<uint8_t>(level));
  manager->SetChannelLevel(SoundChannel::kMusic, level);
  return true;
}

bool SetVoiceVolume(ISystemScreenHost* host, int level) {
  if (CSoundManager* manager = SoundManagerOf(host)) {
    manager->SetChannelLevel(SoundChannel::kVoice, level);
    manager->SetChannelLevel(SoundChannel::kScreenVoice, level);
  }
  return true;
}

bool SetEffectsMuted(ISystemScreenHost* host, bool muted) {
  if (CSoundManager* manager = SoundManagerOf(host)) manager->MuteEffects(muted);
  return true;
}

bool SetMusicMuted(ISystemScreenHost* host, bool muted) {
  CSoundManager* manager = SoundManagerOf(host);
  if (!manager) return true;
  manager->MuteMusic(muted);
  if (CMixerControl* mixer = host->Mixer()) mixer->SetCdMute(muted);
  return true;
}

bool SetVoicesMuted(ISystemScreenHost* host, bool muted) {
  if (CSoundManager* manager = SoundManagerOf(host)) manager->MuteVoice(muted);
  return true;
}

// The channel manager keeps no skip switch of its own, so `honourSkip` never silences a test.
bool PlayEffectTest(ISystemScreenHost* host, const char* name, bool /*honourSkip*/, int volume) {
  if (!name || !host || !host->Sound() || !SoundManagerOf(host)) return false;
  CArchiveFile* entry = host->OpenSoundEffectEntry(name, false);
  if (!entry) return false;
  GameSettings* app = Settings();
  const int level = volume != -1 ? volume : (app ? app->effectLevel : 0);
  return LoadAndPlayTest(*host, host->EffectArchive(), entry, SoundChannel::kScreenEffectTest, level);
}

bool PlayVoiceTest(ISystemScreenHost* host, const char* name, bool /*honourSkip*/, int volume) {
  if (!name || !host || !host->Sound() || !SoundManagerOf(host)) return false;
  GameSettings* app = Settings();
  const uint32_t variants = app ? app->systemVoiceVariants : 0;
  CArchiveFile* entry = nullptr;
  if (variants > 0) {
    // The clock picks the first number to try; the others follow in turn.
    const uint32_t start = (Now() + 1) % variants + 1;
    for (uint32_t i = 0; i < variants && !entry; ++i)
      entry = host->OpenVoiceEntry(std::string(name) + std::to_string((i + start) % variants + 1), true);
  }
  if (!entry) entry = host->OpenVoiceEntry(name, false);
  if (!entry) return false;
  const int level = volume != -1 ? volume : (app ? app->voiceLevel : 0);
  return LoadAndPlayTest(*host, host->VoiceArchive(), entry, SoundChannel::kScreenVoice, level);
}
