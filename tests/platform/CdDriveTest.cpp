// The virtual CD drive: its track table from the files of a folder, positions in the three
// time formats, play ranges, the completion notices and the decoded output on the CD line.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/CdDrive.h"
#include "platform/Events.h"
#include "platform/test/TestPlatform.h"
#include "support/TempFolder.h"
#include "tools/lib/sound/SoundFixtures.h"

namespace {
using plat::CdTimeFormat;
using plat::PackMsf;
using plat::PackTmsf;

// Constant samples: the output shows the level it was played at.
tool::sound::Pcm Constant(uint32_t rate, uint16_t channels, size_t frames, int16_t value) {
  // Samples are interleaved, so the vector holds frames times channels values: two stereo frames
  // need four.
  tool::sound::Pcm p;
  p.rate = rate;
  p.channels = channels;
  p.samples.assign(frames * channels, value);
  return p;
}
// Copying the iterator range keeps zero bytes inside an encoded track, where a C string would end
// at the first one.
std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// The drive under test is the one inside `platform`, so `drive` is only a reference and has to be
// declared after it. Each test gets a fresh platform and an empty folder.
class CdDriveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The disc folder is still empty here. Tests write their track files afterwards, so it is Open
    // that has to find them.
    platform.Install();
    drive.SetDiscFolder(folder.Path());
  }
  // The empty service set goes in while `platform` still exists, because members are destroyed
  // only after TearDown.
  void TearDown() override { plat::Install(plat::Services{}); }
  // Every CD notice waiting in the event queue, as its code.
  std::vector<intptr_t> Notices(uint32_t device) {
    // Draining the queue means a later call sees only newer notices, in the order they were
    // posted. An event of another type or for another device fails the test.
    std::vector<intptr_t> codes;
    plat::Event e;
    while (platform.events.Poll(e)) {
      EXPECT_EQ(e.type, plat::EventType::CdNotify);
      EXPECT_EQ(e.lparam, static_cast<intptr_t>(device));
      codes.push_back(e.wparam);
    }
    return codes;
  }
  // The left samples of `ms` milliseconds of output at 22050 Hz.
  std::vector<int16_t> Run(uint32_t ms) {
    // Output piles up over the whole test, so the old size marks where this call's samples begin.
    const size_t at = platform.sound.output.size();
    platform.sound.RunMs(ms, 10);
    std::vector<int16_t> left;
    // The output is interleaved stereo and a step of two picks the left side: 500 ms give 22050 /
    // 2 = 11025 values.
    for (size_t i = at; i < platform.sound.output.size(); i += 2) left.push_back(platform.sound.output[i]);
    return left;
  }

  plat::test::TestPlatform platform;
  plat::test::TestCdDrive& drive = platform.cd;
  TempFolder folder;
};

TEST_F(CdDriveTest, TracksComeFromTrackFilesOfAnyCaseInTheFolderOrItsCdFolder) {
  EXPECT_EQ(drive.Open("CD1:", ""), 0u) << "no track files: no drive";
  // Track 1 is the data track of a game CD: it has no file here. Track 2 in the folder, 3 in
  // "cd/", 4 twice (the folder's file wins), and files that are no tracks.
  folder.Write("Track02.OGG", Bytes(tool::sound::WriteOggVorbis(tool::sound::MakeTone(22050, 2, 22050 * 3, 440, 8000))));
  // This track lasts 61.5 seconds. At 75 CD frames a second the half second is 37.5 frames, cut to
  // 37, which gives the 1:01:37 in the table.
  folder.Write("cd/track03.flac", Bytes(tool::sound::WriteFlac(Constant(44100, 2, 44100 * 61 + 44100 / 2, 1000))));
  folder.Write("TRACK04.wav", Bytes(tool::sound::WritePcmWave(Constant(8000, 1, 8000 * 2, 1000), 16)));
  // Nine seconds against two: the length reported for track 4 shows which of the two files was
  // taken.
  folder.Write("CD/TRACK04.wav", Bytes(tool::sound::WritePcmWave(Constant(8000, 1, 8000 * 9, 1000), 16)));
  // A single digit does not make a track name, so track 5 stays without audio although the file is
  // a good wave file.
  folder.Write("TRACK5.wav", Bytes(tool::sound::WritePcmWave(Constant(8000, 1, 800, 1000), 16)));
  folder.Write("TRACK06.mp3", "not a track");
  folder.Write("TRACK07.wav", "not a wave file");
  // The same call that gave 0 above now succeeds, so the folder is read at each opening and not
  // once at the start.
  const uint32_t id = drive.Open("CD2:", "");
  ASSERT_NE(id, 0u);
  EXPECT_TRUE(drive.MediaPresent(id));
  const struct {
    int track;
    bool audio;
    uint32_t m, s, f;
  } cases[] = {{1, false, 0, 0, 0}, {2, true, 0, 3, 0},  {3, true, 1, 1, 37}, {4, true, 0, 2, 0},
               {5, false, 0, 0, 0}, {6, false, 0, 0, 0}, {7, false, 0, 0, 0}, {0, false, 0, 0, 0},
               {100, false, 0, 0, 0}};
  // Tracks 0 and 100 lie outside the numbers a disc can have, and tracks 5 to 7 have no usable
  // file. All must answer false like the data track.
  for (const auto& c : cases) {
    // No expected length contains a 9, so a value the drive failed to write would show up.
    uint32_t m = 9, s = 9, f = 9;
    EXPECT_EQ(drive.TrackLength(id, c.track, &m, &s, &f), c.audio) << "track " << c.track;
    if (c.audio) {
      EXPECT_EQ(std::vector<uint32_t>({m, s, f}), std::vector<uint32_t>({c.m, c.s, c.f})) << "track " << c.track;
    }
  }
  int track = 0;
  ASSERT_TRUE(drive.CurrentTrack(id, &track));
  EXPECT_EQ(track, 2) << "the disc stands on its first audio track";
  // Opening again replaces the opening before.
  const uint32_t again = drive.Open("CD3:", "D:");
  // The new opening gets a new id. The old one then behaves like a closed device, so callers must
  // not keep it.
  EXPECT_NE(again, id);
  EXPECT_FALSE(drive.MediaPresent(id));
  EXPECT_TRUE(drive.Close(again));
  EXPECT_FALSE(drive.Close(again));
}

TEST_F(CdDriveTest, PositionsInEveryTimeFormat) {
  // The first track is 90 seconds long so that a position within track 3 differs from the position
  // on the disc.
  folder.Write("TRACK02.wav", Bytes(tool::sound::WritePcmWave(Constant(8000, 1, 8000 * 90, 0), 16)));
  folder.Write("TRACK03.wav", Bytes(tool::sound::WritePcmWave(Constant(8000, 1, 8000 * 10, 0), 16)));
  const uint32_t id = drive.Open("CD1:", "");
  ASSERT_NE(id, 0u);
  // The format comes first because Play reads its numbers in the format set at that moment.
  ASSERT_TRUE(drive.SetTimeFormat(id, CdTimeFormat::Tmsf));
  const uint32_t from = PackTmsf(3, 0, 4, 30);  // 4.4 s into track 3
  ASSERT_TRUE(drive.Play(id, &from, nullptr, false));
  // No output was pulled since Play, so the disc still stands at the start position, and Stop must
  // leave it there.
  drive.Stop(id);
  // Track 3 starts 90 s into the disc: milliseconds and MSF count from there.
  const struct {
    CdTimeFormat format;
    uint32_t position;
  } cases[] = {{CdTimeFormat::Tmsf, PackTmsf(3, 0, 4, 30)},
               {CdTimeFormat::Msf, PackMsf(1, 34, 30)},
               {CdTimeFormat::Milliseconds, 94400}};
  // Only the format changes between the rounds. 30 frames are 30 / 75 = 0.4 s, so 90 + 4.4 s reads
  // as 1:34:30 on the disc or as 94400 ms.
  for (const auto& c : cases) {
    ASSERT_TRUE(drive.SetTimeFormat(id, c.format));
    uint32_t p = 0;
    ASSERT_TRUE(drive.Position(id, &p));
    EXPECT_EQ(p, c.position) << "format " << int(c.format);
  }
  // A play given in another format starts at the same place.
  ASSERT_TRUE(drive.SetTimeFormat(id, CdTimeFormat::Milliseconds));
  // The way back: 94400 - 90000 leaves 4400 ms in track 3, which is 4 seconds and exactly 30
  // frames, so nothing is lost in rounding.
  const uint32_t ms = 94400;
  ASSERT_TRUE(drive.Play(id, &ms, nullptr, false));
  ASSERT_TRUE(drive.SetTimeFormat(id, CdTimeFormat::Tmsf));
  uint32_t p = 0;
  ASSERT_TRUE(drive.Position(id, &p));
  EXPECT_EQ(p, PackTmsf(3, 0, 4, 30));
  int track = 0;
  ASSERT_TRUE(drive.CurrentTrack(id, &track));
  EXPECT_EQ(track, 3);
}

TEST_F(CdDriveTest, PlayRangesStayInsideTheirTrack) {
  folder.Write("TRACK02.wav", Bytes(tool::sound::WritePcmWave(Constant(8000, 1, 8000 * 2, 0), 16)));
  folder.Write("TRACK03.wav", Bytes(tool::sound::WritePcmWave(Constant(8000, 1, 8000 * 2, 0), 16)));
  const uint32_t id = drive.Open("CD1:", "");
  ASSERT_TRUE(drive.SetTimeFormat(id, CdTimeFormat::Tmsf));
  // Both tracks last two seconds. The end is clipped to the track of the start, while a start must
  // lie before its track's end: 0:02:00 is already refused.
  const struct {
    const char* what;
    uint32_t from, to;
    bool ok;
  } cases[] = {
      {"whole track", PackTmsf(2, 0, 0, 0), PackTmsf(2, 0, 2, 0), true},
      {"an end past the track's end plays to its end", PackTmsf(2, 0, 1, 0), PackTmsf(2, 5, 0, 0), true},
      {"an end in a later track stops at this one's end", PackTmsf(2, 0, 1, 0), PackTmsf(3, 0, 1, 0), true},
      {"an end before the start", PackTmsf(2, 0, 1, 0), PackTmsf(2, 0, 0, 10), false},
      {"an end in an earlier track", PackTmsf(3, 0, 0, 0), PackTmsf(2, 0, 1, 0), false},
      {"a start at the track's end", PackTmsf(2, 0, 2, 0), PackTmsf(2, 0, 2, 0), false},
      {"a start past the end", PackTmsf(2, 3, 0, 0), PackTmsf(2, 4, 0, 0), false},
      {"the data track", PackTmsf(1, 0, 0, 0), PackTmsf(1, 0, 1, 0), false},
      {"no such track", PackTmsf(9, 0, 0, 0), PackTmsf(9, 0, 1, 0), false},
  };
  // No Stop is needed between the rows: a new Play may follow one that is still running.
  for (const auto& c : cases) EXPECT_EQ(drive.Play(id, &c.from, &c.to, false), c.ok) << c.what;
  EXPECT_FALSE(drive.Play(id + 1, nullptr, nullptr, false)) << "a device that is not open";
}

TEST_F(CdDriveTest, ThePlayIsHeardOnTheCdLineAndNoticesTellHowItEnded) {
  // The track has half the output rate, so the drive must resample it. A constant level comes
  // through that unchanged, which makes the volume easy to check.
  folder.Write("TRACK02.wav", Bytes(tool::sound::WritePcmWave(Constant(11025, 2, 11025 * 2, 12000), 16)));
  const uint32_t id = drive.Open("CD1:", "");
  ASSERT_TRUE(drive.SetTimeFormat(id, CdTimeFormat::Tmsf));
  ASSERT_TRUE(platform.sound.OpenMixer());
  // The CD line at half its range halves what the drive plays.
  ASSERT_TRUE(platform.sound.SetControlValue(3, 32768));
  const uint32_t from = PackTmsf(2, 0, 0, 0), to = PackTmsf(2, 0, 1, 0);
  ASSERT_TRUE(drive.Play(id, &from, &to, true));
  EXPECT_TRUE(drive.IsPlaying());
  std::vector<int16_t> out = Run(500);
  // 12000 * 32768 / 65535 is about 6000.1, and the tolerance of one covers rounding to whole
  // samples.
  EXPECT_NEAR(out[100], 12000.0 * 32768 / 65535, 1.0);
  EXPECT_NEAR(out.back(), 12000.0 * 32768 / 65535, 1.0);
  // Half of the one-second range has been played, so no notice may be there yet.
  EXPECT_TRUE(Notices(id).empty());
  out = Run(600);
  // One second of the track, then silence and the notice of success.
  const size_t end = 22050 - 500 * 22050 / 1000;
  // `end` is 11025: this run starts 500 ms into the play, so the other half second of sound fills
  // its first 11025 samples. Looking five samples to either side avoids depending on the exact
  // edge.
  EXPECT_NE(out[end - 5], 0);
  EXPECT_EQ(out[end + 5], 0);
  EXPECT_FALSE(drive.IsPlaying());
  EXPECT_EQ(Notices(id), std::vector<intptr_t>{plat::cd_notify::kSuccessful});
  uint32_t p = 0;
  ASSERT_TRUE(drive.Position(id, &p));
  EXPECT_EQ(p, to) << "the disc stands at the end of the range";
  // A new play supersedes one that asked for a notice; stop, pause and close abort it.
  ASSERT_TRUE(drive.Play(id, &from, &to, true));
  ASSERT_TRUE(drive.Play(id, &from, &to, true));
  ASSERT_TRUE(drive.Pause(id));
  // Without a start the play goes on from where Pause left the disc, and it can ask for a notice
  // of its own.
  ASSERT_TRUE(drive.Play(id, nullptr, &to, true));
  ASSERT_TRUE(drive.Stop(id));
  // This play asks for no notice, so closing the device under it adds none to the list below.
  ASSERT_TRUE(drive.Play(id, &from, &to, false));
  ASSERT_TRUE(drive.Close(id));
  // In order: the second play supersedes the first, Pause aborts the second, and Stop aborts the
  // resumed one.
  EXPECT_EQ(Notices(id), (std::vector<intptr_t>{plat::cd_notify::kSuperseded, plat::cd_notify::kAborted,
                                                plat::cd_notify::kAborted}));
  platform.sound.CloseMixer();
}

TEST_F(CdDriveTest, PauseKeepsThePositionAndPlayGoesOnFromThere) {
  folder.Write("TRACK02.wav", Bytes(tool::sound::WritePcmWave(tool::sound::MakeTone(22050, 1, 22050 * 3, 500, 8000), 16)));
  const uint32_t id = drive.Open("CD1:", "");
  ASSERT_TRUE(drive.SetTimeFormat(id, CdTimeFormat::Milliseconds));
  const uint32_t from = 0;
  ASSERT_TRUE(drive.Play(id, &from, nullptr, false));
  Run(400);
  ASSERT_TRUE(drive.Pause(id));
  uint32_t paused = 0;
  ASSERT_TRUE(drive.Position(id, &paused));
  // Anything from 389 to 411 ms passes, since the position need not advance sample by sample.
  EXPECT_NEAR(paused, 400.0, 11.0);
  std::vector<int16_t> out = Run(200);
  // ASSERT ends the test at the first sound, instead of reporting thousands of samples one by one.
  for (int16_t v : out) ASSERT_EQ(v, 0) << "silent while paused";
  ASSERT_TRUE(drive.Play(id, nullptr, nullptr, false));
  out = Run(200);
  uint32_t now = 0;
  ASSERT_TRUE(drive.Position(id, &now));
  // About 600 ms is expected. A play that began again would read about 200, and a clock that ran
  // on during the pause about 800.
  EXPECT_NEAR(now, paused + 200.0, 11.0);
  int peak = 0;
  for (int16_t v : out) peak = std::max(peak, std::abs(static_cast<int>(v)));
  // At 500 Hz a cycle spans about 44 output samples, so some of them come close to the tone's peak
  // of 8000.
  EXPECT_GT(peak, 7000);
}

}  // namespace
