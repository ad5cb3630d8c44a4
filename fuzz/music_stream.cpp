// Fuzz target: streamed music with an intro, from a music archive, with the streamer's refill,
// fade and position threads running on the test device. The input's first byte chooses looping
// and fades, the next two give the intro's length; the intro and then the loop part follow.
// After a while a second music cross-fades in over the first, then everything fades out.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "audio/SoundSystem.h"
#include "platform/test/TestPlatform.h"
#include "resource/ArchiveSet.h"
#include "tools/lib/ArchivePacker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plat::test::TestPlatform* platform = &fuzz::InstalledPlatform();
  CSoundSystem* sound = &fuzz::StartedSoundSystem();
  static CMainWnd* wnd = [] {
    auto* w = new CMainWnd;
    w->oggMusicArchive = std::make_unique<CArchiveSet>();
    return w;
  }();
  if (!sound->manager || !sound->manager->streamPlayer || size < 3 || size > (1u << 20)) return 0;
  const uint8_t mode = data[0];
  const size_t introSize = std::min<size_t>(data[1] | data[2] << 8, size - 3);
  const std::vector<tool::PackEntry> entries = {
      {"INTRO.OGG", std::vector<uint8_t>(data + 3, data + 3 + introSize)},
      {"LOOP.OGG", std::vector<uint8_t>(data + 3 + introSize, data + size)}};
  const std::vector<uint8_t> archive = tool::PackArchive(entries, tool::ArchiveKind::Vh2);
  const std::string folder = fuzz::Folder() + "music/";
  fuzz::WriteBytes(folder + "WMSC", archive.data(), archive.size());
  wnd->oggMusicArchive->Open(folder, "WMSC", "ogg");
  g_mainWnd = wnd;

  CStreamPlayer* player = sound->manager->streamPlayer.get();
  const bool loop = mode & 1;
  const uint32_t fadeIn = mode & 2 ? 300 : 0;
  if (player->Open(mode & 4 ? "" : "INTRO", "LOOP.WAV")) {
    player->Start(fadeIn, loop);
    platform->sound.RunMs(2500, 50);
    (void)player->GetPositionMs();
    // The same parts again cross-fade in over what plays, then fade out.
    if (mode & 8 && player->Open("LOOP", "INTRO")) player->Start(400, !loop);
    platform->sound.RunMs(1000, 50);
    player->Stop(mode & 16 ? 300 : 0);
    platform->sound.RunMs(500, 50);
  }
  player->Stop(0);
  platform->sound.RunMs(50, 50);
  platform->sound.output.clear();
  g_mainWnd = nullptr;
  return 0;
}
