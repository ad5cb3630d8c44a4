// The screens' sounds on channels 35-40: loading by name, the per-index cache, failures.
#include <gtest/gtest.h>

#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "audio/SoundSystem.h"
#include "screen/ScreenBase.h"
#include "screen/ScreenSounds.h"
#include "screen/ScreenFixture.h"

namespace {
using screentest::ScreenFixture;

// Plays sounds through a screen's per-index cache and through the free functions of the system and
// voice sounds, and reads the result from the program's own sound manager. Index n plays on
// channel 35 + n, so index 2 is channel 37.
class ScreenSoundsTest : public ScreenFixture {
 protected:
  // The sounds go into the game folder before Start() runs the program. BROKEN is first written as
  // a proper sound and then overwritten, so the archive finds the name but its contents cannot be
  // loaded.
  void SetUp() override {
    Sound("TITLE01");
    Sound("TITLE03");
    Sound("BROKEN");
    h.folder.Write("SE/BROKEN", "RIFF not really a wave");
    Sound("VTEST", true);
    Start();
    manager = g_mainWnd->soundSystem->manager.get();
    ASSERT_NE(manager, nullptr);
    host = g_mainWnd->ScreenHost();
    // The screen is a member of the fixture, not one the program made, so it gets its hosts here
    // before a test plays anything through it.
    AppHarness::AttachHosts(screen);
  }
  // One load may create more than one buffer, so the tests compare this count before and after a
  // call and expect no fixed number.
  size_t Loads() const { return h.platform.sound.created.size(); }
  CSoundManager* manager = nullptr;
  IScreenHost* host = nullptr;
  CScreenBase screen;
};

TEST_F(ScreenSoundsTest, AnIndexLoadsItsSoundOnceAndReplaysIt) {
  const size_t before = Loads();
  screen.PlayCachedSound(2, "TITLE01", true, 77);
  const size_t afterFirst = Loads();
  EXPECT_GT(afterFirst, before);
  EXPECT_TRUE(manager->IsChannelPlaying(37));
  EXPECT_EQ(manager->levels[37], 77);
  // Without this stop the channel would still be playing from the first call, and the later check
  // could not show that the second call restarted it.
  manager->StopChannel(37, false);
  screen.PlayCachedSound(2, "TITLE01", true, -1);
  EXPECT_EQ(Loads(), afterFirst) << "the second play restarts the loaded sound";
  EXPECT_TRUE(manager->IsChannelPlaying(37));
  EXPECT_EQ(manager->levels[37], App()->effectLevel) << "-1 is the player's effect level";
  // Index 6 would land on channel 41 and index -1 on channel 34, both outside the screens' range.
  screen.PlayCachedSound(6, "TITLE01", true, -1);
  screen.PlayCachedSound(-1, "TITLE01", true, -1);
  EXPECT_EQ(Loads(), afterFirst) << "indices outside 0-5 are refused";
}

TEST_F(ScreenSoundsTest, TheSystemSoundSharesChannel35WithoutTheCache) {
  screen.PlayCachedSound(0, "TITLE01", true, -1);
  const size_t afterCached = Loads();
  // The system sound loads into channel 35 but leaves cachedSoundNames[0] alone, so the next play
  // of index 0 finds its name unchanged and loads nothing.
  EXPECT_TRUE(PlaySystemSound(host, "TITLE03", true, -1));
  const size_t afterSystem = Loads();
  EXPECT_GT(afterSystem, afterCached);
  screen.PlayCachedSound(0, "TITLE01", true, -1);
  EXPECT_EQ(Loads(), afterSystem) << "index 0 still remembers its own name and replays channel 35";
  EXPECT_EQ(screen.cachedSoundNames[0], "TITLE01");
}

TEST_F(ScreenSoundsTest, MissingAndBrokenSoundsFailDifferently) {
  EXPECT_FALSE(PlaySystemSound(host, "NOSUCH", true, -1));
  // Fatal on purpose, because back() on an empty list is undefined.
  ASSERT_FALSE(Boxes().empty());
  EXPECT_EQ(Boxes().back(), "Fail to open NOSUCH") << "the archive's own message, not the load failure";
  EXPECT_FALSE(PlaySystemSound(host, "BROKEN", true, -1));
  EXPECT_EQ(Boxes().back(), "Loading sound effects files has failed.");
  EXPECT_FALSE(PlayVoiceFile(host, "BROKEN", true, -1)) << "not in the voice archive";
  EXPECT_FALSE(PlaySystemSound(host, nullptr, true, -1));
}

TEST_F(ScreenSoundsTest, ResettingAScreenReleasesTheVoiceTestChannels) {
  screen.PlayCachedSound(4, "TITLE01", true, -1);
  EXPECT_TRUE(PlayVoiceFile(host, "VTEST", true, -1));
  // For a voice, -1 stands for the player's voice level, where the cached sounds take the effect
  // level.
  EXPECT_EQ(manager->levels[40], App()->voiceLevel);
  screen.PlayCachedSound(3, "TITLE03", true, -1);
  // Both channels must be playing before the reset, or the null buffers after it would prove
  // nothing.
  ASSERT_TRUE(manager->IsChannelPlaying(39));
  ASSERT_TRUE(manager->IsChannelPlaying(40));
  screen.Reset();
  EXPECT_EQ(manager->buffers[0][39], nullptr);
  EXPECT_EQ(manager->buffers[0][40], nullptr);
  EXPECT_TRUE(manager->IsChannelPlaying(38)) << "the other screen channels keep playing";
  EXPECT_TRUE(screen.cachedSoundNames[3].empty());
  EXPECT_FALSE(StopSystemSound(host, 6));
  EXPECT_FALSE(StopSystemSound(host, -1));
}

}  // namespace
