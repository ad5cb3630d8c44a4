// The channel manager on the test device: levels and class scaling heard in the output,
// rotation over the duplicates, loops that resume, fades stepped by the frame clock.
#include <utility>

#include "AudioFixture.h"
#include "support/FakeAudioHost.h"
#include "audio/SoundTables.h"

namespace {

// Drives the manager through loaded channels and judges it mostly by the samples the test device
// mixes, since sounding buffers add up there. Fades are stepped by passing a time to FadeTick(),
// so they need no real waiting.
class SoundManagerTest : public AudioFixture {
 protected:
  // The host is in place before StartSound(), and the hook goes in last, when there is a manager
  // to set it on.
  void SetUp() override {
    AudioFixture::SetUp();
    host = &audioHost;
    StartSound();
    manager->setEngineChannelState = [this](int channel, uint8_t state) { stateCalls.emplace_back(channel, state); };
  }
  // Plays `channel` holding a constant sample and returns the level heard.
  int16_t Heard(int channel) {
    manager->PlayChannel(channel, false, false);
    const int16_t v = MixLeft(4)[1];
    // Stops the buffers directly so that the next call does not hear this sound added to its own.
    // StopChannel() would not do here, because it also resets the stored level that the mute test
    // relies on.
    for (auto& row : manager->buffers)
      if (row[channel]) row[channel]->Stop();
    return v;
  }
  // Each call of the engine state hook in order, as channel and state; the fade tests check both
  // that it came and that it did not come too early.
  std::vector<std::pair<int, uint8_t>> stateCalls;
  FakeAudioHost audioHost;
};

TEST_F(SoundManagerTest, LevelsPlayAtTheTableVolumeScaledByTheirClass) {
  constexpr int16_t kSample = 20000;
  // Golden volumes: the telling rows of the level table.
  const struct {
    // Channels 0, 5 and 31 follow the effect percentage, 32 follows the voice percentage, and 34
    // and 40 follow neither. The percentage scales the level before the table lookup, not the
    // millibels: 255 at 50 % becomes level 127, which gives the same -1000 as the unscaled 127 of
    // channel 40.
    int channel;
    int level;
    int effectPercent;
    int voicePercent;
    int expectedMillibel;
  } rows[] = {
      {0, 255, 100, 100, 0},       {0, 200, 100, 100, -430},   {5, 128, 100, 100, -992},
      {0, 16, 100, 100, -3938},    {0, 1, 100, 100, -7000},    {0, 255, 50, 100, -1000},
      {31, 200, 50, 100, -1422},   {32, 255, 100, 50, -1000},  {32, 255, 50, 100, 0},
      {34, 255, 50, 50, 0},        {40, 127, 10, 10, -1000},   {0, 0, 100, 100, -10000},
      {0, 255, 200, 100, 0},  // a percentage above 100 stays within the table
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "channel " << r.channel << " level " << r.level);
    app->effectPercent = static_cast<uint8_t>(r.effectPercent);
    app->voicePercent = static_cast<uint8_t>(r.voicePercent);
    Load(r.channel, Constant(64, kSample));
    manager->SetChannelLevel(r.channel, r.level);
    // A millibel is a hundredth of a decibel, so -1000 is a factor of about 0.316 and the sample
    // 20000 is heard near 6325.
    EXPECT_NEAR(Heard(r.channel), kSample * Gain(r.expectedMillibel), 1.0);
    // The stored level is the one asked for, not the scaled one, so a percentage is not applied
    // twice when the level is used again.
    EXPECT_EQ(manager->levels[r.channel], r.level);
    manager->ReleaseChannel(r.channel);
  }
}

TEST_F(SoundManagerTest, ClassMutesSilenceButKeepTheLevel) {
  Load(3, Constant(64, 20000));
  Load(32, Constant(64, 20000));
  manager->SetChannelLevel(3, 255);
  manager->SetChannelLevel(32, 255);
  manager->MuteEffects(true);
  // Muting leaves the stored level alone; that is what lets the unmute below bring back the full
  // 20000.
  EXPECT_EQ(manager->levels[3], 255);
  EXPECT_EQ(Heard(3), 0);
  EXPECT_EQ(Heard(32), 20000) << "the voice is another class";
  manager->MuteVoice(true);
  EXPECT_EQ(Heard(32), 0);
  manager->MuteEffects(false);
  EXPECT_EQ(Heard(3), 20000);
  // A stop resets the stored level: the next mute toggle applies level 0.
  manager->StopChannel(3, false);
  EXPECT_EQ(manager->levels[3], 0);
  // The effects are not muted at this point; the call still applies the stored level again, and
  // that is now 0.
  manager->MuteEffects(false);
  EXPECT_EQ(Heard(3), 0);
}

TEST_F(SoundManagerTest, PlaysRotateOverTheFourBuffers) {
  // 22050 frames last far longer than the 10 mixed after each play, so the earlier starts are all
  // still sounding at the end.
  Load(7, Constant(22050, 1000));
  // The rotation moves on before it plays, so the first play after a load uses buffer 1 and buffer
  // 0 comes fourth.
  const int expected[] = {1, 2, 3, 0, 1};
  for (int i = 0; i < 5; ++i) {
    manager->PlayChannel(7, false, false);
    EXPECT_EQ(manager->currentBuffer[7], expected[i]) << "play " << i;
    MixLeft(10);
  }
  EXPECT_EQ(MixLeft(1)[0], 4000) << "four starts sound at once (buffer 1 restarted)";
  EXPECT_TRUE(manager->IsChannelPlaying(7));
}

TEST_F(SoundManagerTest, RotationSkipsMissingDuplicates) {
  // Must be set before Load(), so that the channel is left with its first buffer alone.
  device().failDuplicates = true;
  Load(2, Constant(64, 1000));
  manager->PlayChannel(2, false, false);
  EXPECT_EQ(manager->currentBuffer[2], 0) << "only buffer 0 exists";
  manager->PlayChannel(2, false, false);
  EXPECT_EQ(manager->currentBuffer[2], 0);
  EXPECT_TRUE(manager->IsChannelPlaying(2));
}

TEST_F(SoundManagerTest, PlayReportsPlayingAtOnceWithoutWaiting) {
  Load(1, Constant(64, 1000));
  // The test clock shows whether the call waited: an unchanged time means that PlayChannel()
  // returned without sleeping.
  const uint32_t before = platform.clock.Now();
  manager->PlayChannel(1, false, true);
  EXPECT_EQ(platform.clock.Now(), before);
  EXPECT_TRUE(manager->AnyWaitedSoundPlaying());
  // The third argument belongs to the latest play: the channel still sounds, but a play without
  // the flag takes back the wait asked for before.
  manager->PlayChannel(1, false, false);
  EXPECT_FALSE(manager->AnyWaitedSoundPlaying());
  Load(32, Constant(64, 1000));
  manager->PlayChannel(32, false, false);
  EXPECT_TRUE(manager->AnyWaitedSoundPlaying()) << "the voice is always waited for";
}

TEST_F(SoundManagerTest, ALoopStoppedAndReplayedContinuesWhereItStood) {
  std::vector<int16_t> ramp(1000);
  // Each sample is ten times its frame number, so a heard value tells the exact cursor: 3000 is
  // frame 300.
  for (int i = 0; i < 1000; ++i) ramp[i] = static_cast<int16_t>(i * 10);
  Load(4, ramp);
  manager->SetChannelLevel(4, 255);
  manager->PlayChannel(4, true, false);
  MixLeft(300);
  manager->StopLooping(4);
  // StopLooping() silences the channel but keeps it marked as looping, and ReplayIfLooping() needs
  // that mark to start it again.
  EXPECT_TRUE(manager->IsLooping(4));
  EXPECT_EQ(MixLeft(10)[0], 0);
  manager->ReplayIfLooping(4);
  EXPECT_EQ(manager->currentBuffer[4], 2) << "the next buffer of the rotation";
  const auto out = MixLeft(2);
  EXPECT_EQ(out[0], 3000) << "frame 300, where the loop stopped";
  EXPECT_EQ(out[1], 3010);
  // A loop started again while it still plays starts another buffer from its own cursor.
  manager->PlayChannel(4, true, false);
  EXPECT_EQ(MixLeft(1)[0], 3020) << "buffer 2 at frame 302 plus buffer 3 at frame 0";
}

TEST_F(SoundManagerTest, OtherPlaysTakeTheNextBufferWhereItStands) {
  // Only a replay after StopLooping continues from the stop point; a play after StopChannel,
  // looping or not, starts the next buffer of the rotation from its own cursor (fresh: 0).
  std::vector<int16_t> ramp(10000);
  // Here the sample equals its frame number, so continuing from the stop point would be heard as
  // 3000.
  for (int i = 0; i < 10000; ++i) ramp[i] = static_cast<int16_t>(i);
  const struct {
    const char* what;
    bool firstLoops;
  } cases[] = {{"a one-shot stopped, then played looping", false}, {"a loop stopped, then played again", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Load(4, ramp);
    manager->SetChannelLevel(4, 255);
    manager->PlayChannel(4, c.firstLoops, false);
    MixLeft(3000);
    manager->StopChannel(4, false);
    // StopChannel() has reset the level to 0, so it is set again before the second play.
    manager->SetChannelLevel(4, 255);
    manager->PlayChannel(4, true, false);
    EXPECT_EQ(manager->currentBuffer[4], 2);
    EXPECT_EQ(MixLeft(1)[0], 0) << "buffer 2 from its start";
    manager->ReleaseChannel(4);
  }
}

TEST_F(SoundManagerTest, FadeOutHalvesAtHalfTimeThenStopsAndRestoresTheDefault) {
  // Differs from the 200 the channel plays at, so the last check can tell the class default from
  // the level before the fade.
  app->effectLevel = 128;
  Load(6, Constant(64, 1000));
  manager->SetChannelLevel(6, 200);
  manager->PlayChannel(6, true, false);
  const uint32_t t0 = platform.clock.Now();
  ASSERT_TRUE(manager->FadeOut(6, 1000));
  EXPECT_TRUE(manager->IsFadingOut(6));
  // The level falls in a straight line with the time passed in: 200 * 500 / 1000 = 100 here, and
  // 200 * 5 / 1000 = 1 at 995 ms.
  manager->FadeTick(t0 + 500);
  EXPECT_EQ(manager->levels[6], 100);
  EXPECT_TRUE(manager->IsChannelPlaying(6));
  manager->FadeTick(t0 + 995);
  EXPECT_EQ(manager->levels[6], 1);
  // Level 1 is not yet the end: the engine state is cleared once, by the tick that stops the
  // channel.
  EXPECT_TRUE(stateCalls.empty());
  manager->FadeTick(t0 + 1000);
  EXPECT_FALSE(manager->IsFadingOut(6));
  EXPECT_FALSE(manager->IsChannelPlaying(6));
  EXPECT_EQ(manager->levels[6], 128) << "the class default level";
  ASSERT_EQ(stateCalls.size(), 1u);
  EXPECT_EQ(stateCalls[0], std::make_pair(6, uint8_t{0}));
}

TEST_F(SoundManagerTest, FadeOutOfASilentChannelClearsTheStateAtOnce) {
  Load(9, Constant(64, 1000));
  // False means that no fade was started. The state hook is called all the same, since no later
  // tick would do it for this channel.
  EXPECT_FALSE(manager->FadeOut(9, 500));
  ASSERT_EQ(stateCalls.size(), 1u);
  EXPECT_EQ(stateCalls[0].first, 9);
  EXPECT_FALSE(manager->IsFadingOut(9));
}

TEST_F(SoundManagerTest, FadeInRisesToItsTargetThenTakesTheClassLevel) {
  app->voiceLevel = 90;
  Load(32, Constant(64, 1000));
  manager->SetChannelLevel(32, 200);
  EXPECT_TRUE(manager->FadeIn(32, 1000));
  // FadeIn() drops the level to 0 at once, before the first tick, so a play that follows does not
  // begin at full level.
  EXPECT_EQ(manager->levels[32], 0);
  const uint32_t t0 = platform.clock.Now();
  manager->PlayChannel(32, true, false);
  EXPECT_FALSE(manager->IsFadingIn(32)) << "playing cancels a fade";
  EXPECT_FALSE(manager->FadeIn(32, 1000)) << "a playing channel does not fade in";
  // Starts the fade directly, because FadeIn() refuses a playing channel. The target is passed in:
  // 200 * 250 / 1000 = 50 at the first tick. Once complete, the channel takes the voice level 90
  // and not the target.
  manager->StartFadeIn(32, 200, 1000);
  manager->FadeTick(t0 + 250);
  EXPECT_EQ(manager->levels[32], 50);
  manager->FadeTick(t0 + 1000);
  EXPECT_FALSE(manager->IsFadingIn(32));
  EXPECT_EQ(manager->levels[32], 90);
  EXPECT_TRUE(stateCalls.empty());
}

TEST_F(SoundManagerTest, FirstVoiceOrMusicLevelAfterAResumeWaits400Milliseconds) {
  // Both conditions count: channel 0 does not wait, and channel 32 waits only while no sheet is
  // active.
  const struct {
    int channel;
    bool sheetActive;
    uint32_t waited;
  } rows[] = {{0, false, 0}, {32, true, 0}, {32, false, 400}, {33, false, 400}};
  for (const auto& r : rows) {
    // Set again for each row, because a row that waits uses the flag up.
    audioHost.resumeDelayPending = true;
    audioHost.sheetActive = r.sheetActive;
    const uint32_t before = platform.clock.Now();
    manager->SetChannelLevel(r.channel, 100);
    EXPECT_EQ(platform.clock.Now() - before, r.waited) << "channel " << r.channel;
    // The pending delay is cleared only by the call that waited; the others leave it for a later
    // voice or music level.
    EXPECT_EQ(audioHost.resumeDelayPending, r.waited == 0);
  }
}

TEST_F(SoundManagerTest, PositionFollowsTheCursor) {
  Load(10, Constant(22050, 1000));
  EXPECT_EQ(manager->GetChannelPositionMs(11), 0u) << "an empty channel";
  manager->PlayChannel(10, false, false);
  MixLeft(11025);
  // 11025 frames at 22050 per second are half a second.
  EXPECT_EQ(manager->GetChannelPositionMs(10), 500u);
}

TEST_F(SoundManagerTest, LoadingReplacesAndReleasingEmptiesAChannel) {
  Load(12, Constant(2000, 1000));
  manager->PlayChannel(12, true, false);
  Load(12, Constant(2000, 3000));
  EXPECT_FALSE(manager->IsChannelPlaying(12)) << "loading stops the old sound";
  manager->PlayChannel(12, false, false);
  // Exactly 3000: had the replaced loop still been sounding, its 1000 would be added.
  EXPECT_EQ(MixLeft(1)[0], 3000);
  manager->ReleaseChannel(12);
  EXPECT_FALSE(manager->IsChannelPlaying(12));
  // Every duplicate goes, not only the one played last, so the later play finds no buffer to
  // start.
  for (auto& row : manager->buffers) EXPECT_EQ(row[12], nullptr);
  manager->PlayChannel(12, false, false);  // plays nothing
  EXPECT_EQ(MixLeft(1)[0], 0);
}

}  // namespace
