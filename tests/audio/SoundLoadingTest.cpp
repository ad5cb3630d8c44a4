// Loading whole sounds into channels: PCM WAVE of every layout, ADPCM WAVE through the
// conversion, Ogg Vorbis, and damaged members that must fail without harm.
#include <cstring>

#include "AudioFixture.h"
#include "resource/ArchiveSet.h"
#include "resource/LittleEndian.h"
#include "support/TempFolder.h"
#include "tools/lib/ArchivePacker.h"

namespace {
namespace snd = tool::sound;

// Adds loading from memory and a play-and-listen helper to the audio fixture, so that a test can
// compare what was put into a member with what comes out of the mixer.
class SoundLoadingTest : public AudioFixture {
 protected:
  void SetUp() override {
    AudioFixture::SetUp();
    StartSound();
  }
  bool LoadBytes(const std::vector<uint8_t>& bytes, int channel = 0) {
    // The bytes go through the same entry for every format; the system tells WAVE from Ogg by the
    // content.
    return system->LoadSoundData(bytes.data(), static_cast<uint32_t>(bytes.size()), channel);
  }
  // Plays the channel once at full level and returns `frames` mixed frames (stereo).
  std::vector<int16_t> PlayAndMix(int channel, uint32_t frames) {
    // Full level leaves the samples unscaled, which allows exact comparison with the source.
    manager->SetChannelLevel(channel, 255);
    manager->PlayChannel(channel, false, false);
    // The device's output keeps growing, so only the part added by this mix is returned. Frame f
    // sits at 2f (left) and 2f + 1 (right).
    const size_t at = device().output.size();
    device().MixFrames(frames);
    return std::vector<int16_t>(device().output.begin() + static_cast<ptrdiff_t>(at), device().output.end());
  }
};

// The Ogg page checksum (polynomial 0x04C11DB7, no reflection), for patching pages in tests.
uint32_t OggCrc(const uint8_t* data, size_t size) {
  // Starts at 0 and has no final inversion, unlike the common CRC-32; a page with any other sum is
  // rejected by the decoder.
  uint32_t crc = 0;
  for (size_t i = 0; i < size; ++i) {
    crc ^= static_cast<uint32_t>(data[i]) << 24;
    // The top bit goes first. A single byte 0x01 starts as 0x01000000, moves up to 0x80000000 in
    // seven shifts, and the eighth drops that bit and leaves 0x04C11DB7.
    for (int b = 0; b < 8; ++b) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

// Sets the granule position of the last page and fixes its checksum.
std::vector<uint8_t> WithLastGranule(std::vector<uint8_t> ogg, int64_t granule) {
  size_t last = 0;
  // Keeps the last match, which is the start of the last page. Writing the bound as i + 4 <= size
  // avoids an unsigned underflow on very short input.
  for (size_t i = 0; i + 4 <= ogg.size(); ++i)
    if (std::memcmp(&ogg[i], "OggS", 4) == 0) last = i;
  // The granule position is 8 bytes, low byte first, at offset 6 of the page header. For 2^40 just
  // byte 5 of the field is set, to 1.
  for (int b = 0; b < 8; ++b) ogg[last + 6 + b] = static_cast<uint8_t>(static_cast<uint64_t>(granule) >> (8 * b));
  // The checksum is defined over the page with its own field, bytes 22 to 25, set to zero. Leaving
  // the old sum in would give a wrong result.
  std::memset(&ogg[last + 22], 0, 4);
  // The last page runs to the end of the data, so no page length has to be worked out.
  const uint32_t crc = OggCrc(&ogg[last], ogg.size() - last);
  for (int b = 0; b < 4; ++b) ogg[last + 22 + b] = static_cast<uint8_t>(crc >> (8 * b));
  return ogg;
}

TEST_F(SoundLoadingTest, PcmWavePlaysEveryByteOfItsDataChunk) {
  const std::vector<snd::ExtraChunk> none;
  // Two chunks have odd sizes, 5 and 1, and RIFF pads those to an even length. A reader that
  // forgets the padding byte loses step and misses the data chunk.
  const std::vector<snd::ExtraChunk> odd = {{"LIST", {1, 2, 3, 4, 5}}, {"junk", {9}}, {"fact", {100, 0, 0, 0}}};
  for (uint16_t bits : {8, 16}) {
    for (uint16_t channels : {1, 2}) {
      for (const auto* extra : {&none, &odd}) {
        SCOPED_TRACE(testing::Message() << bits << "-bit, " << channels << " channel(s), " << extra->size()
                                        << " extra chunks");
        // 501 frames make the 8-bit mono data an odd number of bytes as well.
        const snd::Pcm tone = snd::MakeTone(22050, channels, 501, 440.0, 12000.0);
        ASSERT_TRUE(LoadBytes(snd::WritePcmWave(tone, bits, *extra)));
        const auto out = PlayAndMix(0, 510);
        // Eight-bit data has lost its low bits, so the comparison is with the samples after the
        // same rounding.
        const std::vector<int16_t> expected = bits == 8 ? snd::Quantize8(tone.samples) : tone.samples;
        for (size_t f = 0; f < 501; ++f) {
          ASSERT_EQ(out[2 * f], expected[f * channels]) << "frame " << f;
          // For stereo frame 3 this picks sample 7, the right one; for mono it picks sample 3
          // again, since a mono sound must reach both sides alike.
          ASSERT_EQ(out[2 * f + 1], expected[f * channels + channels - 1]) << "frame " << f;
        }
        // Nine frames past the end show that nothing behind the data chunk, neither padding nor
        // another chunk, is played.
        for (size_t f = 501; f < 510; ++f) ASSERT_EQ(out[2 * f], 0) << "silence after the data";
        EXPECT_FALSE(manager->IsChannelPlaying(0));
      }
    }
  }
}

TEST_F(SoundLoadingTest, AdpcmWaveIsConvertedToPcmOfTheSameRateAndChannels) {
  for (auto kind : {snd::Adpcm::Ima, snd::Adpcm::Ms}) {
    for (uint16_t channels : {1, 2}) {
      SCOPED_TRACE(testing::Message() << (kind == snd::Adpcm::Ima ? "IMA" : "MS") << " " << channels);
      const snd::Pcm tone = snd::MakeTone(22050, channels, 4000, 300.0, 8000.0);
      const auto wave = snd::WriteAdpcmWave(tone, kind);
      ASSERT_FALSE(wave.empty());
      ASSERT_TRUE(LoadBytes(wave, 1));
      // The result of the last conversion is kept in the system; 1 goes with a successful load
      // here.
      EXPECT_EQ(system->conversionResult, 1u);
      plat::WaveFormat f{};
      // The first index is the duplicate and the second the channel, so this is buffer 0 of
      // channel 1.
      manager->buffers[0][1]->GetFormat(&f);
      EXPECT_EQ(f.formatTag, 1);
      EXPECT_EQ(f.channels, channels);
      EXPECT_EQ(f.samplesPerSec, 22050u);
      EXPECT_EQ(f.bitsPerSample, 16);
      // At least, not exactly: ADPCM is coded in whole blocks, and the last one may decode to more
      // frames than the tone has. For mono the minimum is 8000 bytes.
      EXPECT_GE(manager->buffers[0][1]->Size(), 4000u * 2 * channels);
      const auto out = PlayAndMix(1, 4000);
      double err = 0;
      // ADPCM is lossy, so the mean error of the left side over frames 100 to 3999 is checked. The
      // limit of 400 is a twentieth of the tone's amplitude.
      for (size_t i = 100; i < 4000; ++i) err += std::abs(out[2 * i] - tone.samples[i * channels]);
      EXPECT_LT(err / 3900, 400.0) << "the decoded tone follows the original";
    }
  }
}

TEST_F(SoundLoadingTest, WithoutConversionCompressedWaveFailsButPcmAndOggLoad) {
  const std::vector<plat::CodecDriver> drivers = {{7, plat::codec::kSupportCodec, true, "IMA", "Other", 1, 34}};
  // The driver list has to be in place before the new system's Init, which settles whether a
  // conversion is available.
  plat::SetCodecDriversForTest(&drivers, 0);
  system = std::make_unique<CSoundSystem>();
  ASSERT_EQ(system->Init(&detail), 0x01);
  // The old manager went away with the old system, so the fixture's plain pointer must be fetched
  // again before LoadBytes or PlayAndMix is used.
  manager = system->manager.get();
  const snd::Pcm tone = snd::MakeTone(22050, 1, 2000, 300.0, 8000.0);
  // Both ADPCM kinds need the conversion; PCM is used as it is and Ogg has its own decoder, so
  // those two still load.
  EXPECT_FALSE(LoadBytes(snd::WriteAdpcmWave(tone, snd::Adpcm::Ima)));
  EXPECT_FALSE(LoadBytes(snd::WriteAdpcmWave(tone, snd::Adpcm::Ms)));
  EXPECT_TRUE(LoadBytes(snd::WritePcmWave(tone, 16)));
  EXPECT_TRUE(LoadBytes(snd::WriteOggVorbis(tone)));
}

TEST_F(SoundLoadingTest, OggVorbisDecodesWholeToSixteenBitPcm) {
  for (uint16_t channels : {1, 2}) {
    SCOPED_TRACE(channels);
    const snd::Pcm tone = snd::MakeTone(22050, channels, 5000, 500.0, 10000.0);
    const auto ogg = snd::WriteOggVorbis(tone);
    snd::Pcm reference;
    // An independent decode gives the reference. Vorbis is lossy, so the original tone could not
    // be compared sample by sample.
    ASSERT_TRUE(snd::DecodeOggVorbis(ogg, &reference));
    ASSERT_TRUE(LoadBytes(ogg, 2));
    // The vector holds the samples of all channels, so two bytes for each of them is the whole
    // size for mono and stereo alike.
    EXPECT_EQ(manager->buffers[0][2]->Size(), reference.samples.size() * 2);
    const auto out = PlayAndMix(2, static_cast<uint32_t>(reference.Frames()));
    for (size_t f = 0; f < reference.Frames(); ++f) {
      ASSERT_EQ(out[2 * f], reference.samples[f * channels]) << "frame " << f;
      ASSERT_EQ(out[2 * f + 1], reference.samples[f * channels + channels - 1]) << "frame " << f;
    }
  }
}

TEST_F(SoundLoadingTest, AnOggThatEndsEarlyIsFollowedBySilenceUpToItsAnnouncedLength) {
  // Long enough for two audio pages: the last page's granule is the announced length.
  const snd::Pcm tone = snd::MakeTone(22050, 1, 110250, 500.0, 10000.0);
  const auto ogg = snd::WriteOggVorbis(tone);
  snd::Pcm reference;
  ASSERT_TRUE(snd::DecodeOggVorbis(ogg, &reference));
  // 3000 frames more than the stream really decodes to.
  const int64_t announced = static_cast<int64_t>(reference.Frames()) + 3000;
  ASSERT_TRUE(LoadBytes(WithLastGranule(ogg, announced)));
  // The buffer is sized by the announced length, at 2 bytes a frame for 16-bit mono, and not by
  // what was decoded.
  EXPECT_EQ(manager->buffers[0][0]->Size(), static_cast<uint32_t>(announced * 2));
}

TEST_F(SoundLoadingTest, DamagedMembersFailAndLeaveTheChannelsSound) {
  const snd::Pcm tone = snd::MakeTone(22050, 1, 300, 440.0, 9000.0);
  const auto good = snd::WritePcmWave(tone, 16);
  // Returns a copy of the good member with one little-endian field replaced, so each case differs
  // from a loadable file in a single place.
  auto withU32 = [&](size_t at, uint32_t v) {
    auto b = good;
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    return b;
  };
  const size_t dataSizeAt = 40;  // RIFF(12) + fmt chunk(24) + "data"
  auto noFmt = good;
  // Just the name changes; the chunk's size still holds, so a reader can walk over it and finds no
  // format.
  std::memcpy(&noFmt[12], "xfmt", 4);
  auto mp3 = good;
  // Offset 20 is the low byte of the format tag: 12 bytes of RIFF header and 8 of chunk header
  // come before it.
  mp3[20] = 0x55;
  const auto ogg = snd::WriteOggVorbis(snd::MakeTone(22050, 1, 110250, 500.0, 10000.0));
  std::vector<uint8_t> oggGarbage = {'O', 'g', 'g', 'S', 1, 2, 3, 4, 5, 6, 7, 8};
  const struct {
    const char* name;
    // The real data size is good.size() - 44 = 600, so the case of one byte too long claims 601.
    // The cut at 100 bytes leaves 56 of the 600. The last case claims 300 seconds for a tone of 5,
    // far more than the small gap of silence that is accepted elsewhere.
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"four bytes", {'R', 'I', 'F', 'F'}},
      {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 12)},
      {"data chunk larger than the member", withU32(dataSizeAt, 0x7FFFFFF0)},
      {"data chunk one byte too long", withU32(dataSizeAt, static_cast<uint32_t>(good.size() - 44 + 1))},
      {"chunk size wraps", withU32(16, 0xFFFFFFFF)},
      {"no format chunk", noFmt},
      {"unknown format tag", mp3},
      {"cut in the data", std::vector<uint8_t>(good.begin(), good.begin() + 100)},
      {"Ogg page garbage", oggGarbage},
      {"Ogg claiming 2^40 samples", WithLastGranule(ogg, int64_t{1} << 40)},
      {"Ogg claiming a few minutes", WithLastGranule(ogg, 22050 * 300)},
  };
  const auto keep = snd::WritePcmWave(snd::MakeTone(22050, 1, 64, 1000.0, 5000.0), 16);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Loaded again for each case, so that a sound is there to be kept whatever the case before
    // did.
    ASSERT_TRUE(LoadBytes(keep, 5));
    EXPECT_FALSE(LoadBytes(c.bytes, 5));
    EXPECT_NE(manager->buffers[0][5], nullptr) << "a member refused before loading keeps the old sound";
  }
}

TEST_F(SoundLoadingTest, RiffSizeBeyondTheMemberIsBoundedByTheMember) {
  const snd::Pcm tone = snd::MakeTone(22050, 1, 300, 440.0, 9000.0);
  auto wave = snd::WritePcmWave(tone, 16);
  // Together with the next line this makes the RIFF size 0x7FFFFFFF, while the chunks inside stay
  // correct.
  wave[4] = wave[5] = wave[6] = 0xFF;
  wave[7] = 0x7F;
  ASSERT_TRUE(LoadBytes(wave));
  const auto out = PlayAndMix(0, 300);
  // The last frame proves that the data was read to its end.
  EXPECT_EQ(out[2 * 299], tone.samples[299]);
}

TEST_F(SoundLoadingTest, ARiffChunkLongerThanTheMemberIsCutAtItsEnd) {
  // Every kind of WAVE, and both loaders, take the member's end as the RIFF chunk's end.
  const snd::Pcm tone = snd::MakeTone(22050, 1, 2000, 440.0, 9000.0);
  const struct {
    const char* kind;
    std::vector<uint8_t> bytes;
  } waves[] = {{"PCM", snd::WritePcmWave(tone, 16)},
               {"IMA ADPCM", snd::WriteAdpcmWave(tone, snd::Adpcm::Ima)},
               {"MS ADPCM", snd::WriteAdpcmWave(tone, snd::Adpcm::Ms)}};
  for (const auto& w : waves) {
    for (uint32_t extra : {1u, 1000u, 0x7FFFFFFFu}) {
      SCOPED_TRACE(testing::Message() << w.kind << ", RIFF size + " << extra);
      auto bytes = w.bytes;
      // Added up in 64 bits and capped, so the sum cannot wrap to a small size. For the PCM member
      // of 4044 bytes and an extra of 1, the field becomes 4037.
      const uint32_t riff = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{bytes.size()} - 8 + extra, 0xFFFFFFFFu));
      for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
      ASSERT_TRUE(LoadBytes(bytes, 3));
      // A minimum because ADPCM may decode to a little more than the tone; PCM is checked exactly
      // below.
      EXPECT_GE(manager->buffers[0][3]->Size(), 2000u * 2);
      // Compared as a string, since comparing two char pointers would compare addresses.
      if (w.kind == std::string("PCM")) {
        ASSERT_TRUE(manager->LoadWave(bytes.data(), static_cast<uint32_t>(bytes.size()), 4, "unused"));
        EXPECT_EQ(manager->buffers[0][4]->Size(), 2000u * 2);
      }
    }
  }
  // A "data" chunk that reaches past the RIFF chunk the header gives stays damaged (error 6).
  auto wave = snd::WritePcmWave(tone, 16);
  // Ten bytes less than the right size, so the data chunk ends ten bytes behind the RIFF chunk
  // although the member holds them all. A size that is too large is cut, but one that is too small
  // is believed.
  const uint32_t riff = static_cast<uint32_t>(wave.size() - 8 - 10);
  for (int i = 0; i < 4; ++i) wave[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
  EXPECT_FALSE(LoadBytes(wave, 3));
  EXPECT_FALSE(manager->LoadWave(wave.data(), static_cast<uint32_t>(wave.size()), 4, "unused"));
  // The parser works on the system's own image, so the bytes are put there to see its error number
  // and not just a false.
  system->image.assign(wave.begin(), wave.end());
  system->image.push_back(0);
  EXPECT_EQ(system->ParseWaveHeader(), 6);
}

TEST_F(SoundLoadingTest, AMemberIsReadAsFarAsItsEntryAndItsFileGo) {
  // The member is the archive's last entry; its directory size reaches past the file's end.
  const snd::Pcm tone = snd::MakeTone(22050, 1, 300, 440.0, 9000.0);
  const auto whole = snd::WritePcmWave(tone, 16);
  auto cut = whole;  // a member whose RIFF and data chunks claim 1000 bytes it lacks
  // Offset 4 is the RIFF size and offset 40 the size of the data chunk.
  for (size_t at : {size_t{4}, size_t{40}}) {
    const uint32_t v = LoadU32(&cut[at]) + 1000;
    for (int i = 0; i < 4; ++i) cut[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }
  const struct {
    const char* what;
    std::vector<uint8_t> member;
    uint32_t claimed;
    bool loads;
  } cases[] = {
      {"a whole member whose entry claims 4 GB", whole, 0xF0FFFFFFu, true},
      {"a member cut short of what it and its entry claim", cut, static_cast<uint32_t>(cut.size() + 1000), false},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto archive = tool::PackArchive({{"SE.WAV", c.member}}, tool::ArchiveKind::Vh2);
    // Overwrites the size in the packed directory entry, low byte first. The packer would write
    // the true size, so the false claim has to be put in afterwards.
    for (int i = 0; i < 4; ++i) archive[32 + 16 + i] = static_cast<uint8_t>(c.claimed >> (8 * i));
    folder.Write("SE", std::string(archive.begin(), archive.end()));
    CArchiveSet set;
    set.Open(folder.Path(), "SE", "");
    CArchiveFile* file = set.OpenEntry("SE.WAV", true);
    ASSERT_NE(file, nullptr);
    // In both cases the claimed size goes beyond the file. The whole member loads since its own
    // chunks fit into the bytes that can be read; the cut one claims 1000 bytes of data that are
    // not there.
    EXPECT_EQ(system->LoadSound(file, static_cast<uint32_t>(set.GetEntrySize()), 6), c.loads);
    set.CloseEntry();
    if (c.loads) {
      EXPECT_EQ(PlayAndMix(6, 300)[2 * 299], tone.samples[299]);
    }
  }
}

TEST_F(SoundLoadingTest, TruncatedOggPlaysWhatItHolds) {
  const snd::Pcm tone = snd::MakeTone(22050, 1, 110250, 500.0, 10000.0);
  auto ogg = snd::WriteOggVorbis(tone);
  // Cut inside the last page: what the complete pages hold still plays.
  size_t last = 0;
  // The tone is 5 seconds long so that the stream has an earlier audio page left to play after the
  // last one is cut.
  for (size_t i = 0; i + 4 <= ogg.size(); ++i)
    if (std::memcmp(&ogg[i], "OggS", 4) == 0) last = i;
  // Ten bytes are less than a page header of 27, so the last page cannot be used at all.
  ogg.resize(last + 10);
  ASSERT_TRUE(LoadBytes(ogg));
  EXPECT_GT(manager->buffers[0][0]->Size(), 0u);
  // Shorter than the full 220500 bytes: with the last page its granule is gone too, so there is no
  // announced length to fill up with silence.
  EXPECT_LT(manager->buffers[0][0]->Size(), 110250u * 2);
}

TEST_F(SoundLoadingTest, LoadingIntoAPlayingChannelReplacesItsSound) {
  // Two constant sounds, so one mixed sample tells which of them is in the channel.
  ASSERT_TRUE(LoadBytes(snd::WritePcmWave(snd::Pcm{22050, 1, std::vector<int16_t>(1000, 1111)}, 16), 3));
  manager->PlayChannel(3, true, false);
  ASSERT_TRUE(LoadBytes(snd::WritePcmWave(snd::Pcm{22050, 1, std::vector<int16_t>(1000, 2222)}, 16), 3));
  // The old sound was looping and would never end by itself, so it was the load that stopped it.
  EXPECT_FALSE(manager->IsChannelPlaying(3));
  EXPECT_EQ(PlayAndMix(3, 1)[0], 2222);
}

TEST_F(SoundLoadingTest, NothingLoadsWithoutSound) {
  // Cleared after a normal start, so this flag alone makes a perfectly good WAVE fail.
  system->soundAvailable = 0;
  EXPECT_FALSE(LoadBytes(snd::WritePcmWave(snd::MakeTone(22050, 1, 100, 440.0, 1000.0), 16)));
}

}  // namespace

namespace {

using RiffWaveTest = SoundLoadingTest;

// The alias gives these checks a suite name of their own on the same fixture. They call the
// manager's WAVE loader directly, without the system in front of it.
TEST_F(RiffWaveTest, LoadWaveReadsPcmPastOddChunksAndRefusesDamage) {
  const snd::Pcm tone = snd::MakeTone(22050, 2, 300, 440.0, 9000.0);
  const auto wave = snd::WritePcmWave(tone, 16, {{"LIST", {1, 2, 3}}});
  ASSERT_TRUE(manager->LoadWave(wave.data(), static_cast<uint32_t>(wave.size()), 8, "unused"));
  // A channel holds four buffers, so a successful load has to fill all of them and not just the
  // first.
  for (int i = 0; i < 4; ++i) EXPECT_NE(manager->buffers[i][8], nullptr) << "buffer " << i;
  const auto out = PlayAndMix(8, 300);
  EXPECT_EQ(out[2 * 299], tone.samples[2 * 299]);
  EXPECT_EQ(out[2 * 299 + 1], tone.samples[2 * 299 + 1]);

  auto longData = wave;
  // The LIST chunk has 3 bytes of content, one of padding and 8 of header, which makes 12, so the
  // data chunk starts at 48.
  const size_t dataAt = 12 + 24 + 12;  // after "fmt " and the padded "LIST" chunk
  ASSERT_EQ(std::memcmp(&longData[dataAt], "data", 4), 0);
  // This is the high byte of the size field: 1200 bytes (0x4B0) become 0x7F0004B0.
  longData[dataAt + 7] = 0x7F;  // a "data" chunk of 2 GB
  EXPECT_FALSE(manager->LoadWave(longData.data(), static_cast<uint32_t>(longData.size()), 8, "unused"));
  for (auto& row : manager->buffers) EXPECT_EQ(row[8], nullptr) << "a failed load leaves the channel empty";
  auto shortFmt = wave;
  // The low byte of the fmt size, down from 16.
  shortFmt[16] = 12;  // a "fmt " chunk below 14 bytes
  EXPECT_FALSE(manager->LoadWave(shortFmt.data(), static_cast<uint32_t>(shortFmt.size()), 8, "unused"));
  // The fmt content fills bytes 20 to 35, so 30 bytes end inside it.
  EXPECT_FALSE(manager->LoadWave(wave.data(), 30, 8, "unused")) << "cut before the data";
}

}  // namespace
