// The software mixer: volumes, duplicates, cursors, looping, notifications and resampling.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/SoundMixer.h"
#include "platform/test/TestPlatform.h"

namespace {
using plat::snd::kOk;

// Plays small hand-made buffers through the test device and compares the mixed output sample by
// sample. SetUp installs the platform before it opens the device, Make creates a buffer and fills
// it through Write, and Mix pulls stereo frames, which is what moves the cursors. Positions,
// status and events are then read back from the buffer or the device. Nothing waits on real time:
// events are polled with a timeout of 0, so the number of frames mixed decides each result.
class SoundMixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform.Install();
    ASSERT_EQ(device.Open(), kOk);
  }
  void TearDown() override {
    device.Close();
    // Puts an empty set of services in place before the platform member they came from is
    // destroyed.
    plat::Install(plat::Services{});
  }
  // A 16-bit buffer holding `samples` (interleaved when stereo).
  std::unique_ptr<plat::ISoundBuffer> Make(const std::vector<int16_t>& samples, uint16_t channels = 1,
                                           uint32_t rate = 22050, uint32_t flags = plat::snd::kCtrlVolume) {
    plat::SoundBufferDesc desc;
    desc.flags = flags;
    desc.format = plat::PcmFormat(rate, channels, 16);
    desc.bytes = static_cast<uint32_t>(samples.size() * 2);
    std::unique_ptr<plat::ISoundBuffer> b;
    EXPECT_EQ(device.CreateBuffer(desc, &b), kOk);
    Write(b.get(), samples);
    return b;
  }
  // Locks the whole buffer from offset 0 and fills only the first span, so `samples` must hold at
  // least as many bytes as that span.
  static void Write(plat::ISoundBuffer* b, const std::vector<int16_t>& samples) {
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    ASSERT_EQ(b->Lock(0, b->Size(), &p1, &n1, &p2, &n2), kOk);
    std::memcpy(p1, samples.data(), n1);
    ASSERT_EQ(b->Unlock(p1, n1, p2, n2), kOk);
  }
  // The output is interleaved stereo: frame f has its left sample at 2 * f and its right one at 2
  // * f + 1.
  std::vector<int16_t> Mix(uint32_t frames) {
    std::vector<int16_t> out(frames * 2);
    device.Mix(out.data(), frames);
    return out;
  }
  // Starts at `step` and not at 0, so the first frame can be told from silence; Ramp(4) is 100,
  // 200, 300, 400.
  static std::vector<int16_t> Ramp(size_t n, int step = 100) {
    std::vector<int16_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<int16_t>(static_cast<int>(i + 1) * step);
    return v;
  }

  plat::test::TestPlatform platform;
  // Refers into `platform`, which therefore has to be declared first.
  plat::test::TestSoundDevice& device = platform.sound;
};

TEST_F(SoundMixerTest, VolumeIsTenToTheMillibelOverTwoThousand) {
  const std::vector<int16_t> samples = {20000, -20000, 12345, -1, 32767, -32768};
  for (int32_t mB : {0, -100, -600, -1000, -2000, -4000, -10000}) {
    auto b = Make(samples);
    ASSERT_EQ(b->SetVolume(mB), kOk);
    ASSERT_EQ(b->Play(false), kOk);
    // Two frames more than the six samples, so the output after the end can be checked as well.
    const auto out = Mix(8);
    // At -600 the gain is 10^-0.3, about 0.501, and 20000 becomes 10024.
    const double gain = std::pow(10.0, mB / 2000.0);
    for (size_t i = 0; i < samples.size(); ++i) {
      const double expected = std::nearbyint(samples[i] * gain);
      EXPECT_NEAR(out[2 * i], expected, 1.0) << "volume " << mB << " sample " << i;
      EXPECT_EQ(out[2 * i], out[2 * i + 1]) << "mono plays on both sides";
    }
    EXPECT_EQ(out[2 * samples.size()], 0) << "a play-once buffer stops at its end";
    // Starts at a value that is not expected, so the 0 must come from GetStatus.
    uint32_t status = 99;
    b->GetStatus(&status);
    EXPECT_EQ(status, 0u);
  }
}

TEST_F(SoundMixerTest, TheLowestVolumeIsExactSilenceHoweverManyBuffersPlay) {
  // 10^-5 of full scale is a third of a step: eight such buffers would add up to three.
  std::vector<std::unique_ptr<plat::ISoundBuffer>> quiet;
  for (int i = 0; i < 8; ++i) {
    quiet.push_back(Make({32767, -32768, 32767}));
    ASSERT_EQ(quiet.back()->SetVolume(-10000), kOk);
    ASSERT_EQ(quiet.back()->Play(false), kOk);
  }
  for (int16_t v : Mix(3)) EXPECT_EQ(v, 0);
}

TEST_F(SoundMixerTest, PlayingBuffersAddUpAndClip) {
  auto a = Make({30000, 1000});
  auto b = Make({30000, -3000});
  a->Play(false);
  b->Play(false);
  // Frame 0 adds up to 60000 and is held at 32767; frame 1 gives 1000 - 3000 = -2000.
  const auto out = Mix(2);
  EXPECT_EQ(out[0], 32767);
  EXPECT_EQ(out[2], -2000);
}

TEST_F(SoundMixerTest, DuplicatesShareTheSamplesButNotCursorStateOrVolume) {
  auto original = Make(Ramp(8));
  std::unique_ptr<plat::ISoundBuffer> dup;
  ASSERT_EQ(device.DuplicateBuffer(original.get(), &dup), kOk);
  Write(original.get(), Ramp(8, 10));  // seen by the duplicate too
  dup->SetVolume(-10000);
  original->Play(false);
  Mix(3);
  uint32_t pos = 0;
  original->GetCurrentPosition(&pos, nullptr);
  // Positions are in bytes: three mono 16-bit frames are 6.
  EXPECT_EQ(pos, 6u);
  dup->GetCurrentPosition(&pos, nullptr);
  EXPECT_EQ(pos, 0u);
  uint32_t status = 0;
  dup->GetStatus(&status);
  EXPECT_EQ(status, 0u);
  // With the original stopped, what is heard next comes from the duplicate alone, from its own
  // start and with the rewritten samples: 10 and 20, not 100 and 200.
  original->Stop();
  dup->SetVolume(0);
  dup->Play(false);
  const auto out = Mix(2);
  EXPECT_EQ(out[0], 10);
  EXPECT_EQ(out[2], 20);
}

TEST_F(SoundMixerTest, StopKeepsTheCursorAndPlayResumesThere) {
  auto b = Make(Ramp(10));
  b->Play(true);
  Mix(4);
  b->Stop();
  EXPECT_EQ(Mix(2)[0], 0);
  b->Play(true);
  // Four frames were played before the stop and the silent mix moved nothing, so frame 4 comes
  // next: 5 * 100.
  EXPECT_EQ(Mix(1)[0], 500);
}

TEST_F(SoundMixerTest, LoopingWrapsAndPlayOnceOnALoopRunsToTheEnd) {
  auto b = Make(Ramp(4));
  b->Play(true);
  // Six frames from a buffer of four: output frames 4 and 5, at indexes 8 and 10, are frames 0 and
  // 1 again.
  auto out = Mix(6);
  EXPECT_EQ(out[8], 100) << "the loop starts again";
  EXPECT_EQ(out[10], 200);
  uint32_t status = 0;
  b->GetStatus(&status);
  EXPECT_EQ(status, plat::snd::kStatusPlaying | plat::snd::kStatusLooping);
  b->Play(false);  // cursor at frame 2: frames 2 and 3 remain
  out = Mix(4);
  EXPECT_EQ(out[0], 300);
  EXPECT_EQ(out[2], 400);
  EXPECT_EQ(out[4], 0);
  b->GetStatus(&status);
  EXPECT_EQ(status, 0u);
}

TEST_F(SoundMixerTest, NotificationsSignalWhenTheCursorPassesTheirOffset) {
  auto b = Make(Ramp(16), 1, 22050, plat::snd::kCtrlPositionNotify);
  auto e1 = device.CreateEvent();
  auto e2 = device.CreateEvent();
  // Offsets are in bytes: 14 is the start of frame 7 and 30 the start of frame 15, the last one.
  plat::SoundNotification marks[] = {{2 * 7, e1.get()}, {2 * 15, e2.get()}};
  ASSERT_EQ(b->SetNotificationPositions(marks, 2), kOk);
  plat::ISoundEvent* events[] = {e1.get(), e2.get()};
  b->Play(true);
  // Plays frames 0 to 6 and leaves the cursor exactly on offset 14; reaching the offset does not
  // signal, playing the frame there does.
  Mix(7);
  EXPECT_EQ(device.WaitAny(events, 2, 0), plat::kWaitTimeout) << "frame 7 not played yet";
  Mix(1);
  EXPECT_EQ(device.WaitAny(events, 2, 0), 0);
  // Cleared so that the next wait can report the second event; frames 8 to 15 pass offset 30 only.
  e1->Reset();
  Mix(8);
  EXPECT_EQ(device.WaitAny(events, 2, 0), 1);
  e2->Reset();
  Mix(8);
  EXPECT_EQ(device.WaitAny(events, 2, 0), 0) << "again on the next pass of the loop";
}

TEST_F(SoundMixerTest, EightBitStereoAndLinearResampling) {
  plat::SoundBufferDesc desc;
  desc.format = plat::PcmFormat(22050, 2, 8);
  desc.bytes = 4;
  std::unique_ptr<plat::ISoundBuffer> b;
  ASSERT_EQ(device.CreateBuffer(desc, &b), kOk);
  void* p1 = nullptr;
  uint32_t n1 = 0;
  ASSERT_EQ(b->Lock(0, 4, &p1, &n1, nullptr, nullptr), kOk);
  // 8-bit samples are unsigned around 0x80 and are widened by 256: 0x90 becomes 4096, 0xFF 32512
  // and 0x00 -32768.
  const uint8_t bytes[] = {0x80 + 16, 0x80 - 16, 0xFF, 0x00};
  std::memcpy(p1, bytes, 4);
  b->Unlock(p1, n1, nullptr, 0);
  b->Play(false);
  auto out = Mix(2);
  EXPECT_EQ(out[0], 16 * 256);
  EXPECT_EQ(out[1], -16 * 256);
  EXPECT_EQ(out[2], 127 * 256);
  EXPECT_EQ(out[3], -128 * 256);

  // A buffer at half the output rate: every second output frame lies halfway between two.
  auto slow = Make({1000, 3000, 5000}, 1, 11025);
  slow->Play(false);
  out = Mix(6);
  // Frame 1 is (1000 + 3000) / 2. The last frame has no successor to blend with, so 5000 is held.
  const int expected[] = {1000, 2000, 3000, 4000, 5000, 5000};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(out[2 * i], expected[i]) << "frame " << i;
}

TEST_F(SoundMixerTest, RefusesWhatTheDeviceCannotPlay) {
  plat::SoundBufferDesc desc;
  std::unique_ptr<plat::ISoundBuffer> b;
  desc.format = plat::PcmFormat(22050, 2, 16);
  // Each refusal has one thing wrong: the format is valid here and only the size is zero, then the
  // size is mended before the format is spoiled.
  desc.bytes = 0;
  EXPECT_NE(device.CreateBuffer(desc, &b), kOk);
  desc.bytes = 64;
  desc.format.formatTag = 0x11;
  EXPECT_NE(device.CreateBuffer(desc, &b), kOk);
  desc.format = plat::PcmFormat(22050, 3, 16);
  EXPECT_NE(device.CreateBuffer(desc, &b), kOk);
  EXPECT_EQ(b, nullptr);
  device.Close();
  desc.format = plat::PcmFormat(22050, 2, 16);
  EXPECT_NE(device.CreateBuffer(desc, &b), kOk) << "a closed device makes no buffers";
  device.Open();
}

}  // namespace
