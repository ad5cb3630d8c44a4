// The mixer lines: level conversions, the CD group, the mutes, the user's values kept and given
// back, missing mixers, lines and controls, and the lines' gains in the mixed output.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "app/GameApp.h"
#include "audio/MixerControl.h"
#include "platform/test/TestPlatform.h"

namespace {
using plat::mixer_line::kAuxiliary;
using plat::mixer_line::kCompactDisc;
using plat::mixer_line::kDigital;
using plat::mixer_line::kSynthesizer;
using plat::mixer_line::kWaveOut;

// Each test gets a fresh test platform and a fresh app. The platform goes in first because the app
// and the mixers are built on top of it.
class MixerControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform.Install();
    app = std::make_unique<CGameApp>();
  }
  // The app is destroyed while the test platform is still installed; only then are the services
  // replaced by empty ones, so nothing of this test reaches the next.
  void TearDown() override {
    app.reset();
    plat::Install(plat::Services{});
  }
  plat::test::TestSoundDevice& device() { return platform.sound; }
  // The control ids written since `from`, with their values.
  std::vector<std::pair<uint32_t, uint32_t>> WritesSince(size_t from) {
    // The device appends to mixerWrites and nothing here clears it, so a test notes the size
    // before a call and passes it as `from`. The order of the writes is kept, and the comparisons
    // rely on it.
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (size_t i = from; i < device().mixerWrites.size(); ++i)
      out.emplace_back(device().mixerWrites[i].control, device().mixerWrites[i].value);
    return out;
  }
  uint32_t ControlOf(const CMixerControl& m, int line) { return m.lines[line].controlId; }

  plat::test::TestPlatform platform;
  std::unique_ptr<CGameApp> app;
};

TEST_F(MixerControlTest, SetLevelScalesByTheMusicPercentageAndReachesTheWholeCdGroup) {
  // value = 65535 x (level x percent / 100) / 255, whole-number steps.
  const struct {
    // One step in level is worth 65535 / 255 = 257. Level 200 at 50 percent gives 100, and 100 x
    // 257 = 25700. Level 128 at 10 percent gives 12.8, cut to 12 before the scaling, so 12 x 257 =
    // 3084.
    int line;
    uint8_t level;
    uint8_t percent;
    uint32_t value;
  } cases[] = {
      {2, 200, 50, 25700}, {2, 200, 100, 51400}, {2, 255, 100, 65535}, {2, 0, 100, 0},
      {1, 128, 100, 32896}, {1, 128, 10, 3084}, {3, 51, 100, 13107}, {4, 255, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "line " << c.line << " level " << int(c.level) << " percent " << int(c.percent));
    CMixerControl mixer;
    app->musicPercent = c.percent;
    // Taken after the mixer is built, so that only the writes of SetLevel are compared.
    const size_t at = device().mixerWrites.size();
    const uint32_t before = platform.clock.Now();
    EXPECT_TRUE(mixer.SetLevel(c.line, c.level));
    EXPECT_EQ(platform.clock.Now() - before, 20u) << "each change waits 20 ms";
    std::vector<std::pair<uint32_t, uint32_t>> expected;
    const int last = c.line == 2 ? 4 : c.line;
    for (int l = c.line; l <= last; ++l) expected.emplace_back(ControlOf(mixer, l), c.value);
    EXPECT_EQ(WritesSince(at), expected);
  }
}

TEST_F(MixerControlTest, TheWaveLineIsNeverChangedBySetLevel) {
  CMixerControl mixer;
  const uint32_t before = platform.clock.Now();
  EXPECT_TRUE(mixer.SetLevel(0, 0));
  EXPECT_TRUE(mixer.SetLevel(0, 255));
  EXPECT_TRUE(device().mixerWrites.empty());
  EXPECT_EQ(platform.clock.Now(), before) << "and it does not wait";
}

TEST_F(MixerControlTest, CdMuteWritesTheMinimumAndRemembersTheLevel) {
  CMixerControl mixer;
  mixer.SetCdMute(true);
  // The mute's own writes are left out by taking the mark after it. SetLevel still writes under
  // the mute, but the value is 0 and the asked level goes into lastCdLevel.
  size_t at = device().mixerWrites.size();
  mixer.SetLevel(2, 200);
  for (const auto& w : WritesSince(at)) EXPECT_EQ(w.second, 0u);
  EXPECT_EQ(mixer.lastCdLevel, 200);
  at = device().mixerWrites.size();
  mixer.SetCdMute(true);
  EXPECT_EQ(device().mixerWrites.size(), at) << "no change, no write";
  mixer.SetCdMute(false);
  // Three writes, one for each line of the group. The remembered 200 comes back at the full music
  // percentage: 200 x 257 = 51400.
  ASSERT_EQ(WritesSince(at).size(), 3u);
  for (const auto& w : WritesSince(at)) EXPECT_EQ(w.second, 51400u);
  // The synthesizer's mute works alike through its own field.
  mixer.synthMute = 1;
  at = device().mixerWrites.size();
  // The synthesizer is a single line, so there is one write of 0 while 90 is kept for later.
  mixer.SetLevel(1, 90);
  EXPECT_EQ(WritesSince(at), (std::vector<std::pair<uint32_t, uint32_t>>{{ControlOf(mixer, 1), 0}}));
  EXPECT_EQ(mixer.lastSynthLevel, 90);
}

TEST_F(MixerControlTest, TheUsersValuesAreKeptAndGivenBack) {
  // The user's own settings before the game starts.
  ASSERT_TRUE(device().OpenMixer());
  plat::MixerControlInfo cd, synth;
  ASSERT_TRUE(device().FindControl(kCompactDisc, plat::mixer_line::kVolumeControl, &cd));
  ASSERT_TRUE(device().FindControl(kSynthesizer, plat::mixer_line::kVolumeControl, &synth));
  ASSERT_TRUE(device().SetControlValue(cd.id, 30000));
  ASSERT_TRUE(device().SetControlValue(synth.id, 10000));
  {
    CMixerControl mixer;
    // Raw 30000 becomes 30000 x 255 / 65535 = 116.7, cut to 116; raw 10000 becomes 38.
    EXPECT_EQ(mixer.GetStoredLevel(2), 30000 * 255 / 65535);
    EXPECT_EQ(mixer.GetStoredLevel(1), 10000 * 255 / 65535);
    mixer.SetLevel(2, 10);
    mixer.SetLevel(1, 20);
    EXPECT_EQ(device().LineValue(kCompactDisc), 65535u * 10 / 255);
    // GetLevel and SetLevel are exact inverses for whole levels: 10 is written as 2570, and 2570 x
    // 255 / 65535 is 10 again.
    EXPECT_EQ(mixer.GetLevel(2), 10) << "the current value, read back";
    EXPECT_EQ(mixer.GetStoredLevel(2), 30000 * 255 / 65535) << "SetLevel leaves the stored value";
    EXPECT_TRUE(mixer.ApplyStored(2, true));
    EXPECT_EQ(device().LineValue(kCompactDisc), 30000u);
    EXPECT_EQ(device().LineValue(kAuxiliary), 65535u) << "each line of the group gets its own value";
    // A new level becomes the stored one; a write that fails keeps the old.
    EXPECT_TRUE(mixer.SetStoredLevel(1, 51));
    EXPECT_EQ(mixer.lines[1].stored, 13107u);
    // With the device refusing writes, SetStoredLevel must report false and keep 13107, or the
    // destructor would later give back a value that never took effect.
    device().failMixerWrites = true;
    EXPECT_FALSE(mixer.SetStoredLevel(1, 255));
    EXPECT_EQ(mixer.lines[1].stored, 13107u);
    device().failMixerWrites = false;
    mixer.SetLevel(1, 255);
    // ReadCurrent takes what the user set meanwhile.
    ASSERT_TRUE(device().SetControlValue(synth.id, 6553));
    // The level is rounded down, 6553 x 255 / 65535 = 25, but the raw 6553 is what gets stored.
    // Storing the level instead would give back 25 x 257 = 6425.
    EXPECT_EQ(mixer.ReadCurrent(1), 25);
    EXPECT_EQ(mixer.lines[1].stored, 6553u);
    // Both lines go to 0 so that the values seen after the block can only come from the
    // destructor.
    mixer.SetLevel(2, 0);
    mixer.SetLevel(1, 0);
  }
  EXPECT_EQ(device().LineValue(kCompactDisc), 30000u) << "the destructor gives the values back";
  // The synthesizer returns to 6553, the value ReadCurrent took over, and not to the 10000 found
  // at the start.
  EXPECT_EQ(device().LineValue(kSynthesizer), 6553u);
  device().CloseMixer();
}

TEST_F(MixerControlTest, MissingMixerLinesAndControlsFailAsTheyShould) {
  {
    // No mixer at all: false and level 0 everywhere.
    device().mixerPresent = false;
    CMixerControl mixer;
    EXPECT_EQ(mixer.mixer, nullptr);
    for (int line = 0; line < 5; ++line) {
      EXPECT_FALSE(mixer.HasControl(line));
      EXPECT_EQ(mixer.GetLevel(line), 0);
      EXPECT_EQ(mixer.GetStoredLevel(line), 0);
      EXPECT_FALSE(mixer.ApplyStored(line, true));
      EXPECT_FALSE(mixer.SetStoredLevel(line, 100));
      EXPECT_EQ(mixer.ReadCurrent(line), 0);
    }
    EXPECT_FALSE(mixer.SetLevel(2, 100));
    // The wave line needs no control to be left alone, so SetLevel succeeds for it even without a
    // mixer.
    EXPECT_TRUE(mixer.SetLevel(0, 100));
    device().mixerPresent = true;
  }
  {
    // The CD line without a control and the digital line gone: the group still has the
    // auxiliary line; outputs without volume support leave their lines without a control.
    device().RemoveMixerLine(kCompactDisc, true);
    device().RemoveMixerLine(kDigital);
    device().waveVolume = false;
    device().midiVolume = false;
    CMixerControl mixer;
    EXPECT_FALSE(mixer.HasControl(0));
    EXPECT_FALSE(mixer.HasControl(1));
    EXPECT_TRUE(mixer.HasControl(2));
    EXPECT_TRUE(mixer.HasControl(3));
    EXPECT_FALSE(mixer.HasControl(4));
    const size_t at = device().mixerWrites.size();
    EXPECT_TRUE(mixer.SetLevel(2, 255));
    EXPECT_EQ(WritesSince(at), (std::vector<std::pair<uint32_t, uint32_t>>{{ControlOf(mixer, 3), 65535}}));
    EXPECT_FALSE(mixer.SetLevel(1, 255)) << "no control to write";
  }
  {
    // Line numbers outside 0-4 never reach the lines.
    CMixerControl mixer;
    // One value below the range, the first one above it and one far above it. A number used as an
    // index without a check would read outside the five lines.
    for (int line : {-1, 5, 200}) {
      EXPECT_FALSE(mixer.HasControl(line));
      EXPECT_FALSE(mixer.SetLevel(line, 10));
      EXPECT_EQ(mixer.GetLevel(line), 0);
      EXPECT_EQ(mixer.GetStoredLevel(line), 0);
      EXPECT_FALSE(mixer.ApplyStored(line, false));
      EXPECT_FALSE(mixer.SetStoredLevel(line, 10));
      EXPECT_EQ(mixer.ReadCurrent(line), 0);
    }
  }
}

TEST_F(MixerControlTest, TheWaveLineScalesWhatTheDevicePlays) {
  ASSERT_EQ(device().Open(), plat::snd::kOk);
  plat::SoundBufferDesc desc;
  desc.flags = plat::snd::kCtrlVolume;
  // 2000 bytes of 16-bit mono are 1000 frames, each holding 16000, so the gain can be read from
  // any mixed frame.
  desc.format = plat::PcmFormat(22050, 1, 16);
  desc.bytes = 2000;
  std::unique_ptr<plat::ISoundBuffer> b;
  ASSERT_EQ(device().CreateBuffer(desc, &b), plat::snd::kOk);
  void* p1 = nullptr;
  uint32_t n1 = 0;
  ASSERT_EQ(b->Lock(0, 2000, &p1, &n1, nullptr, nullptr), plat::snd::kOk);
  for (uint32_t i = 0; i < n1 / 2; ++i) static_cast<int16_t*>(p1)[i] = 16000;
  b->Unlock(p1, n1, nullptr, 0);
  // Looping keeps the constant sounding through all three rounds.
  ASSERT_EQ(b->Play(true), plat::snd::kOk);
  for (uint8_t level : {255, 128, 0}) {
    CMixerControl mixer;
    ASSERT_TRUE(mixer.SetStoredLevel(0, level));
    const double gain = (65535.0 * level / 255) / 65535.0;
    // 100 stereo frames, interleaved: out[0] is the left sample of the first frame and out[199]
    // the right sample of the last.
    std::vector<int16_t> out(100 * 2);
    device().Mix(out.data(), 100);
    EXPECT_NEAR(out[0], 16000 * gain, 1.0) << "level " << int(level);
    EXPECT_NEAR(out[199], 16000 * gain, 1.0);
  }
  // The buffer is released before its device is closed.
  b.reset();
  device().Close();
}

}  // namespace
