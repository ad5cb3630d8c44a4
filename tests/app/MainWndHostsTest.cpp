// The main window as host of the audio players and the stage: the objects it builds hold its
// hosts, every answer is read from the window when asked (objects are replaced at run time),
// and a repaint handed over from another thread looks the window up when it runs.
#include <gtest/gtest.h>

#include <memory>

#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "audio/AudioHost.h"
#include "audio/CdAudio.h"
#include "audio/MixerControl.h"
#include "audio/MoviePlayer.h"
#include "platform/Platform.h"
#include "resource/ArchiveSet.h"
#include "resource/PictureArchive.h"
#include "savefile/SystemSaveFile.h"
#include "screen/MessageWindowSet.h"
#include "stage/Stage.h"
#include "stage/StageHost.h"
#include "support/AppHarness.h"

namespace {

TEST(MainWndHostsTest, TheObjectsTheWindowBuildsHoldItsHosts) {
  AppHarness h;
  ASSERT_TRUE(h.Start());
  CMainWnd& wnd = *g_mainWnd;
  ASSERT_NE(wnd.AudioHost(), nullptr);
  ASSERT_NE(wnd.StageHost(), nullptr);
  EXPECT_EQ(wnd.moviePlayer->owner, wnd.AudioHost());
  EXPECT_EQ(wnd.cdPlayer->owner, wnd.AudioHost());
  EXPECT_EQ(wnd.stage->Host(), wnd.StageHost());
  // The stage's message windows are the set the window made for it.
  ASSERT_NE(wnd.MessageWindowSet(), nullptr);
  EXPECT_EQ(static_cast<IMessageWindowLayer*>(wnd.MessageWindowSet()), wnd.stage->messageWindows.get());
  EXPECT_NE(wnd.MessageWindowSet()->Window(0), nullptr);
  EXPECT_EQ(wnd.StageHost()->SaveFile(), wnd.saveFile.get());
  EXPECT_EQ(h.Exit(), 0);
}

// Each getter follows the window's member as it is replaced, and is null while it is.
TEST(MainWndHostsTest, AnswersAreTheWindowsMembersWhenAsked) {
  plat::test::TestPlatform platform;
  platform.Install();
  CGameApp app;
  CMainWnd wnd;
  IAudioHost& audio = *wnd.AudioHost();
  IStageHost& stage = *wnd.StageHost();
  EXPECT_EQ(audio.Mixer(), nullptr);
  EXPECT_EQ(audio.MusicArchive(), nullptr);
  EXPECT_EQ(audio.FindMusicEntry("BGM01.OGG"), nullptr);
  EXPECT_EQ(stage.Pictures(), nullptr);
  EXPECT_EQ(stage.DataArchive(), nullptr);
  EXPECT_EQ(stage.SaveFile(), nullptr);
  EXPECT_EQ(stage.ScreenBackdrop(), nullptr);
  EXPECT_EQ(stage.GetVariable(3), 0) << "no scenario engine";
  stage.SetVariable(3, 9);
  EXPECT_FALSE(stage.IsMessageSkip());
  for (int round = 0; round < 2; ++round) {
    wnd.mixer = std::make_unique<CMixerControl>();
    wnd.oggMusicArchive = std::make_unique<CArchiveSet>();
    wnd.pictureArchive = std::make_unique<CPictureArchive>();
    wnd.dataArchive = std::make_unique<CArchiveSet>();
    wnd.saveFile = std::make_unique<CSystemSaveFile>();
    EXPECT_EQ(audio.Mixer(), wnd.mixer.get()) << round;
    EXPECT_EQ(audio.MusicArchive(), wnd.oggMusicArchive.get()) << round;
    EXPECT_EQ(stage.Pictures(), wnd.pictureArchive.get()) << round;
    EXPECT_EQ(stage.DataArchive(), wnd.dataArchive.get()) << round;
    EXPECT_EQ(stage.SaveFile(), wnd.saveFile.get()) << round;
  }
  wnd.quitting = 1;
  EXPECT_TRUE(stage.IsQuitting());
  wnd.quitting = 0;
  EXPECT_FALSE(stage.IsQuitting());
  wnd.mixer.reset();
  wnd.saveFile.reset();
  EXPECT_EQ(audio.Mixer(), nullptr);
  EXPECT_EQ(stage.SaveFile(), nullptr);
  plat::Install(plat::Services{});
}

TEST(MainWndHostsTest, TheResumeDelayWaitsForTheSheetOnlyWhenAskedTo) {
  const struct {
    uint8_t pending;
    uint8_t sheet;
    bool onlyWithoutSheet;
    bool expected;
  } rows[] = {
      {0, 0, false, false}, {1, 0, false, true}, {1, 1, false, true},
      {1, 0, true, true},   {1, 1, true, false}, {0, 1, true, false},
  };
  plat::test::TestPlatform platform;
  platform.Install();
  CGameApp app;
  CMainWnd wnd;
  for (const auto& r : rows) {
    wnd.resumeDelayPending = r.pending;
    wnd.sheetActive = r.sheet;
    EXPECT_EQ(wnd.AudioHost()->ResumeDelayPending(r.onlyWithoutSheet), r.expected)
        << int(r.pending) << int(r.sheet) << r.onlyWithoutSheet;
  }
  wnd.AudioHost()->ClearResumeDelay();
  EXPECT_EQ(wnd.resumeDelayPending, 0);
  plat::Install(plat::Services{});
}

// The colour-fade worker's repaint: a task for the window's thread that paints only if the
// window is still there and not closing when it runs.
TEST(MainWndHostsTest, APostedRepaintLooksTheWindowUpWhenItRuns) {
  AppHarness h;
  ASSERT_TRUE(h.Start());
  auto runPosted = [&h] {
    plat::Event e;
    int tasks = 0;
    while (h.platform.events.Poll(e))
      if (e.type == plat::EventType::Task && e.task) {
        e.task();
        ++tasks;
      }
    return tasks;
  };
  runPosted();
  const plat::Rect rect{10, 20, 110, 120};
  const struct {
    uint8_t quitting;
    bool paints;
  } rows[] = {{1, false}, {0, true}};
  for (const auto& r : rows) {
    h.platform.window.ClearPresents();
    g_mainWnd->StageHost()->PostRepaint(rect);
    EXPECT_EQ(h.platform.window.PresentCount(), 0u) << "nothing is painted on the posting thread";
    g_mainWnd->quitting = r.quitting;
    EXPECT_EQ(runPosted(), 1);
    g_mainWnd->quitting = 0;
    EXPECT_EQ(h.platform.window.PresentCount() > 0, r.paints) << int(r.quitting);
  }
  EXPECT_EQ(h.Exit(), 0);
}

}  // namespace
