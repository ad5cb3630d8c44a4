// The music streamer on the test device, reading from a real music archive: whole tails of
// music that does not loop wherever it ends, loops that wrap and keep their position, fades and
// cross-fades along the curve, mute, stop and refused openings.
#include <map>

#include "AudioFixture.h"
#include "app/MainWnd.h"
#include "audio/SoundTables.h"
#include "resource/ArchiveSet.h"
#include "support/TempFolder.h"
#include "tools/lib/ArchivePacker.h"

namespace {
namespace snd = tool::sound;

// The music is made at the rate the device mixes at, so music frames and output frames can be
// compared one to one.
constexpr uint32_t kRate = 22050;

// Stereo music whose every frame differs: left rises in steps of 7, right is its negative.
snd::Pcm Music(size_t frames, int16_t offset = 0) {
  snd::Pcm p;
  p.rate = kRate;
  p.channels = 2;
  p.samples.resize(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    // 7 and 20000 share no factor, so a value comes back only after 20000 frames, and a skipped or
    // repeated piece shows at once. The left side runs from -10000 to 9999 when `offset` is 0:
    // frame 2857 gives 9999 and frame 2858 wraps to -9994.
    const auto v = static_cast<int16_t>(static_cast<int>((i * 7) % 20000) - 10000 + offset);
    p.samples[2 * i] = v;
    p.samples[2 * i + 1] = static_cast<int16_t>(-v);
  }
  return p;
}

// A flat signal makes the output a direct reading of the volume: what is heard is `v` times the
// gain.
snd::Pcm StereoConstant(size_t frames, int16_t v) {
  snd::Pcm p;
  p.rate = kRate;
  p.channels = 2;
  p.samples.assign(frames * 2, v);
  return p;
}

// A test collects members with Add(), packs them with OpenArchive() and opens them by name on the
// player. It then lets the device run for a stretch of time and compares the recorded output frame
// by frame with the source.
class StreamPlayerTest : public AudioFixture {
 protected:
  // The music comes through the window's own audio host, whose lookup finds a .WAV name's
  // .OGG member; no window is created and none is the program's.
  void SetUp() override {
    AudioFixture::SetUp();
    // The window comes before StartSound() because the host is borrowed from it; the player is in
    // turn borrowed from the manager and is there only after the start.
    wnd = std::make_unique<CMainWnd>();
    host = wnd->AudioHost();
    StartSound();
    player = manager->streamPlayer.get();
  }
  // The order matters: the player is stopped while its archive still exists, and the window goes
  // last because `host` points into it.
  void TearDown() override {
    if (player) player->Stop(0);
    AudioFixture::TearDown();
    wnd.reset();
  }
  // Only collects; a member reaches the archive when OpenArchive() is called next, and it stays in
  // the list for later calls until `entries` is cleared.
  void Add(const std::string& name, std::vector<uint8_t> bytes) { entries.push_back({name, std::move(bytes)}); }
  // Writes the music archive and gives the window its set.
  void OpenArchive() {
    tool::WriteFile(folder.Path() + "WMSC", tool::PackArchive(entries, tool::ArchiveKind::Vh2));
    // A new set replaces any earlier one, so a test that calls this in a loop reads the file just
    // written.
    wnd->oggMusicArchive = std::make_unique<CArchiveSet>();
    wnd->oggMusicArchive->Open(folder.Path(), "WMSC", "ogg");
    ASSERT_GT(wnd->oggMusicArchive->volumeCount, 0);
  }
  // Stereo output frames [from, from + count) as left samples.
  int16_t Left(size_t frame) const { return platform.sound.output[2 * frame]; }
  int16_t Right(size_t frame) const { return platform.sound.output[2 * frame + 1]; }
  // Also the index of the next frame to be mixed: taken before a run, it marks where that run
  // begins in the output.
  size_t Frames() const { return platform.sound.output.size() / 2; }
  // The frame mixed last in the step that ended `ms` milliseconds after `startMs`.
  static size_t FrameAt(uint32_t ms) { return static_cast<size_t>(ms) * kRate / 1000 - 1; }
  // Adding 10000 turns millibels into a scale from 0 to 10000, on which the curve value and the
  // target are multiplied. A curve value of 0 gives `volume` itself and one of -10000 gives
  // silence. The index runs over 0 to 499: 40 ms of 1000 reads entry 19. The first test also keeps
  // a duration of 0 away from the division.
  static int32_t FadeInVolume(uint32_t elapsed, uint32_t duration, int32_t volume) {
    if (elapsed >= duration) return volume;
    return static_cast<int32_t>((static_cast<int64_t>(kStreamFadeCurve[499ull * elapsed / duration]) + 10000) *
                                    (volume + 10000) / 10000 -
                                10000);
  }
  // Reads the same curve backwards. `base` is already on the scale from 0 to 10000, so 10000
  // yields the curve value unchanged; 200 ms of 400 reads entry 249. `elapsed` must not exceed
  // `duration`, because the subtraction is unsigned, and `duration` must not be 0.
  static int32_t FadeOutVolume(uint32_t elapsed, uint32_t duration, int32_t base) {
    return static_cast<int32_t>(
        (static_cast<int64_t>(kStreamFadeCurve[499ull * (duration - elapsed) / duration]) + 10000) * base / 10000 -
        10000);
  }

  TempFolder folder;
  std::vector<tool::PackEntry> entries;
  std::unique_ptr<CMainWnd> wnd;
  CStreamPlayer* player = nullptr;
};

TEST_F(StreamPlayerTest, MusicThatDoesNotLoopEndsWithItsWholeTailInEveryQuarter) {
  // 8-second buffer, 2-second quarters: ends in quarter 0 during the first fill, in 1, 2, 3,
  // then in quarters 0 and 1 of the second pass; as PCM WAVE and as Ogg Vorbis, and an Ogg
  // cut inside its last page.
  const double seconds[] = {1.0, 3.1, 5.3, 7.2, 9.1, 10.7};
  enum Kind { Pcm, Ogg, CutOgg };
  for (Kind kind : {Pcm, Ogg, CutOgg}) {
    for (double s : seconds) {
      // The cut file is tried at one length only, the one that ends in the second pass over the
      // buffer.
      if (kind == CutOgg && s != 9.1) continue;
      SCOPED_TRACE(testing::Message() << s << " s, kind " << kind);
      const snd::Pcm music = Music(static_cast<size_t>(s * kRate));
      std::vector<uint8_t> member;
      snd::Pcm expected = music;
      if (kind == Pcm) {
        member = snd::WritePcmWave(music, 16);
      } else {
        member = snd::WriteOggVorbis(snd::MakeTone(kRate, 2, music.Frames(), 310.0, 9000.0));
        if (kind == CutOgg) member.resize(member.size() - 100);
        // Vorbis is lossy, so the reference is the decoded member and not the tone. Decoding comes
        // after the cut, so that a shortened file is compared with what can still be read from it.
        ASSERT_TRUE(snd::DecodeOggVorbis(member, &expected));
      }
      // Each case packs END.OGG alone; otherwise the members of earlier cases would remain under
      // the same name.
      entries.clear();
      Add("END.OGG", member);
      OpenArchive();
      const size_t first = Frames();
      ASSERT_TRUE(player->Open("", "END.OGG"));
      player->Start(0, false);
      // The 9 seconds beyond the music are more than the whole 8-second buffer, so the player has
      // time to run out and stop whichever quarter the music ends in.
      device().RunMs(static_cast<uint32_t>(s * 1000) + 9000, 10);
      EXPECT_FALSE(player->IsPlaying()) << "the buffer ran to its end and stopped";
      ASSERT_GE(Frames() - first, expected.Frames() + 100);
      size_t wrong = 0, firstWrong = 0;
      for (size_t f = 0; f < expected.Frames(); ++f) {
        // Mismatches are counted instead of reported one by one: the longest case compares over
        // 235000 frames, and the first wrong one is enough to find the place.
        if (Left(first + f) != expected.samples[2 * f] || Right(first + f) != expected.samples[2 * f + 1]) {
          if (wrong++ == 0) firstWrong = f;
        }
      }
      EXPECT_EQ(wrong, 0u) << "first wrong frame " << firstWrong << " of " << expected.Frames();
      // After the last frame there must be pure silence; old buffer content played again would
      // show up here.
      for (size_t f = expected.Frames(); f < Frames() - first; ++f) ASSERT_EQ(Left(first + f), 0) << "frame " << f;
      player->Stop(0);
    }
  }
}

TEST_F(StreamPlayerTest, LoopingMusicWrapsAndKeepsItsPosition) {
  // The 123 extra frames make 66273, which is no multiple of a 44100-frame quarter, so the seams
  // of the loop fall inside quarters and not on their edges.
  const snd::Pcm music = Music(3 * kRate + 123);
  Add("LOOP.OGG", snd::WritePcmWave(music, 16));  // a PCM WAVE member is streamed as it stands
  OpenArchive();
  // Goes through the manager this time: channel 33 is the streamed music, and the .WAV name is
  // resolved to the LOOP.OGG member.
  ASSERT_TRUE(manager->LoadWave(nullptr, 0, 33, "LOOP.WAV"));
  manager->PlayChannel(33, true, false);
  EXPECT_EQ(manager->GetChannelPositionMs(33), 1u) << "right after the start";
  const size_t first = Frames();
  device().RunMs(19000, 10);
  EXPECT_TRUE(manager->IsChannelPlaying(33));
  // 19 seconds are 418950 frames, a little over six passes of the music, so six seams are compared
  // sample by sample.
  for (size_t f = 0; f < 19u * kRate; ++f)
    ASSERT_EQ(Left(first + f), music.samples[2 * (f % music.Frames())]) << "frame " << f;
  // The buffer wrapped twice (16 s) and the cursor stands 3 s in, give or take the 50 ms step.
  EXPECT_NEAR(static_cast<double>(manager->GetChannelPositionMs(33)), 19000.0, 60.0);
}

TEST_F(StreamPlayerTest, OggMusicStreamsAsItsReferenceDecodeAndLoopsFromItsFirstSample) {
  const snd::Pcm tone = snd::MakeTone(kRate, 2, 5 * kRate, 330.0, 9000.0);
  const auto ogg = snd::WriteOggVorbis(tone);
  snd::Pcm reference;
  ASSERT_TRUE(snd::DecodeOggVorbis(ogg, &reference));
  Add("OGG.OGG", ogg);
  OpenArchive();
  // The lookup ignores case as well: `ogg.wav` finds OGG.OGG.
  ASSERT_TRUE(player->Open("", "ogg.wav")) << ".WAV names find the .OGG member";
  player->Start(0, true);
  const size_t first = Frames();
  device().RunMs(12000, 10);
  const size_t n = reference.Frames();
  // 12 seconds of a 5-second piece cross the seam twice; a gap or a dropped sample at either would
  // shift all the frames after it.
  for (size_t f = 0; f < 12u * kRate; ++f) {
    ASSERT_EQ(Left(first + f), reference.samples[2 * (f % n)]) << "frame " << f;
    ASSERT_EQ(Right(first + f), reference.samples[2 * (f % n) + 1]) << "frame " << f;
  }
}

TEST_F(StreamPlayerTest, AnIntroPlaysOnceBeforeTheLoop) {
  const snd::Pcm intro = StereoConstant(kRate / 2, 1111);
  const snd::Pcm loop = StereoConstant(kRate, 2222);
  Add("INTRO", snd::WritePcmWave(intro, 16));
  Add("LOOP", snd::WritePcmWave(loop, 16));
  OpenArchive();
  ASSERT_TRUE(player->Open("INTRO", "LOOP"));
  player->Start(0, true);
  const size_t first = Frames();
  device().RunMs(3000, 10);
  EXPECT_EQ(Left(first), 1111);
  // The intro is 11025 frames long, so frame 11024 is its last and the loop must begin on the very
  // next one, without a gap.
  EXPECT_EQ(Left(first + kRate / 2 - 1), 1111);
  EXPECT_EQ(Left(first + kRate / 2), 2222);
  // Frame 55125 is 2.5 seconds in: half a second of intro and two full passes of the loop lie
  // before it.
  EXPECT_EQ(Left(first + 5 * kRate / 2), 2222) << "the loop repeats without the intro";
}

TEST_F(StreamPlayerTest, FadeInFollowsTheCurveInFortyMillisecondSteps) {
  Add("A", snd::WritePcmWave(StereoConstant(20 * kRate, 20000), 16));
  OpenArchive();
  // Set before the opening, so the fade has to rise to -430 and not to full volume.
  manager->SetChannelLevel(33, 200);  // -430
  ASSERT_EQ(player->volume.load(), -430);
  ASSERT_TRUE(player->Open("", "A"));
  player->Start(1000, true);
  const size_t first = Frames();
  const int cur = player->currentDeck;
  // The steps at 1000, 1040 and 1080 ms check that the volume reaches the target exactly and then
  // stays there.
  for (uint32_t t = 40; t <= 1080; t += 40) {
    device().RunMs(40, 1);
    EXPECT_EQ(player->decks[cur].volume.load(), FadeInVolume(t, 1000, -430)) << "at " << t << " ms";
    const double expected = 20000 * Gain(FadeInVolume(t, 1000, -430));
    // The last frame of the step is compared, after the new volume has taken effect: at 40 ms that
    // is 40 * 22050 / 1000 - 1 = 881.
    EXPECT_NEAR(Left(first + FrameAt(t)), expected, 1.0) << "at " << t << " ms";
  }
  EXPECT_EQ(player->fadeMode.load(), 0);
}

TEST_F(StreamPlayerTest, CrossFadeRaisesTheNewMusicWhileTheOldOneFallsThenStops) {
  Add("OLD", snd::WritePcmWave(StereoConstant(20 * kRate, 8000), 16));
  Add("NEW", snd::WritePcmWave(StereoConstant(20 * kRate, 12000), 16));
  OpenArchive();
  ASSERT_TRUE(player->Open("", "OLD"));
  player->Start(0, true);
  device().RunMs(500, 10);
  ASSERT_TRUE(player->Open("", "NEW"));
  // Open() has already switched the decks: the new music waits on the current one while the old
  // one plays on as the idle one.
  const int oldDeck = player->idleDeck, newDeck = player->currentDeck;
  ASSERT_NE(oldDeck, newDeck);
  EXPECT_EQ(Left(Frames() - 1), 8000) << "the old music goes on while the new one opens";
  player->Start(2000, true);
  EXPECT_EQ(player->crossFade.load(), 1);
  const size_t first = Frames();
  // Ends at 1960 ms, while both decks are still fading; the run of 80 ms after the loop passes the
  // end at 2000.
  for (uint32_t t = 40; t < 2000; t += 40) {
    device().RunMs(40, 1);
    // The new music aims at 0 millibels and the old one falls from the full base of 10000. Both
    // read entry 249 of the curve at half time.
    const int32_t up = FadeInVolume(t, 2000, 0), down = FadeOutVolume(t, 2000, 10000);
    ASSERT_EQ(player->decks[newDeck].volume.load(), up) << t;
    ASSERT_EQ(player->decks[oldDeck].volume.load(), down) << t;
    // The decks add up in the output, each with its own gain, so the tolerance is wider than for a
    // single deck.
    EXPECT_NEAR(Left(first + FrameAt(t)), 12000 * Gain(up) + 8000 * Gain(down), 1.5) << "at " << t << " ms";
  }
  device().RunMs(80, 1);
  EXPECT_EQ(player->decks[newDeck].volume.load(), 0);
  uint32_t status = 1;
  player->decks[oldDeck].buffer->GetStatus(&status);
  EXPECT_EQ(status, 0u) << "the old deck is stopped at the end";
  EXPECT_EQ(Left(Frames() - 1), 12000);
}

TEST_F(StreamPlayerTest, FadeOutStopsTheMusicAndStopWithoutTimeEndsAFade) {
  Add("A", snd::WritePcmWave(StereoConstant(20 * kRate, 10000), 16));
  OpenArchive();
  ASSERT_TRUE(player->Open("", "A"));
  player->Start(0, true);
  device().RunMs(200, 10);
  player->Stop(400);
  // Stop() with a time only begins the fade, here as mode 2; the music stops once the time is
  // over.
  EXPECT_EQ(player->fadeMode.load(), 2);
  device().RunMs(200, 1);
  EXPECT_EQ(player->decks[player->currentDeck].volume.load(), FadeOutVolume(200, 400, 10000));
  // Together with the first 200 ms this makes 440, past the 400 of the fade, so the deck must have
  // stopped and `active` be cleared.
  device().RunMs(240, 1);
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_EQ(player->active.load(), 0);

  ASSERT_TRUE(player->Open("", "A"));
  player->Start(1000, true);
  device().RunMs(300, 10);
  // Comes 300 ms into a fade of 1000: a stop without a time does not wait for the fade but drops
  // it.
  player->Stop(0);
  EXPECT_EQ(player->fadeMode.load(), 0);
  EXPECT_FALSE(player->IsPlaying());
  const size_t at = Frames();
  device().RunMs(100, 10);
  EXPECT_EQ(Left(at + 10), 0);
}

TEST_F(StreamPlayerTest, MutingDuringAFadeInKeepsTheMusicSilent) {
  Add("A", snd::WritePcmWave(StereoConstant(20 * kRate, 20000), 16));
  OpenArchive();
  // Level 255 is 0 millibels, so the music is heard as exactly 20000 once the mute is lifted.
  manager->SetChannelLevel(33, 255);
  ASSERT_TRUE(player->Open("", "A"));
  player->Start(1000, true);
  device().RunMs(200, 10);
  manager->MuteMusic(true);
  device().RunMs(400, 10);
  // At 600 ms the fade is still under way, and its steps must not raise the volume over the mute.
  EXPECT_EQ(player->decks[player->currentDeck].volume.load(), plat::snd::kVolumeMin);
  EXPECT_EQ(Left(Frames() - 1), 0);
  // Passes the end of the fade at 1000 ms, where the target volume would be set.
  device().RunMs(600, 10);
  EXPECT_EQ(Left(Frames() - 1), 0) << "the end of the fade applies the mute too";
  manager->MuteMusic(false);
  // The output holds only what has been mixed, so its last frame stays silent until the device
  // runs again.
  EXPECT_EQ(Left(Frames() - 1), 0);
  device().RunMs(10, 10);
  EXPECT_EQ(Left(Frames() - 1), 20000);
}

TEST_F(StreamPlayerTest, RefusedOpeningsLeaveTheCurrentMusicPlaying) {
  Add("GOOD", snd::WritePcmWave(StereoConstant(20 * kRate, 5000), 16));
  Add("ADPCM", snd::WriteAdpcmWave(snd::MakeTone(kRate, 1, kRate, 440.0, 5000.0), snd::Adpcm::Ima));
  Add("JUNK", std::vector<uint8_t>(2000, 0x55));
  const auto short_ = snd::WritePcmWave(StereoConstant(100, 1), 16);
  // The first 36 bytes of a plain PCM WAVE file are its RIFF header and format chunk, so the
  // member ends just before the data chunk.
  Add("NODATA", std::vector<uint8_t>(short_.begin(), short_.begin() + 36));
  OpenArchive();
  ASSERT_TRUE(player->Open("", "GOOD"));
  player->Start(0, true);
  device().RunMs(100, 10);
  for (const char* name : {"MISSING", "ADPCM", "JUNK", "NODATA", ""}) {
    EXPECT_FALSE(player->Open("", name)) << name;
    // GOOD could be opened by itself, but a missing intro refuses the whole request, and the music
    // that is playing must not be disturbed by the attempt.
    EXPECT_FALSE(player->Open("MISSING", "GOOD")) << "a named intro must exist";
    device().RunMs(50, 10);
    EXPECT_EQ(Left(Frames() - 1), 5000) << name;
  }
}

TEST_F(StreamPlayerTest, PcmDataLongerThanTheMemberIsCutAtTheMember) {
  auto wave = snd::WritePcmWave(Music(kRate), 16);
  // Bytes 40 to 43 hold the data size, lowest byte first: 0x0FFFFFFF, where the real size is 22050
  // * 4 = 88200.
  wave[40] = wave[41] = wave[42] = 0xFF;
  wave[43] = 0x0F;  // "data" claims 256 MB
  Add("LONG", wave);
  // Read as samples these bytes are 0x7F7F, or 32639, so any reading past the member would be loud
  // where silence is expected.
  Add("NEXT", std::vector<uint8_t>(10000, 0x7F));  // what follows in the archive file
  OpenArchive();
  ASSERT_TRUE(player->Open("", "LONG"));
  player->Start(0, false);
  const size_t first = Frames();
  device().RunMs(1500, 10);
  // The last real frame must still be heard: the cut falls exactly at the end of the member, not
  // before it.
  EXPECT_EQ(Left(first + kRate - 1), Music(kRate).samples[2 * (kRate - 1)]);
  for (size_t f = kRate; f < kRate + 1000; ++f) ASSERT_EQ(Left(first + f), 0) << "frame " << f;
}

}  // namespace
