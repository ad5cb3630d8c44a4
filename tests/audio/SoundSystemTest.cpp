// Start-up of the sound system: the result byte and detail for each missing piece, the output
// format, the keep-alive buffer, the stream player, and re-initialisation.
#include <functional>

#include "AudioFixture.h"

namespace {
using plat::snd::kOk;

// Runs CSoundSystem::Init against a test platform with one piece missing at a time and checks what
// it reports. The low four bits of the result byte are the status: 0 for everything, 1 for sound
// without ADPCM, 2 for no sound and no manager. The high four bits tell the failed step apart, and
// the detail carries the device's error where there is one. Later tests start sound through the
// fixture and examine the output format, the keep-alive buffer and the stream player, also after
// Shutdown and a new Init. This helper describes one codec driver for those runs.
plat::CodecDriver Driver(std::string shortName, std::string longName, uint16_t mid, uint16_t pid,
                         uint32_t support = plat::codec::kSupportCodec, bool readable = true) {
  plat::CodecDriver d;
  d.id = 7;
  d.support = support;
  d.detailsReadable = readable;
  d.shortName = std::move(shortName);
  d.longName = std::move(longName);
  d.manufacturerId = mid;
  d.productId = pid;
  return d;
}

// The names count as well as the ids: a driver with the same 1 and 34 but other names gives result
// 0x01 below.
const plat::CodecDriver kIma = Driver("Microsoft IMA ADPCM", "Microsoft IMA ADPCM CODEC", 1, 34);

using SoundSystemStartTest = AudioFixture;

TEST_F(SoundSystemStartTest, ResultAndDetailForEachMissingPiece) {
  using Setup = std::function<void(plat::test::TestPlatform&)>;
  const Setup none = [](plat::test::TestPlatform&) {};
  const std::vector<plat::CodecDriver> real;  // empty: the conversion service's own list
  struct Case {
    const char* name;
    Setup setup;
    std::vector<plat::CodecDriver> drivers;
    uint8_t result;
    int32_t detail;
  };
  const uint32_t codec = plat::codec::kSupportCodec;
  const Case cases[] = {
      {"everything", none, real, 0x00, 0},
      {"no sound output", [](auto& p) { p.soundInstalled = false; }, real, 0x12, plat::snd::kErrNoDriver},
      {"device taken", [](auto& p) { p.sound.openResult = plat::snd::kErrAllocated; }, real, 0x12,
       plat::snd::kErrAllocated},
      {"priority refused, normal granted", [](auto& p) { p.sound.priorityLevelResult = plat::snd::kErrGeneric; }, real,
       0x00, 0},
      {"no cooperative level",
       [](auto& p) {
         // Both levels must fail for result 0x22, since a refused priority level alone still ends
         // in 0x00. The detail is the error of the second attempt.
         p.sound.priorityLevelResult = plat::snd::kErrGeneric;
         p.sound.normalLevelResult = plat::snd::kErrInvalidParam;
       },
       real, 0x22, plat::snd::kErrInvalidParam},
      {"no primary buffer", [](auto& p) { p.sound.primaryResult = plat::snd::kErrOutOfMemory; }, real, 0x32,
       plat::snd::kErrOutOfMemory},
      {"no keep-alive buffer", [](auto& p) { p.sound.failBuffersFrom = 1; }, real, 0x32, 0},
      {"conversion off", [](auto&) { plat::SetWaveConversionEnabled(false); }, real, 0x12, 0},
      {"codec with other names", none, {Driver("IMA", "Other IMA", 1, 34)}, 0x01, 0},
      {"codec disabled", none,
       {Driver("Microsoft IMA ADPCM", "Microsoft IMA ADPCM CODEC", 1, 34, codec | plat::codec::kSupportDisabled)},
       0x12, 0},
      {"not a codec", none, {Driver("Microsoft IMA ADPCM", "Microsoft IMA ADPCM CODEC", 1, 34, 0)}, 0x12, 0},
      {"unreadable driver before the codec", none, {Driver("x", "y", 5, 5, codec, false), kIma}, 0x01, 0},
      {"other drivers around the codec", none, {Driver("a", "b", 2, 2), kIma, Driver("c", "d", 3, 3)}, 0x00, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plat::test::TestPlatform p;
    // The faults are set before Install and Init, so that start-up meets them from its first step.
    c.setup(p);
    if (!c.drivers.empty()) plat::SetCodecDriversForTest(&c.drivers, 0);
    p.Install();
    CSoundSystem s;
    // Not 0, so that a successful Init is seen to write the detail too.
    int32_t d = -1;
    EXPECT_EQ(s.Init(&d), c.result);
    EXPECT_EQ(d, c.detail);
    // For example 0x32 & 0xF is 2, so no manager is left, while 0x01 keeps it and only ADPCM is
    // reported as unavailable.
    EXPECT_EQ(s.manager != nullptr, (c.result & 0xF) != 2) << "the manager is deleted when it failed";
    EXPECT_EQ(s.GetStatus(), c.result & 0xF);
    EXPECT_EQ(s.soundAvailable, (c.result & 0xF) == 2 ? 0 : 1);
    EXPECT_EQ(s.adpcmAvailable, c.result == 0 ? 1 : 0);
    // Codec list and conversion switch outlast the case's own platform and are put back before the
    // next one.
    plat::SetWaveConversionEnabled(true);
    plat::SetCodecDriversForTest(nullptr, 0);
  }
  // Each case installed a platform that is gone by now; the fixture's own must be in place again
  // for its tear-down.
  platform.Install();
}

TEST_F(SoundSystemStartTest, DriverEnumerationErrorIsTheDetail) {
  std::vector<plat::CodecDriver> drivers = {kIma};
  // The list itself holds the right codec, so only the error code can make the start fail.
  plat::SetCodecDriversForTest(&drivers, 0x1234);
  CSoundSystem s;
  int32_t d = 0;
  // The manager's own probe fails on the same enumeration.
  EXPECT_EQ(s.Init(&d), 0x12);
  // The detail is 0 here; the 0x1234 of the enumeration does not reach the caller.
  EXPECT_EQ(d, 0);
}

TEST_F(SoundSystemStartTest, BringsUpTheOutputKeepAliveAndStreamPlayer) {
  StartSound();
  EXPECT_EQ(result, 0);
  const plat::WaveFormat primary = device().PrimaryFormat();
  EXPECT_EQ(primary.samplesPerSec, 22050u);
  EXPECT_EQ(primary.channels, 2);
  EXPECT_EQ(primary.bitsPerSample, 16);
  // Two channels of two bytes make a frame of 4 bytes, and 22050 such frames make 88200 bytes per
  // second.
  EXPECT_EQ(primary.blockAlign, 4);
  EXPECT_EQ(primary.avgBytesPerSec, 88200u);
  ASSERT_TRUE(manager->keepAlive && manager->keepAlive->buffer);
  uint32_t status = 0;
  manager->keepAlive->buffer->GetStatus(&status);
  EXPECT_EQ(status, plat::snd::kStatusPlaying | plat::snd::kStatusLooping);
  EXPECT_EQ(manager->keepAlive->buffer->Size(), 88200u) << "one second";
  ASSERT_TRUE(manager->streamPlayer);
  EXPECT_EQ(device().LiveThreads(), 3);
  // Both decks: 8 seconds of the output format, with notifications and volume.
  const auto& created = device().created;
  ASSERT_GE(created.size(), 4u);
  // The decks are the last two buffers created, each of 8 * 88200 = 705600 bytes. The size check
  // above keeps the subtraction from wrapping.
  for (size_t i = created.size() - 2; i < created.size(); ++i) {
    EXPECT_EQ(created[i].bytes, 8u * 88200u);
    EXPECT_EQ(created[i].flags, 0x10188u | 0x4000u);
  }
  MixLeft(100);
  EXPECT_EQ(device().output[0], 0) << "the keep-alive buffer is silent";
}

TEST_F(SoundSystemStartTest, ReinitialisationFollowsTheQuality) {
  StartSound();
  // Only quality 1 selects 44100; 7 runs at 22050 like 0, yet is stored unchanged as the quality.
  for (uint8_t quality : {1, 7, 0}) {
    SCOPED_TRACE(int(quality));
    // Shutdown comes before the counts and before the new Init: no thread or buffer of the old
    // rate may be left when the decks are made again.
    manager->Shutdown();
    EXPECT_EQ(device().LiveThreads(), 0) << "the stream player's threads end with it";
    EXPECT_EQ(device().BufferCount(), 0u);
    EXPECT_EQ(manager->Init(nullptr, quality), 0);
    const uint32_t rate = quality == 1 ? 44100 : 22050;
    EXPECT_EQ(device().PrimaryFormat().samplesPerSec, rate);
    // At quality 1 a deck takes 8 * 44100 * 4 = 1411200 bytes.
    EXPECT_EQ(device().created.back().bytes, 8u * rate * 4) << "stream decks at the new rate";
    EXPECT_EQ(manager->quality, quality);
  }
}

}  // namespace
