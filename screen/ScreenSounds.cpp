// The screen sounds: archive lookup, loading into a screen channel, level and one play.
#include "screen/ScreenSounds.h"

#include "app/MainWnd.h"
#include "audio/SoundManager.h"
#include "audio/SoundSystem.h"
#include "core/GameSettings.h"
#include "platform/MessageBox.h"
#include "resource/ArchiveFile.h"
#include "resource/ArchiveSet.h"

namespace {
constexpr int kFirstChannel = SoundChannel::kFirstSystem;
constexpr int kVoiceTestChannel = SoundChannel::kScreenVoice;
constexpr const char* kEffectFailed = "Loading sound effects files has failed.";
constexpr const char* kVoiceFailed = "Loading test se file has failed.";

CSoundManager* Manager() {
  if (!g_mainWnd || !g_mainWnd->soundSystem) return nullptr;
  return g_mainWnd->soundSystem->manager.get();
}

int LevelOf(int volume, bool voice) {
  if (volume != -1) return volume;
  GameSettings* app = Settings();
  if (!app) return 0;
  return voice ? app->voiceLevel : app->effectLevel;
}

// Opens the named entry, loads it into `channel`, sets the level and plays it once; false when
// the entry is missing or cannot be loaded (the latter with `failure` shown).
bool LoadAndPlay(bool voice, const char* name, int channel, int volume, const char* failure) {
  CArchiveSet* archive = voice ? g_mainWnd->voiceArchive.get() : g_mainWnd->effectArchive.get();
  CArchiveFile* entry = voice ? g_mainWnd->OpenVoiceEntry(name, false) : g_mainWnd->OpenSoundEffectEntry(name, false);
  if (!entry) return false;
  const bool loaded =
      g_mainWnd->soundSystem->LoadSound(entry, static_cast<uint32_t>(entry->EntrySize()), channel);
  if (loaded) {
    CSoundManager* manager = Manager();
    manager->SetChannelLevel(channel, LevelOf(volume, voice));
    manager->PlayChannel(channel, false, false);
  } else {
    g_mainWnd->ShowMessageBox(failure, 0);
  }
  if (archive) archive->CloseEntry();
  return loaded;
}
}  // namespace

bool PlaySystemSound(const char* name, bool /*honourSkip*/, int volume) {
  if (!Manager() || !name) return false;
  return LoadAndPlay(false, name, kFirstChannel, volume, kEffectFailed);
}

bool PlayVoiceFile(const char* name, bool /*honourSkip*/, int volume) {
  if (!Manager() || !name) return false;
  return LoadAndPlay(true, name, kVoiceTestChannel, volume, kVoiceFailed);
}

bool StopSystemSound(int index) {
  if (index < 0 || index > kVoiceTestChannel - kFirstChannel) return false;
  if (CSoundManager* manager = Manager()) manager->ReleaseChannel(kFirstChannel + index);
  return true;
}

void PlayScreenSound(std::string* cachedName, int index, const char* name, bool /*honourSkip*/, int volume) {
  CSoundManager* manager = Manager();
  if (!manager || !name || !cachedName || index < 0 || index > kVoiceTestChannel - kFirstChannel) return;
  const int channel = kFirstChannel + index;
  if (*cachedName == name) {
    manager->SetChannelLevel(channel, LevelOf(volume, false));
    manager->PlayChannel(channel, false, false);
    return;
  }
  *cachedName = name;
  LoadAndPlay(false, name, channel, volume, kEffectFailed);
}
