// The options screen's sound controls against the channel levels, the class mutes and the
// mixer's CD group (on a fake host), and the two test sounds (through the program).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "audio/MixerControl.h"
#include "audio/SoundManager.h"
#include "audio/SoundSystem.h"
#include "platform/test/TestPlatform.h"
#include "screen/ScreenFixture.h"
#include "support/FakeSystemScreenHost.h"
#include "sysscreen/ScreenVolume.h"
#include "tools/lib/sound/SoundFixtures.h"

namespace {
using screentest::ScreenFixture;

// The controls on a sound system and a mixer of their own, handed in by a fake host.
class ScreenVolumeControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform.Install();
    app = std::make_unique<CGameApp>();
    sound = std::make_unique<CSoundSystem>();
    int32_t detail = 0;
    // The sound system is started before its manager is taken, and the host only borrows both
    // objects, which the fixture owns.
    sound->Init(&detail);
    manager = sound->manager.get();
    ASSERT_NE(manager, nullptr);
    mixer = std::make_unique<CMixerControl>();
    host.sound = sound.get();
    host.mixer = mixer.get();
  }
  void TearDown() override {
    // Taken down in the reverse order of SetUp, with the platform services removed last because
    // the objects were made on them.
    mixer.reset();
    sound.reset();
    app.reset();
    plat::Install(plat::Services{});
  }

  plat::test::TestPlatform platform;
  std::unique_ptr<CGameApp> app;
  std::unique_ptr<CSoundSystem> sound;
  std::unique_ptr<CMixerControl> mixer;
  CSoundManager* manager = nullptr;
  FakeSystemScreenHost host;
};

// Each class is given as a setter and a test for the channels it owns. Besides its main channels
// each of effects and voices has one for its test sound, 39 and 40, which has to follow the same
// slider.
TEST_F(ScreenVolumeControlsTest, VolumesReachTheirClassChannelsAndTheMixer) {
  const struct {
    const char* what;
    bool (*set)(ISystemScreenHost*, int);
    bool (*mine)(int channel);
  } cases[] = {
      {"effects", SetEffectVolume, [](int ch) { return ch <= 31 || ch == 39; }},
      {"music", SetMusicVolume, [](int ch) { return ch == 33; }},
      {"voices", SetVoiceVolume, [](int ch) { return ch == 32 || ch == 40; }},
  };
  for (const auto& c : cases) {
    for (int level : {0, 90, 255}) {
      // Level 7 is none of the levels being set, so a channel that still holds 7 was certainly not
      // written. This catches a setter that reaches into another class.
      for (auto& l : manager->levels) l = 7;
      EXPECT_TRUE(c.set(&host, level)) << c.what;
      for (int channel = 0; channel < SoundChannel::kCount; ++channel) {
        const bool mine = c.mine(channel);
        EXPECT_EQ(manager->levels[channel], mine ? level : 7) << c.what << " level " << level << " channel " << channel;
      }
    }
  }
  SetMusicVolume(&host, 200);
  EXPECT_EQ(mixer->GetLevel(2), 200) << "the CD group follows the music slider";
  // The effect level differs from the 200 set just before, so a stray write to the CD group would
  // be seen.
  SetEffectVolume(&host, 10);
  EXPECT_EQ(mixer->GetLevel(2), 200) << "other classes leave the mixer alone";
}

TEST_F(ScreenVolumeControlsTest, MutesSwitchTheirClassAndTheMusicAlsoTheCdLine) {
  // Muting comes first and unmuting second, so the second round shows that the switch also goes
  // back and not only on.
  for (bool muted : {true, false}) {
    EXPECT_TRUE(SetEffectsMuted(&host, muted));
    EXPECT_TRUE(SetMusicMuted(&host, muted));
    EXPECT_TRUE(SetVoicesMuted(&host, muted));
    EXPECT_EQ(manager->effectsMuted, muted);
    EXPECT_EQ(manager->musicMuted, muted);
    EXPECT_EQ(manager->voiceMuted, muted);
    EXPECT_EQ(mixer->cdMute, muted);
  }
}

// Having nothing to control counts as success, while a test sound that cannot be played is a
// failure. The fixture's own sound system exists but is not handed over, so its levels must keep
// the 7 written here.
TEST_F(ScreenVolumeControlsTest, WithoutAHostTheControlsSucceedAndTheTestsFail) {
  for (auto& l : manager->levels) l = 7;
  EXPECT_TRUE(SetEffectVolume(nullptr, 10));
  EXPECT_TRUE(SetMusicVolume(nullptr, 10));
  EXPECT_TRUE(SetVoiceVolume(nullptr, 10));
  EXPECT_TRUE(SetEffectsMuted(nullptr, true));
  EXPECT_TRUE(SetMusicMuted(nullptr, true));
  EXPECT_TRUE(SetVoicesMuted(nullptr, true));
  EXPECT_FALSE(PlayEffectTest(nullptr, "SETEST", false, -1));
  EXPECT_FALSE(PlayVoiceTest(nullptr, "VTEST", false, -1));
  for (int channel = 0; channel < SoundChannel::kCount; ++channel) EXPECT_EQ(manager->levels[channel], 7) << channel;
  EXPECT_FALSE(manager->effectsMuted);
  EXPECT_FALSE(mixer->cdMute);
}

// The test sounds through the started program, whose archives the host opens.
class ScreenVolumeTest : public ScreenFixture {
 protected:
  // A voice file whose length (in frames) tells which one was loaded.
  void Voice(const std::string& name, size_t frames) {
    // The wave is mono with 16 bits, so the sound buffer takes 2 bytes for each frame: 900 frames
    // make 1800 bytes. The tests use this to tell from the buffer's size which file was loaded.
    const auto wave = tool::sound::WritePcmWave(tool::sound::MakeTone(22050, 1, frames, 440, 0.3), 16);
    h.folder.Write("VOICE/" + name, std::string(wave.begin(), wave.end()));
  }
  void StartWithSound() {
    Start();
    manager = g_mainWnd->soundSystem ? g_mainWnd->soundSystem->manager.get() : nullptr;
    ASSERT_NE(manager, nullptr);
  }
  static ISystemScreenHost* Host() { return g_mainWnd->SystemScreenHost(); }
  // Looks at the newest buffer, so a test sound must have been played before; on an empty list
  // there is no last element.
  uint32_t LastBufferBytes() const { return h.platform.sound.created.back().bytes; }
  CSoundManager* manager = nullptr;
};

TEST_F(ScreenVolumeTest, WithoutSoundTheControlsSucceedAndTheTestsFail) {
  // Sound is switched off and the platform installed again before the program starts, since the
  // sound system is set up during the start.
  h.platform.soundInstalled = false;
  h.platform.Install();
  // Both test sounds exist on disk, so the failures below come from the lack of sound and not from
  // missing files.
  Sound("SETEST");
  Voice("VTEST", 300);
  Start();
  ASSERT_TRUE(!g_mainWnd->soundSystem || !g_mainWnd->soundSystem->manager);
  EXPECT_TRUE(SetEffectVolume(Host(), 10));
  EXPECT_TRUE(SetMusicVolume(Host(), 10));
  EXPECT_TRUE(SetVoiceVolume(Host(), 10));
  EXPECT_TRUE(SetEffectsMuted(Host(), true));
  EXPECT_TRUE(SetMusicMuted(Host(), true));
  EXPECT_TRUE(SetVoicesMuted(Host(), true));
  EXPECT_FALSE(PlayEffectTest(Host(), "SETEST", false, -1));
  EXPECT_FALSE(PlayVoiceTest(Host(), "VTEST", false, -1));
}

// A level of 0 or more is used as given, and -1 stands for the program's own effect level. The
// test runs on channel 39, one of the channels the effect slider writes.
TEST_F(ScreenVolumeTest, TheEffectTestPlaysOnItsChannelAndFollowsTheSlider) {
  Sound("SETEST");
  Sound("BROKEN");
  // Replaces the file just made with one that starts like a wave but cannot be read as one, so it
  // is found and then fails to load.
  h.folder.Write("SE/BROKEN", "RIFF not really a wave");
  StartWithSound();
  ASSERT_TRUE(PlayEffectTest(Host(), "SETEST", false, 120));
  EXPECT_TRUE(manager->IsChannelPlaying(39));
  EXPECT_EQ(manager->levels[39], 120);
  SetEffectVolume(Host(), 33);
  EXPECT_EQ(manager->levels[39], 33) << "moving the effect slider reaches a test still playing";
  // Stopped first, so that the next test starts on a free channel and the level it sets is its
  // own.
  manager->StopChannel(39, false);
  ASSERT_TRUE(PlayEffectTest(Host(), "SETEST", false, -1));
  EXPECT_EQ(manager->levels[39], App()->effectLevel);

  EXPECT_FALSE(PlayEffectTest(Host(), "NOSUCH", false, -1));
  EXPECT_FALSE(PlayEffectTest(Host(), nullptr, false, -1));
  const size_t boxes = Boxes().size();
  EXPECT_FALSE(PlayEffectTest(Host(), "BROKEN", false, -1));
  ASSERT_EQ(Boxes().size(), boxes + 1);
  EXPECT_EQ(Boxes().back(), "Loading test se file has failed.");
  // The archive was closed once: the next test opens and plays normally.
  EXPECT_TRUE(PlayEffectTest(Host(), "SETEST", false, -1));
}

// At clock 1000 the start is 1001 % 7 + 1 = 1 and the first number tried is 2, so VTEST2 with 200
// frames plays. At 1001 the start is 2, numbers 3 and 4 do not exist, and VTEST5 plays.
TEST_F(ScreenVolumeTest, TheVoiceTestPicksANumberedVariantByTheClock) {
  // Three of the seven numbered voices, each of its own length; the plain name is longer still.
  const struct {
    const char* name;
    size_t frames;
  } voices[] = {{"VTEST2", 200}, {"VTEST5", 500}, {"VTEST7", 700}, {"VTEST", 900}};
  for (const auto& v : voices) Voice(v.name, v.frames);
  StartWithSound();
  // start = (clock + 1) mod 7 + 1; tried in turn: (i + start) mod 7 + 1.
  auto expected = [](uint32_t clock) {
    const uint32_t start = (clock + 1) % 7 + 1;
    for (uint32_t i = 0; i < 7; ++i) {
      const uint32_t n = (i + start) % 7 + 1;
      if (n == 2) return 200u;
      if (n == 5) return 500u;
      if (n == 7) return 700u;
    }
    return 900u;
  };
  // Seven clock values in a row cover all seven starts, including the wrap at 1006: the start is
  // 7, number 1 is missing and number 2 is found next.
  for (uint32_t clock = 1000; clock < 1007; ++clock) {
    // The clock is fixed before every call because the variant depends on nothing else that
    // changes in this loop.
    h.platform.clock.Set(clock);
    ASSERT_TRUE(PlayVoiceTest(Host(), "VTEST", false, 66)) << clock;
    // The lambda counts frames, so its result is doubled to get bytes.
    EXPECT_EQ(LastBufferBytes(), expected(clock) * 2) << "clock " << clock;
    EXPECT_NE(LastBufferBytes(), 900u * 2) << "the plain name is never played while a variant exists";
    EXPECT_EQ(manager->levels[40], 66);
  }
}

// With no numbered variant on disk all seven tries fail and the plain name is used. If that is
// missing too the test fails, and a file that is found but cannot be read also brings up a message
// box.
TEST_F(ScreenVolumeTest, TheVoiceTestFallsBackToThePlainNameAndFailsWithoutIt) {
  Voice("VTEST", 900);
  Voice("BROKEN", 10);
  h.folder.Write("VOICE/BROKEN", "RIFF not really a wave");
  StartWithSound();
  ASSERT_TRUE(PlayVoiceTest(Host(), "VTEST", false, -1));
  EXPECT_EQ(LastBufferBytes(), 900u * 2);
  // With -1 the voice test takes the program's voice level on channel 40, not the effect level.
  EXPECT_EQ(manager->levels[40], App()->voiceLevel);
  EXPECT_FALSE(PlayVoiceTest(Host(), "NOSUCH", false, -1));
  // Counted just before the broken file, so exactly one new box can be tied to that load.
  const size_t boxes = Boxes().size();
  EXPECT_FALSE(PlayVoiceTest(Host(), "BROKEN", false, -1));
  ASSERT_EQ(Boxes().size(), boxes + 1);
  EXPECT_EQ(Boxes().back(), "Loading test se file has failed.");
  EXPECT_TRUE(PlayVoiceTest(Host(), "VTEST", false, -1)) << "the failed load left the archive usable";
}
}  // namespace
