// The MIDI sequencer on the test back end: songs made by the file writer, the timer run on the
// virtual clock, and the messages the recording output received with their times.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "audio/MidiPlayer.h"
#include "platform/TimerThread.h"
#include "platform/test/TestPlatform.h"
#include "tools/lib/sound/MidiFileWriter.h"

namespace {

using tool::midi::MidiFileWriter;
using Calls = std::vector<std::string>;

// The closing of the device: all notes off on every channel, stop, system reset, reset, close.
Calls ClosingCalls() {
  Calls c;
  char b[16];
  for (int ch = 0; ch < 16; ++ch) {
    std::snprintf(b, sizeof b, "B%X 7B 00", ch);
    c.push_back(b);
  }
  c.insert(c.end(), {"FC", "FF", "reset", "close"});
  return c;
}

class MidiPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform.midiInstalled = true;
    platform.Install();
    platform.clock.Set(1000);
  }
  void TearDown() override {
    player.reset();
    plat::Install(plat::Services{});
  }
  CMidiPlayer& Player() {
    if (!player) player = std::make_unique<CMidiPlayer>();
    return *player;
  }
  // Loads a song into slot 1 and plays it, with the probe's calls cleared.
  void PlaySong(const std::vector<uint8_t>& file, uint8_t loop = 0) {
    ASSERT_TRUE(Player().LoadSong(1, file.data(), file.size()));
    Player().loop = loop;
    platform.midi.ClearCalls();
    ASSERT_TRUE(Player().Play(1));
  }
  // The calls from `from` on (time relative to the clock's 1000 at the start), as "t: text".
  Calls Timed(size_t from = 0) const {
    Calls out;
    const auto calls = platform.midi.Calls();
    for (size_t i = from; i < calls.size(); ++i) out.push_back(std::to_string(calls[i].time - 1000) + ": " + calls[i].text);
    return out;
  }
  Calls Texts(size_t from = 0) const {
    const Calls all = platform.midi.Texts();
    return Calls(all.begin() + static_cast<ptrdiff_t>(std::min(from, all.size())), all.end());
  }

  plat::test::TestPlatform platform;
  std::unique_ptr<CMidiPlayer> player;
};

TEST(MidiVarLenTest, ReadsTheFormatsExamplesAndStopsAtTheEnd) {
  // The examples of the file format's own description of variable-length numbers.
  const struct {
    uint32_t value;
    std::vector<uint8_t> bytes;
  } cases[] = {{0x00, {0x00}},
               {0x40, {0x40}},
               {0x7F, {0x7F}},
               {0x80, {0x81, 0x00}},
               {0x2000, {0xC0, 0x00}},
               {0x3FFF, {0xFF, 0x7F}},
               {0x4000, {0x81, 0x80, 0x00}},
               {0x100000, {0xC0, 0x80, 0x00}},
               {0x1FFFFF, {0xFF, 0xFF, 0x7F}},
               {0x200000, {0x81, 0x80, 0x80, 0x00}},
               {0x8000000, {0xC0, 0x80, 0x80, 0x00}},
               {0xFFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "0x" << std::hex << c.value);
    EXPECT_EQ(tool::midi::VarLen(c.value), c.bytes);
    std::vector<uint8_t> bytes = c.bytes;
    bytes.push_back(0x55);  // the next byte is not read
    const uint8_t* p = bytes.data();
    bool complete = false;
    EXPECT_EQ(ReadMidiVarLen(p, bytes.data() + bytes.size(), &complete), c.value);
    EXPECT_TRUE(complete);
    EXPECT_EQ(p - bytes.data(), static_cast<ptrdiff_t>(c.bytes.size()));
  }
  for (const std::vector<uint8_t>& cut : {std::vector<uint8_t>{0x81}, {0xFF, 0xFF, 0xFF}, {}}) {
    const uint8_t* p = cut.data();
    bool complete = true;
    ReadMidiVarLen(p, cut.data() + cut.size(), &complete);
    EXPECT_FALSE(complete) << cut.size() << " bytes";
    EXPECT_EQ(p, cut.data() + cut.size()) << "never past the end";
  }
}

TEST_F(MidiPlayerTest, TheProbeOpensAndClosesTheMapperAtOnce) {
  EXPECT_EQ(Player().outputAvailable, 1);
  Calls expected{"open -1"};
  for (const std::string& c : ClosingCalls()) expected.push_back(c);
  EXPECT_EQ(Texts(), expected);
  EXPECT_FALSE(platform.midi.IsOpen());
  EXPECT_EQ(Player().TimerId(), 0u);
  EXPECT_TRUE(platform.timers.Calls().empty()) << "the probe starts no timer";
}

TEST_F(MidiPlayerTest, WithoutMidiOutputNothingPlays) {
  const auto song = MidiFileWriter().Track().Event(0, {0x90, 0x3C, 0x64}).EndOfTrack().Bytes();
  for (bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "the device refuses to open" : "no MIDI output installed");
    platform.midiInstalled = refused;
    platform.midi.refuseOpen = refused;
    platform.Install();
    platform.midi.ClearCalls();
    CMidiPlayer probe;
    EXPECT_EQ(probe.outputAvailable, 0);
    EXPECT_EQ(Texts(), refused ? Calls{"open -1 failed"} : Calls{});
    ASSERT_TRUE(probe.LoadSong(1, song.data(), song.size())) << "a song still loads";
    EXPECT_FALSE(probe.Play(1));
    EXPECT_EQ(platform.timers.LiveEvents(), 0u);
  }
}

TEST_F(MidiPlayerTest, EventsGoOutWhenTheirTicksAreDueAtEachTempo) {
  // 500 ticks a quarter at the default 500000 us a quarter: one tick a millisecond. The tick
  // numbered k (from 0) runs 2 (k + 1) ms after the start with 2k ms elapsed, so an event at
  // tick t goes out at 2 + 2 * ceil(t / 2) ms; from tick 40 on the tempo is twice as fast.
  const auto song = MidiFileWriter(500)
                        .Track()
                        .Event(0, {0xC0, 0x05})
                        .Event(0, {0x90, 0x3C, 0x64})
                        .Event(10, {0x3E, 0x50})  // running status
                        .Event(10, {0x80, 0x3C, 0x00})
                        .EndOfTrack()
                        .Track()
                        .Event(5, {0xB1, 0x07, 0x64})
                        .Tempo(35, 250000)
                        .Event(20, {0x91, 0x40, 0x40})
                        .EndOfTrack()
                        .Bytes();
  PlaySong(song);
  platform.timers.Run(200);
  Calls expected{"0: open -1", "2: C0 05", "2: 90 3C 64", "8: B1 07 64", "12: 90 3E 50", "22: 80 3C 00",
                 // tick 60 is 20 ticks after the change at elapsed 40: 10 ms at the new tempo.
                 "52: 91 40 40"};
  for (const std::string& c : ClosingCalls()) expected.push_back("52: " + c);
  EXPECT_EQ(Timed(), expected);
  EXPECT_EQ(Player().playing.load(), 0);
  EXPECT_EQ(platform.timers.LiveEvents(), 0u) << "the song's end stops the timer";
  EXPECT_EQ(platform.timers.Calls(), (Calls{"start 2 periodic -> 1", "kill 1"}));
}

TEST_F(MidiPlayerTest, ALoopingSongStartsAgainAfterItsEnd) {
  const auto song = MidiFileWriter(500).Track().Event(0, {0x90, 0x3C, 0x64}).Event(4, {0x80, 0x3C, 0x00}).EndOfTrack().Bytes();
  PlaySong(song, 1);
  platform.timers.Run(12);
  Calls expected{"0: open -1", "2: 90 3C 64", "6: 80 3C 00"};
  for (const std::string& c : ClosingCalls()) expected.push_back("6: " + c);
  for (const char* c : {"6: open -1", "8: 90 3C 64", "12: 80 3C 00"}) expected.push_back(c);
  for (const std::string& c : ClosingCalls()) expected.push_back("12: " + c);
  expected.push_back("12: open -1");
  EXPECT_EQ(Timed(), expected);
  EXPECT_EQ(Player().playing.load(), 1);
  EXPECT_EQ(platform.timers.Calls(), Calls{"start 2 periodic -> 1"}) << "the timer goes on through the restarts";
  Player().Stop();
  EXPECT_EQ(platform.timers.LiveEvents(), 0u);
}

TEST_F(MidiPlayerTest, StopEndsASongAndNothingFollows) {
  const auto song = MidiFileWriter(500).Track().Event(0, {0x90, 0x3C, 0x64}).Event(100, {0x80, 0x3C, 0x00}).EndOfTrack().Bytes();
  PlaySong(song, 1);
  platform.timers.Run(10);
  const size_t before = platform.midi.Calls().size();
  Player().Stop();
  EXPECT_EQ(Texts(before), ClosingCalls());
  EXPECT_EQ(Player().playing.load(), 0);
  platform.timers.Run(300);
  EXPECT_EQ(Texts(before), ClosingCalls()) << "no tick after the stop";
  Player().Stop();
  EXPECT_EQ(Texts(before), ClosingCalls()) << "a second stop does nothing";
}

TEST_F(MidiPlayerTest, OnTheTimerThreadAStopWaitsForTheRunningTick) {
  // The real timer thread on the virtual clock: a short looping song closes and reopens its
  // device from its own ticks while the test stops it from outside, at whatever point the
  // ticks have reached. The stop must end with the device closed and no tick after.
  plat::CTimerThread thread(&platform.clock);
  plat::Services services = plat::Sys();
  services.timers = &thread;
  plat::Install(services);
  const auto song = MidiFileWriter(500).Track().Event(0, {0x90, 0x3C, 0x64}).Event(3, {0x80, 0x3C, 0x00}).EndOfTrack().Bytes();
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    PlaySong(song, 1);
    // The clock moves on while the test waits for the song to get somewhere different in
    // each round (a few of its loops at most).
    const size_t wanted = 10 + 7 * static_cast<size_t>(round);
    for (long spins = 0; platform.midi.Calls().size() < wanted; ++spins) {
      ASSERT_LT(spins, 10000000L) << "the timer thread does not tick";
      platform.clock.Advance(1);
      thread.Poke();
      std::this_thread::yield();
    }
    Player().Stop();
    EXPECT_EQ(Player().playing.load(), 0);
    EXPECT_EQ(Player().TimerId(), 0u);
    EXPECT_FALSE(platform.midi.IsOpen());
    const Calls after = Texts();
    ASSERT_GE(after.size(), ClosingCalls().size());
    EXPECT_EQ(Calls(after.end() - static_cast<ptrdiff_t>(ClosingCalls().size()), after.end()), ClosingCalls());
    // A one-shot event after more time has passed: by its call, a tick the stop missed would
    // have sent something.
    std::atomic<bool> barrier{false};
    ASSERT_NE(thread.StartEvent(1, false, [&](uint32_t) { barrier = true; }), 0u);
    platform.clock.Advance(50);
    thread.Poke();
    for (long spins = 0; !barrier.load(); ++spins) {
      ASSERT_LT(spins, 100000000L) << "the timer thread does not run";
      std::this_thread::yield();
    }
    EXPECT_EQ(Texts(), after) << "nothing after the stop";
  }
  player.reset();
  platform.Install();
}

TEST_F(MidiPlayerTest, FadesMoveTheChannelVolumesEveryFiftySteps) {
  // 90 steps: the offset moves by exactly 1 a step. Channel 1 has volume 100, the others 0.
  const auto song = MidiFileWriter(500)
                        .Track()
                        .Event(0, {0xB1, 0x07, 0x64})
                        .Event(1000, {0x80, 0x3C, 0x00})
                        .EndOfTrack()
                        .Bytes();
  auto volumes = [](int channel1) {
    Calls c;
    char b[16];
    for (int ch = 0; ch < 16; ++ch) {
      std::snprintf(b, sizeof b, "B%X 07 %02X", ch, ch == 1 ? channel1 : 0);
      c.push_back(b);
    }
    return c;
  };

  // Fading out: after its 50th step the offset is -50; at step 90 every channel goes to 0 and
  // the song ends.
  PlaySong(song);
  platform.timers.Run(2);  // the first tick sends the volume
  Player().fadingOut = 1;
  Player().fadeSteps = 90;
  Player().fadeStep = 0;
  size_t at = platform.midi.Calls().size();
  platform.timers.Run(2 * 50);
  EXPECT_EQ(Texts(at), volumes(50));
  at = platform.midi.Calls().size();
  platform.timers.Run(2 * 41);
  Calls end = volumes(0);
  for (const std::string& c : ClosingCalls()) end.push_back(c);
  EXPECT_EQ(Texts(at), end);
  EXPECT_EQ(Player().playing.load(), 0);
  EXPECT_EQ(Player().fadingOut, 0);
  EXPECT_EQ(Player().fadeOffset, 0.0f);

  // Fading in from -90: -40 after 50 steps; at its end the offset is 0, the volumes are sent
  // once more and the song plays on.
  ASSERT_TRUE(Player().Play(1));
  platform.timers.Run(2);
  Player().fadingIn = 1;
  Player().fadeSteps = 90;
  Player().fadeStep = 0;
  Player().fadeOffset = -90.0f;
  at = platform.midi.Calls().size();
  platform.timers.Run(2 * 50);
  EXPECT_EQ(Texts(at), volumes(60));
  at = platform.midi.Calls().size();
  platform.timers.Run(2 * 41);
  EXPECT_EQ(Texts(at), volumes(100));
  EXPECT_EQ(Player().fadingIn, 0);
  EXPECT_EQ(Player().playing.load(), 1);
}

TEST_F(MidiPlayerTest, AVolumeControllerDuringAFadeSendsTheFadedVolume) {
  const auto song = MidiFileWriter(500).Track().Event(10, {0xB2, 0x07, 0x50}).Event(1000, {0x80, 0x3C, 0x00}).EndOfTrack().Bytes();
  PlaySong(song);
  Player().fadingOut = 1;
  Player().fadeSteps = 90;  // -1 a step: -6 when tick 10 comes (its 6th step)
  platform.timers.Run(12);
  EXPECT_EQ(Texts(), (Calls{"open -1", "B2 07 4A"}));
  EXPECT_EQ(Player().channels[2].volume, 0x50);
  EXPECT_EQ(Player().channels[2].effectiveVolume, 0x4A);
}

TEST_F(MidiPlayerTest, ChannelStateFollowsTheEvents) {
  const auto song = MidiFileWriter(500)
                        .Track()
                        .Event(0, {0x93, 0x3C, 0x64})
                        .Event(0, {0x93, 0x3E, 0x64})
                        .Event(0, {0x93, 0x3E, 0x00})  // a note on of velocity 0 is a note off
                        .Event(0, {0xB3, 0x00, 0x02})
                        .Event(0, {0xB3, 0x0A, 0x30})
                        .Event(0, {0xB3, 0x5B, 0x28})
                        .Event(0, {0xB3, 0x5D, 0x18})
                        .Event(0, {0xC3, 0x13})
                        .Event(0, {0xA3, 0x3C, 0x11})
                        .Event(0, {0xD3, 0x22})
                        .Event(0, {0xE3, 0x00, 0x40})
                        .Event(1000, {0x83, 0x3C, 0x00})
                        .EndOfTrack()
                        .Bytes();
  PlaySong(song);
  platform.timers.Run(2);
  const MidiChannelState& ch = Player().channels[3];
  EXPECT_EQ(ch.noteOn[0x3C / 8], 1 << (0x3C % 8)) << "key 3C on, 3E off again";
  EXPECT_EQ(ch.bank, 2);
  EXPECT_EQ(ch.pan, 0x30);
  EXPECT_EQ(ch.reverb, 0x28);
  EXPECT_EQ(ch.chorus, 0x18);
  EXPECT_EQ(ch.program, 0x13);
  EXPECT_EQ(Texts(), (Calls{"open -1", "93 3C 64", "93 3E 64", "93 3E 00", "B3 00 02", "B3 0A 30", "B3 5B 28",
                            "B3 5D 18", "C3 13", "A3 3C 11", "D3 22", "E3 00 40"}));
  platform.timers.Run(1000);
  EXPECT_EQ(ch.noteOn[0x3C / 8], 0) << "note off";
}

TEST_F(MidiPlayerTest, SystemExclusiveGoesOutLongAndOtherMetaEventsAreSkipped) {
  const auto song = MidiFileWriter(500)
                        .Track()
                        .Meta(0, 0x03, {'S', 'o', 'n', 'g'})
                        .SysEx(0, {0x7E, 0x7F, 0x09, 0x01, 0xF7})
                        .Event(0, {0xF7, 0x02, 0x12, 0x34})  // an escape: its bytes are passed over
                        .Event(2, {0x90, 0x3C, 0x64})
                        .EndOfTrack()
                        .Bytes();
  PlaySong(song);
  platform.timers.Run(10);
  Calls expected{"0: open -1", "2: long F0 7E 7F 09 01 F7", "4: 90 3C 64"};
  for (const std::string& c : ClosingCalls()) expected.push_back("4: " + c);
  EXPECT_EQ(Timed(), expected);
}

TEST_F(MidiPlayerTest, ATempoOfZeroKeepsTheTempoInsteadOfRunningAway) {
  // Without the mend every tick after the change would be due at once (or divide by zero).
  const auto song = MidiFileWriter(500)
                        .Track()
                        .Tempo(10, 0)
                        .Event(10, {0x90, 0x3C, 0x64})
                        .Event(10, {0x80, 0x3C, 0x00})
                        .EndOfTrack()
                        .Bytes();
  PlaySong(song);
  platform.timers.Run(100);
  Calls expected{"0: open -1", "22: 90 3C 64", "32: 80 3C 00"};
  for (const std::string& c : ClosingCalls()) expected.push_back("32: " + c);
  EXPECT_EQ(Timed(), expected);
  EXPECT_EQ(Player().songs[1].tempo, CMidiPlayer::kDefaultTempo);
}

TEST_F(MidiPlayerTest, PlayRefusesSlotsWithoutASong) {
  const auto song = MidiFileWriter().Track().Event(0, {0x90, 0x3C, 0x64}).EndOfTrack().Bytes();
  ASSERT_TRUE(Player().LoadSong(0, song.data(), song.size()));
  for (int n : {0, -1, 2, CMidiPlayer::kSongSlots}) EXPECT_FALSE(Player().Play(n)) << "song " << n;
  EXPECT_FALSE(Player().LoadSong(CMidiPlayer::kSongSlots, song.data(), song.size()));
  EXPECT_FALSE(Player().LoadSong(-1, song.data(), song.size()));
  EXPECT_EQ(platform.timers.LiveEvents(), 0u);
}

TEST_F(MidiPlayerTest, FreeingOrReplacingThePlayingSongStopsItFirst) {
  const auto song = MidiFileWriter(500).Track().Event(0, {0x90, 0x3C, 0x64}).Event(500, {0x80, 0x3C, 0x00}).EndOfTrack().Bytes();
  PlaySong(song, 1);
  platform.timers.Run(4);
  ASSERT_TRUE(Player().LoadSong(1, song.data(), song.size()));
  EXPECT_EQ(Player().playing.load(), 0);
  EXPECT_EQ(platform.timers.LiveEvents(), 0u);
  ASSERT_TRUE(Player().Play(1));
  Player().FreeSong(1);
  EXPECT_EQ(Player().playing.load(), 0);
  EXPECT_EQ(Player().songs[1].trackCount, 0);
  platform.timers.Run(10);
  EXPECT_FALSE(Player().Play(1));
}

TEST_F(MidiPlayerTest, LoadingTakesWholeFilesAndRefusesCutOnes) {
  auto good = [] { return MidiFileWriter(96).Track().Event(0, {0x90, 0x3C, 0x64}).EndOfTrack(); };
  const std::vector<uint8_t> base = good().Bytes();
  // A track chunk after an unknown chunk, bytes after the end of a track: still whole.
  std::vector<uint8_t> unknownChunk(base.begin(), base.begin() + 14);
  for (uint8_t b : {uint8_t{'X'}, uint8_t{'F'}, uint8_t{'I'}, uint8_t{'L'}, uint8_t{0}, uint8_t{0}, uint8_t{0}, uint8_t{2}, uint8_t{0xAA}, uint8_t{0xBB}})
    unknownChunk.push_back(b);
  unknownChunk.insert(unknownChunk.end(), base.begin() + 14, base.end());
  std::vector<uint8_t> tail = MidiFileWriter(96).Track().Event(0, {0x90, 0x3C, 0x64}).EndOfTrack().Event(0, {0x81}).Bytes();

  // Track bodies that run past their chunk: each is a good track's first events, cut.
  auto track = [](std::initializer_list<uint8_t> body) {
    return MidiFileWriter(96).Track().Event(0, std::vector<uint8_t>(body)).Bytes();
  };
  std::vector<uint8_t> longChunk = base;
  longChunk[21] += 1;  // the track's length one past the file
  std::vector<uint8_t> longHeader = base;
  longHeader[7] = 0xFF;
  std::vector<uint8_t> smpte = base;
  smpte[12] = 0xE7;  // -25 frames a second
  std::vector<uint8_t> noDivision = base;
  noDivision[12] = noDivision[13] = 0;

  const struct {
    const char* what;
    std::vector<uint8_t> file;
    bool loads;
  } cases[] = {
      {"a whole song", base, true},
      {"an unknown chunk is passed over", unknownChunk, true},
      {"bytes after the end of track are ignored", tail, true},
      {"a track chunk's length past the file", longChunk, false},
      {"a header length past the file", longHeader, false},
      {"the file cut inside the track", std::vector<uint8_t>(base.begin(), base.end() - 1), false},
      {"the file cut before the track's chunk header ends", std::vector<uint8_t>(base.begin(), base.begin() + 20), false},
      {"fewer tracks than the header names", good().Bytes(2), false},
      {"no tracks", MidiFileWriter().Bytes(), false},
      {"a delta time cut by the track's end", track({0x90, 0x3C, 0x64, 0x81}), false},
      {"no end of track", track({0x90, 0x3C, 0x64}), false},
      {"a channel message cut", track({0x90, 0x3C}), false},
      {"a system-exclusive length past the track", track({0xF0, 0x32, 0x01, 0x02, 0xF7}), false},
      {"a system-exclusive length cut", track({0xF0, 0x81}), false},
      {"a meta length past the track", track({0xFF, 0x01, 0x10, 'a'}), false},
      {"a meta event without its type", track({0xFF}), false},
      {"frame-based timing", smpte, false},
      {"a division of 0", noDivision, false},
      {"not a MIDI file", std::vector<uint8_t>(base.size(), 'M'), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Player().LoadSong(2, base.data(), base.size()));
    EXPECT_EQ(Player().LoadSong(2, c.file.data(), c.file.size()), c.loads);
    EXPECT_EQ(Player().songs[2].trackCount, 1) << "a refused file leaves the slot's song as it was";
    EXPECT_EQ(Player().songs[2].tracks.size(), 1u);
    EXPECT_EQ(Player().songs[2].division, 96);
  }
}

TEST_F(MidiPlayerTest, ACallbackGivenToTheTimerGetsItsUserValue) {
  struct Seen {
    int calls = 0;
    uintptr_t user = 0;
  };
  static Seen seen;
  seen = {};
  CMMTimer timer;
  ASSERT_TRUE(timer.Start(5, [](uint32_t, uintptr_t user) {
    ++seen.calls;
    seen.user = user;
  }, 77));
  platform.timers.Run(20);
  EXPECT_EQ(seen.calls, 4);
  EXPECT_EQ(seen.user, 77u);
  timer.Stop();
  EXPECT_EQ(timer.TimerId(), 0u);
  platform.timers.Run(20);
  EXPECT_EQ(seen.calls, 4);
}

}  // namespace
