// The demo's generated effect, voice and music archives play through the channel manager and
// the stream player on the test device.
#include <algorithm>

#include "AudioFixture.h"
#include "app/MainWnd.h"
#include "resource/ArchiveSet.h"

namespace {

// Plays the demo's sounds from their archives to mixed samples. SetUp makes a window, starts the
// sound system on its audio host and then fills the window's three archive slots, which both tests
// depend on. Effects and voice are read entry by entry and loaded into channels, while the theme
// is asked for by name alone. Peak then judges loudness from the device output, and each call
// moves playback on.
class DemoSoundTest : public AudioFixture {
 protected:
  void SetUp() override {
    AudioFixture::SetUp();
    demo = std::string(VELTHARN_BINARY_DIR) + "/demo/";
    // The archives are the window's, reached through its audio host; no window is created.
    wnd = std::make_unique<CMainWnd>();
    host = wnd->AudioHost();
    StartSound();
    for (auto [set, name] : {std::pair{&wnd->effectArchive, "SE"}, std::pair{&wnd->voiceArchive, "VOICE"},
                             std::pair{&wnd->oggMusicArchive, "WMSC"}}) {
      *set = std::make_unique<CArchiveSet>();
      (*set)->Open(demo, name, "ogg");
      ASSERT_GT((*set)->volumeCount, 0) << "the demo's archive " << name;
    }
  }
  void TearDown() override {
    // The system goes before the window because it was built on the window's audio host; the
    // base's second reset then finds it empty.
    system.reset();
    wnd.reset();
    AudioFixture::TearDown();
  }
  // Largest absolute left sample of `frames` frames mixed from now on.
  int Peak(uint32_t frames) {
    const auto left = MixLeft(frames);
    int peak = 0;
    // Widened to int so that -32768 counts as 32768, which int16_t cannot hold.
    for (int16_t v : left) peak = std::max(peak, std::abs(static_cast<int>(v)));
    return peak;
  }
  std::string demo;
  std::unique_ptr<CMainWnd> wnd;
};

TEST_F(DemoSoundTest, EffectsAndTheVoicePlayOnTheirChannels) {
  const struct {
    const char* name;
    int channel;
    bool voice;
  } sounds[] = {{"CHIME.WAV", 0, false}, {"BEEP.WAV", 1, false}, {"BLIP.WAV", 2, false},
                {"BUZZ.WAV", 3, false},  {"V0001.WAV", 32, true}};
  for (const auto& s : sounds) {
    SCOPED_TRACE(s.name);
    CArchiveFile* file = s.voice ? wnd->OpenVoiceEntry(s.name, true) : wnd->OpenSoundEffectEntry(s.name, true);
    ASSERT_NE(file, nullptr);
    CArchiveSet* set = s.voice ? wnd->voiceArchive.get() : wnd->effectArchive.get();
    ASSERT_TRUE(system->LoadSound(file, static_cast<uint32_t>(set->GetEntrySize()), s.channel));
    // Closed only after LoadSound has had the open entry and its size; playback below must work
    // without it.
    set->CloseEntry();
    manager->SetChannelLevel(s.channel, 255);
    manager->PlayChannel(s.channel, false, false);
    EXPECT_TRUE(manager->IsChannelPlaying(s.channel));
    const int peak = Peak(2000);
    EXPECT_GT(peak, 6500) << "the tones are written at amplitude 8000";
    EXPECT_LT(peak, 9500);
    device().MixFrames(22050 * 2);
    EXPECT_FALSE(manager->IsChannelPlaying(s.channel)) << "a play-once sound ends";
  }
}

TEST_F(DemoSoundTest, TheThemeStreamsAndLoopsOnChannel33) {
  ASSERT_TRUE(manager->LoadWave(nullptr, 0, 33, "THEME.WAV"));
  manager->SetChannelLevel(33, 255);
  manager->PlayChannel(33, true, false);
  device().RunMs(25000, 10);
  EXPECT_TRUE(manager->IsChannelPlaying(33));
  EXPECT_GT(Peak(2000), 6500) << "still sounding after the loop came round";
  // The position counts on across loops instead of returning to 0, and the 200 ms tolerance also
  // absorbs the 2000 frames Peak just mixed.
  EXPECT_NEAR(static_cast<double>(manager->GetChannelPositionMs(33)), 25000.0, 200.0);
  manager->StopChannel(33, false);
  EXPECT_FALSE(manager->IsChannelPlaying(33));
}

}  // namespace
