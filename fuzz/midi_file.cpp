// Fuzzes the MIDI sequencer: the input is a Standard MIDI File loaded into a song slot; a song
// that loads is played, looping, for 400 ms of virtual time on the recording output, and every
// track's cursor must stay within its data.
#include <cstddef>
#include <cstdint>

#include "audio/MidiPlayer.h"
#include "platform/test/TestPlatform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static plat::test::TestPlatform* platform = [] {
    auto* p = new plat::test::TestPlatform;
    p->midiInstalled = true;
    p->Install();
    return p;
  }();
  CMidiPlayer player;
  if (!player.outputAvailable) __builtin_trap();
  if (player.LoadSong(1, data, size)) {
    player.loop = 1;
    if (!player.Play(1)) __builtin_trap();
    platform->timers.Run(400);
    for (const MidiTrack& t : player.songs[1].tracks)
      if (t.cursor > t.data.size()) __builtin_trap();
    player.Stop();
    if (platform->timers.LiveEvents() != 0) __builtin_trap();
  }
  platform->midi.ClearCalls();
  return 0;
}
