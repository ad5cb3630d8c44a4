// The CD player: the play range of a track, repeat through the completion notice, pause and
// resume, positions, and the fades on the mixer's CD group; on the test drive and the virtual
// clock.
#include <gtest/gtest.h>

#include <memory>

#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "audio/CdAudio.h"
#include "audio/MixerControl.h"
#include "platform/CdDrive.h"
#include "platform/test/TestPlatform.h"
#include "support/TempFolder.h"
#include "tools/lib/sound/SoundFixtures.h"

namespace {

// A silent 8-bit mono WAVE track at 1000 Hz, `cdFrames` (75ths of a second) long.
std::string Track(uint32_t cdFrames, int16_t value = 0) {
  tool::sound::Pcm p;
  p.rate = 1000;
  p.channels = 1;
  p.samples.assign((cdFrames * 1000 + 74) / 75, value);
  const auto bytes = tool::sound::WritePcmWave(p, 16);
  return std::string(bytes.begin(), bytes.end());
}
constexpr uint32_t Msf(uint32_t m, uint32_t s, uint32_t f) { return (m * 60 + s) * 75 + f; }

class CdAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform.Install();
    app = std::make_unique<CGameApp>();
    platform.cd.SetDiscFolder(folder.Path());
    wnd = std::make_unique<CMainWnd>();
    wnd->mixer = std::make_unique<CMixerControl>();
    wnd->cdPlayer = std::make_unique<CCdAudio>(wnd->AudioHost(), -1, 2, 17);
    cd = wnd->cdPlayer.get();
  }
  void TearDown() override {
    wnd.reset();
    app.reset();
    plat::Install(plat::Services{});
  }
  // The drive's calls since the last look.
  std::vector<std::string> Calls() {
    std::vector<std::string> out(platform.cd.calls.begin() + static_cast<ptrdiff_t>(seen), platform.cd.calls.end());
    seen = platform.cd.calls.size();
    return out;
  }
  // The plays among the drive's calls since the last look.
  std::vector<std::string> Plays() {
    std::vector<std::string> out;
    for (const std::string& c : Calls())
      if (c.rfind("play", 0) == 0) out.push_back(c);
    return out;
  }
  // Posted events of one type waiting in the queue (the others are dropped).
  std::vector<plat::Event> Posted(plat::EventType type) {
    std::vector<plat::Event> out;
    plat::Event e;
    while (platform.events.Poll(e))
      if (e.type == type) out.push_back(std::move(e));
    return out;
  }

  plat::test::TestPlatform platform;
  TempFolder folder;
  std::unique_ptr<CGameApp> app;
  std::unique_ptr<CMainWnd> wnd;
  CCdAudio* cd = nullptr;  // the window's CD player
  size_t seen = 0;
};

TEST_F(CdAudioTest, ATrackPlaysFromItsStartToTwoSecondsBeforeItsEnd) {
  const struct {
    uint32_t length;
    const char* play;
  } cases[] = {
      {Msf(3, 1, 40), "play 02:00:00:00-02:02:59:40 notify"},
      {Msf(0, 1, 10), "play 02:00:00:00-02:00:01:10 notify"},  // under 2 s in its first minute: whole
      {Msf(1, 0, 30), "play 02:00:00:00-02:00:58:30 notify"},
      {Msf(1, 1, 0), "play 02:00:00:00-02:00:59:00 notify"},
      {Msf(0, 2, 5), "play 02:00:00:00-02:00:00:05 notify"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.play);
    folder.Write("TRACK02.WAV", Track(c.length));
    cd->SetTrack(2, false);
    cd->Play();
    EXPECT_TRUE(cd->IsOpen());
    EXPECT_EQ(Plays(), std::vector<std::string>{c.play});
    cd->Stop();
    EXPECT_FALSE(cd->IsOpen());
  }
}

TEST_F(CdAudioTest, TracksThatCannotPlayAreRefusedAndForgotten) {
  // No track files: no drive, nothing plays and the track stays.
  cd->SetTrack(2, false);
  cd->Play();
  EXPECT_FALSE(cd->IsOpen());
  EXPECT_EQ(cd->track, 2);
  folder.Write("TRACK02.WAV", Track(Msf(0, 5, 0)));
  // 258 would land on track 2 in the position's track byte; track 0 and below mean none, and
  // no device is opened for them.
  for (int32_t track : {3, 100, 258, -1, 0}) {
    SCOPED_TRACE(track);
    cd->SetTrack(track, true);
    cd->Play();
    EXPECT_FALSE(cd->IsOpen());
    EXPECT_TRUE(Plays().empty());
    EXPECT_EQ(cd->track, track > 0 ? 0 : track);
    EXPECT_EQ(cd->deviceId, 0u);
  }
}

TEST_F(CdAudioTest, TheNoticeReplaysARepeatingTrackAndStopsAnOther) {
  folder.Write("TRACK02.WAV", Track(Msf(0, 3, 0)));
  for (bool repeat : {true, false}) {
    SCOPED_TRACE(repeat ? "repeat" : "once");
    cd->SetTrack(2, repeat);
    cd->Play();
    Calls();
    Posted(plat::EventType::CdNotify);  // what the play before left
    // The play ends after 1 s on the virtual clock with a notice of success for this device.
    platform.sound.RunMs(990, 10);
    EXPECT_TRUE(Posted(plat::EventType::CdNotify).empty());
    platform.sound.RunMs(20, 10);
    const auto notices = Posted(plat::EventType::CdNotify);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].wparam, plat::cd_notify::kSuccessful);
    EXPECT_EQ(notices[0].lparam, static_cast<intptr_t>(cd->deviceId));
    cd->OnPlayNotify();
    if (repeat) {
      EXPECT_TRUE(cd->IsOpen());
      EXPECT_EQ(Calls(), (std::vector<std::string>{"format tmsf", "length 2 -> 0:03:00", "format tmsf",
                                                   "play 02:00:00:00-02:00:01:00 notify"}));
      cd->Stop();
    } else {
      EXPECT_FALSE(cd->IsOpen());
      EXPECT_EQ(Calls(), (std::vector<std::string>{"stop", "close"}));
    }
  }
}

TEST_F(CdAudioTest, PauseAndResumeGoOnWhereTheDiscStood) {
  folder.Write("TRACK02.WAV", Track(Msf(0, 10, 0)));
  folder.Write("TRACK03.WAV", Track(Msf(0, 10, 0)));
  cd->SetTrack(3, false);
  cd->Play();
  platform.sound.RunMs(500, 10);
  Calls();
  cd->Pause(true);
  EXPECT_FALSE(cd->IsOpen());
  EXPECT_EQ(cd->paused, 1);
  cd->Pause(false);
  EXPECT_TRUE(cd->IsOpen());
  EXPECT_EQ(Plays(), std::vector<std::string>{"play -03:00:08:00 notify"}) << "from where it stood";
  // Standing on another track, the resume starts the player's track from its start.
  const uint32_t track2 = plat::PackTmsf(2, 0, 0, 0);
  ASSERT_TRUE(platform.cd.Play(cd->deviceId, &track2, nullptr, false));
  Calls();
  cd->Pause(false);
  EXPECT_EQ(Plays(), std::vector<std::string>{"play 03:00:00:00-03:00:08:00 notify"});
  // Without a device the resume closes the player.
  cd->Stop();
  cd->Pause(false);
  EXPECT_FALSE(cd->IsOpen());
}

TEST_F(CdAudioTest, PositionsSinceTheTrackStarted) {
  folder.Write("TRACK02.WAV", Track(Msf(0, 4, 0)));
  folder.Write("TRACK03.WAV", Track(Msf(1, 0, 0)));
  uint32_t ms = 7, a = 7, b = 7, c = 7, d = 7;
  EXPECT_FALSE(cd->GetPosition(0, &ms, &a, &b, &c, &d)) << "not playing";
  EXPECT_EQ(std::vector<uint32_t>({ms, a, b, c, d}), std::vector<uint32_t>(5, 0));
  cd->SetTrack(3, false);
  cd->Play();
  EXPECT_EQ(cd->startPosition, 4000u) << "the disc's own position: track 3 starts after 4 s";
  platform.sound.RunMs(2000, 10);
  ASSERT_TRUE(cd->GetPosition(0, &ms, nullptr, nullptr, nullptr, nullptr));
  EXPECT_NEAR(ms, 2000.0, 2.0);
  ASSERT_TRUE(cd->GetPosition(1, nullptr, &a, &b, &c, &d));
  EXPECT_EQ(std::vector<uint32_t>({a, b, c, d}), std::vector<uint32_t>({0, 6, 0, 0}));
  ASSERT_TRUE(cd->GetPosition(2, nullptr, &a, &b, &c, &d));
  EXPECT_EQ(std::vector<uint32_t>({a, b, c, d}), std::vector<uint32_t>({3, 0, 2, 0}));
  EXPECT_FALSE(cd->GetPosition(3, &ms, &a, &b, &c, &d)) << "only modes 0-2";
  // The disc moved back to an earlier track: the position counts as 0, not as a wrapped number.
  const uint32_t track2 = plat::PackTmsf(2, 0, 1, 0);
  ASSERT_TRUE(platform.cd.Play(cd->deviceId, &track2, nullptr, false));
  ASSERT_TRUE(cd->GetPosition(0, &ms, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(ms, 0u);
}

TEST_F(CdAudioTest, FadesMoveTheCdGroupAndAFinishedFadeOutStopsTheCd) {
  folder.Write("TRACK02.WAV", Track(Msf(0, 30, 0), 10000));
  wnd->mixer->SetLevel(2, 200);
  cd->SetTrack(2, false);
  cd->Play();
  ASSERT_TRUE(cd->FadeOut(2000));
  EXPECT_EQ(cd->fadeLevel, 200);
  const uint32_t t0 = 100000;
  cd->FadeTick(t0);
  EXPECT_EQ(wnd->mixer->GetLevel(2), 200);
  cd->FadeTick(t0 + 1000);
  EXPECT_EQ(wnd->mixer->GetLevel(2), 100);
  EXPECT_TRUE(Posted(plat::EventType::Message).empty());
  cd->FadeTick(t0 + 2000);
  EXPECT_EQ(wnd->mixer->GetLevel(2), 0);
  EXPECT_FALSE(cd->IsFading());
  const auto done = Posted(plat::EventType::Message);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].message, WM_CD_FADE_DONE);
  // The window's handler stops the CD, which then waits a second.
  const uint32_t before = platform.clock.Now();
  wnd->OnMessage(WM_CD_FADE_DONE, 0, 0);
  EXPECT_FALSE(cd->IsOpen());
  EXPECT_EQ(platform.clock.Now() - before, 1000u);

  // A fade-in set up before the play rises to the level the group had; the play keeps it.
  wnd->mixer->SetLevel(2, 160);
  ASSERT_TRUE(cd->FadeIn(1000));
  wnd->mixer->SetLevel(2, 0);
  cd->Play();
  EXPECT_TRUE(cd->IsFading());
  cd->FadeTick(t0);
  EXPECT_EQ(wnd->mixer->GetLevel(2), 0);
  cd->FadeTick(t0 + 250);
  EXPECT_EQ(wnd->mixer->GetLevel(2), 40);
  // The fade is heard: the output follows the CD line.
  const size_t at = platform.sound.output.size();
  platform.sound.RunMs(10, 10);
  EXPECT_NEAR(platform.sound.output[at + 2], 10000.0 * (65535 * 40 / 255) / 65535, 1.0);
  cd->FadeTick(t0 + 1000);
  EXPECT_EQ(wnd->mixer->GetLevel(2), 160);
  EXPECT_FALSE(cd->IsFading());
  const uint32_t stopAt = platform.clock.Now();
  cd->Stop();
  EXPECT_EQ(platform.clock.Now(), stopAt) << "only the end of a fade-out makes the stop wait";
}

TEST_F(CdAudioTest, AFadeInWhileATrackPlaysStopsThatTrackFirst) {
  folder.Write("TRACK02.WAV", Track(Msf(0, 30, 0), 10000));
  folder.Write("TRACK03.WAV", Track(Msf(0, 30, 0), 10000));
  wnd->mixer->SetLevel(2, 160);
  cd->SetTrack(2, false);
  cd->Play();
  ASSERT_TRUE(cd->IsOpen());
  Calls();
  // The next track with a fade-in, as the music commands start one.
  ASSERT_TRUE(cd->FadeIn(1000));
  EXPECT_FALSE(cd->IsOpen());
  const std::vector<std::string> calls = Calls();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0].rfind("stop", 0), 0u) << calls[0];
  EXPECT_EQ(calls[1].rfind("close", 0), 0u) << calls[1];
  wnd->mixer->SetLevel(2, 0);
  cd->SetTrack(3, false);
  cd->Play();
  ASSERT_TRUE(cd->IsOpen());
  EXPECT_EQ(Plays().size(), 1u);
  EXPECT_TRUE(cd->IsFading());
  const uint32_t t0 = 50000;
  cd->FadeTick(t0);
  EXPECT_EQ(wnd->mixer->GetLevel(2), 0);
  cd->FadeTick(t0 + 500);
  EXPECT_EQ(wnd->mixer->GetLevel(2), 80);
  cd->FadeTick(t0 + 1000);
  EXPECT_EQ(wnd->mixer->GetLevel(2), 160) << "the new track rises to the level the group had";
}

TEST_F(CdAudioTest, WithoutACdVolumeControlAFadeOutStopsAtOnce) {
  folder.Write("TRACK02.WAV", Track(Msf(0, 10, 0)));
  for (uint32_t type : {plat::mixer_line::kCompactDisc, plat::mixer_line::kAuxiliary, plat::mixer_line::kDigital})
    platform.sound.RemoveMixerLine(type);
  wnd->mixer = std::make_unique<CMixerControl>();
  cd->SetTrack(2, false);
  cd->Play();
  EXPECT_TRUE(cd->FadeOut(1000));
  EXPECT_FALSE(cd->IsOpen());
  EXPECT_FALSE(cd->IsFading());
  EXPECT_FALSE(cd->FadeIn(1000));
}

}  // namespace
