// The options screen's sound controls on the sound manager and the mixer, and its two tests.
#include "sysscreen/ScreenVolume.h"

#include <string>

#include "app/MainWnd.h"
#include "audio/MixerControl.h"
#include "audio/SoundManager.h"
#include "audio/SoundSystem.h"
#include "core/GameSettings.h"
#include "platform/Platform.h"
#include "resource/ArchiveFile.h"
#include "resource/ArchiveSet.h"

namespace {
constexpr int kMusicLine = 2;  // the mixer's CD group
constexpr const char* kTestFailed = "Loading test se file has failed.";

CSoundManager* Manager() {
  if (!g_mainWnd || !g_mainWnd->soundSystem) return nullptr;
  return g_mainWnd->soundSystem->manager.get();
}

CMixerControl* Mixer() { return g_mainWnd ? g_mainWnd->mixer.get() : nullptr; }

uint32_t Now() {
  plat::IClock* clock = plat::Sys().clock;
  return clock ? clock->Now() : 0;
}

// Loads the open entry into `channel` and plays it once at `level`; the entry is closed once,
// whatever the load gave. False only when the load failed.
bool LoadAndPlayTest(CArchiveSet* archive, CArchiveFile* entry, int channel, int level) {
  CSoundManager* manager = Manager();
  const bool loaded = g_mainWnd->soundSystem->LoadSound(entry, static_cast<uint32_t>(entry->EntrySize()), channel);
  if (loaded) {
    manager->SetChannelLevel(channel, level);
    manager->PlayChannel(channel, false, false);
  } else {
    g_mainWnd->ShowMessageBox(kTestFailed, 0);
  }
  if (archive) archive->CloseEntry();
  return loaded;
}
}  // namespace

bool SetEffectVolume(int level) {
  if (CSoundManager* manager = Manager()) {
    for (int channel = 0; channel < SoundChannel::kEffectCount; ++channel) manager->SetChannelLevel(channel, level);
    manager->SetChannelLevel(SoundChannel::kScreenEffectTest, level);
  }
  return true;
}

bool SetMusicVolume(int level) {
  CSoundManager* manager = Manager();
  if (!manager) return true;
  if (CMixerControl* mixer = Mixer()) mixer->SetLevel(kMusicLine, static_cast<uint8_t>(level));
  manager->SetChannelLevel(SoundChannel::kMusic, level);
  return true;
}

bool SetVoiceVolume(int level) {
  if (CSoundManager* manager = Manager()) {
    manager->SetChannelLevel(SoundChannel::kVoice, level);
    manager->SetChannelLevel(SoundChannel::kScreenVoice, level);
  }
  return true;
}

bool SetEffectsMuted(bool muted) {
  if (CSoundManager* manager = Manager()) manager->MuteEffects(muted);
  return true;
}

bool SetMusicMuted(bool muted) {
  CSoundManager* manager = Manager();
  if (!manager) return true;
  manager->MuteMusic(muted);
  if (CMixerControl* mixer = Mixer()) mixer->SetCdMute(muted);
  return true;
}

bool SetVoicesMuted(bool muted) {
  if (CSoundManager* manager = Manager()) manager->MuteVoice(muted);
  return true;
}

// The channel manager keeps no skip switch of its own, so `honourSkip` never silences a test.
bool PlayEffectTest(const char* name, bool /*honourSkip*/, int volume) {
  if (!name || !g_mainWnd || !g_mainWnd->soundSystem || !Manager()) return false;
  CArchiveFile* entry = g_mainWnd->OpenSoundEffectEntry(name, false);
  if (!entry) return false;
  GameSettings* app = Settings();
  const int level = volume != -1 ? volume : (app ? app->effectLevel : 0);
  return LoadAndPlayTest(g_mainWnd->effectArchive.get(), entry, SoundChannel::kScreenEffectTest, level);
}

bool PlayVoiceTest(const char* name, bool /*honourSkip*/, int volume) {
  if (!name || !g_mainWnd || !g_mainWnd->soundSystem || !Manager()) return false;
  GameSettings* app = Settings();
  const uint32_t variants = app ? app->systemVoiceVariants : 0;
  CArchiveFile* entry = nullptr;
  if (variants > 0) {
    // The clock picks the first number to try; the others follow in turn.
    const uint32_t start = (Now() + 1) % variants + 1;
    for (uint32_t i = 0; i < variants && !entry; ++i)
      entry = g_mainWnd->OpenVoiceEntry(std::string(name) + std::to_string((i + start) % variants + 1), true);
  }
  if (!entry) entry = g_mainWnd->OpenVoiceEntry(name, false);
  if (!entry) return false;
  const int level = volume != -1 ? volume : (app ? app->voiceLevel : 0);
  return LoadAndPlayTest(g_mainWnd->voiceArchive.get(), entry, SoundChannel::kScreenVoice, level);
}
