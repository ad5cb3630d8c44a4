// The screen sounds: archive lookup, loading into a screen channel, level and one play.
#include "screen/ScreenSounds.h"

#include "audio/SoundManager.h"
#include "audio/SoundSystem.h"
#include "core/GameSettings.h"
#include "platform/MessageBox.h"
#include "resource/ArchiveFile.h"
#include "resource/ArchiveSet.h"
#include "screen/ScreenHost.h"

namespace {
constexpr int kFirstChannel = SoundChannel::kFirstSystem;
constexpr int kVoiceTestChannel = SoundChannel::kScreenVoice;
constexpr const char* kEffectFailed = "Loading sound effects files has failed.";
constexpr const char* kVoiceFailed = "Loading test se file has failed.";


int LevelOf(int volume, bool voice) {
  if (volume != -1) return volume;
  GameSettings* app = Settings();
  if (!app) return 0;
  return voice ? app->voiceLevel : app->effectLevel;
}

// Opens the named entry, loads it into `channel`, sets the level and plays it once; false when
// the entry is missing or cannot be loaded (the latter with `failure` shown).
// The host has a sound manager.
bool LoadAndPlay(IScreenHost& host, bool voice, const char* name, int channel, int volume, const char* failure) {
  CArchiveSet* archive = voice ? host.VoiceArchive() : host.EffectArchive();
  CArchiveFile* entry = voice ? host.OpenVoiceEntry(name, false) : host.OpenSoundEffectEntry(name, false);
  if (!entry) return false;
  const bool loaded = host.Sound()->LoadSound(entry, static_cast<uint32_t>(entry->EntrySize()), channel);
  if (loaded) {
    CSoundManager* manager = SoundManagerOf(&host);
    manager->SetChannelLevel(channel, LevelOf(volume, voice));
    manager->PlayChannel(channel, false, false);
  } else {
    host.ShowMessageBox(failure, 0);
  }
  if (archive) archive->CloseEntry();
  return loaded;
}
}  // namespace

bool PlaySystemSound(IScreenHost* host, const char* name, bool /*honourSkip*/, int volume) {
  if (!SoundManagerOf(host) || !name) return false;
  return LoadAndPlay(*host, false, name, kFirstChannel, volume, kEffectFailed);
}

bool PlayVoiceFile(IScreenHost* host, const char* name, bool /*honourSkip*/, int volume) {
  if (!SoundManagerOf(host) || !name) return false;
  return LoadAndPlay(*host, true, name, kVoiceTestChannel, volume, kVoiceFailed);
}

bool StopSystemSound(IScreenHost* host, int index) {
  if (index < 0 || index > kVoiceTestChannel - kFirstChannel) return false;
  if (CSoundManager* manager = SoundManagerOf(host)) manager->ReleaseChannel(kFirstChannel + index);
  return true;
}

void PlayScreenSound(IScreenHost* host, std::string* cachedName, int index, const char* name, bool /*honourSkip*/,
                     int volume) {
  CSoundManager* manager = SoundManagerOf(host);
  if (!manager || !name || !cachedName || index < 0 || index > kVoiceTestChannel - kFirstChannel) return;
  const int channel = kFirstChannel + index;
  if (*cachedName == name) {
    manager->SetChannelLevel(channel, LevelOf(volume, false));
    manager->PlayChannel(channel, false, false);
    return;
  }
  *cachedName = name;
  LoadAndPlay(*host, false, name, channel, volume, kEffectFailed);
}

CSoundManager* SoundManagerOf(IScreenHost* host) {
  CSoundSystem* sound = host ? host->Sound() : nullptr;
  return sound ? sound->manager.get() : nullptr;
}
