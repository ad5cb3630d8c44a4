// Fuzz target: any bytes opened as a streamed music member (Ogg Vorbis or PCM WAVE) and read
// into the stream buffer, looping, for a few quarters.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "audio/StreamPlayer.h"
#include "platform/test/TestPlatform.h"

namespace {
const uint8_t* g_data = nullptr;
size_t g_size = 0;

bool OpenFromInput(MusicSourceRecord* intro, MusicSourceRecord* loop) {
  (void)intro;
  loop->handle = CArchiveFile::FromMemory(g_data, g_size);
  if (!loop->handle) return false;
  loop->start = 0;
  loop->end = g_size;
  return true;
}
void CloseInput(std::unique_ptr<CArchiveFile>, std::unique_ptr<CArchiveFile>) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static plat::test::TestPlatform* platform = [] {
    auto* p = new plat::test::TestPlatform;
    p->Install();
    p->sound.Open();
    return p;
  }();
  static CStreamPlayer* player = [] {
    auto* s = new CStreamPlayer;
    s->Init(&platform->sound, 22050, 2, 16, OpenFromInput, CloseInput, 1);
    return s;
  }();
  if (size > (1u << 20)) return 0;
  g_data = data;
  g_size = size;
  if (player->Open("", "MUSIC")) {
    player->Start(0, true);
    for (int q = 2; q < 6; ++q) player->RefillQuarter(player->currentDeck, q % 4);
    player->Stop(0);
  }
  return 0;
}
