// Main-window services: repaint requests, message boxes that suspend input, sound names, the
// thread priority message.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "app/MainWnd.h"
#include "platform/Events.h"
#include "platform/Process.h"
#include "support/AppHarness.h"

namespace {

TEST(MainWndServicesTest, EmptyRectanglesCauseNoPaint) {
  AppHarness h;
  ASSERT_TRUE(h.Start());
  h.platform.window.ClearPresents();
  // Zero width, zero height and a right edge left of the left edge (30 to 20) all count as empty.
  for (plat::Rect r : {plat::Rect{10, 10, 10, 20}, plat::Rect{10, 10, 20, 10}, plat::Rect{30, 0, 20, 5}})
    g_mainWnd->InvalidateAndUpdate(r);
  EXPECT_EQ(h.platform.window.PresentCount(), 0u);
  g_mainWnd->InvalidateAndUpdate(plat::Rect{10, 10, 20, 30});
  ASSERT_EQ(h.platform.window.PresentCount(), 1u);
  const auto p = h.platform.window.Presents()[0];
  EXPECT_EQ(p.rect.left, 10);
  EXPECT_EQ(p.rect.bottom, 30);
}

// Samples the window's flags while the box is up; once ShowMessageBox returns they are already
// restored, so a check made afterwards could not see the suspension.
class ObservingBox : public plat::IMessageBox {
 public:
  int Show(const std::string& text, const std::string& caption, unsigned) override {
    seenModal = g_mainWnd->modalActive;
    seenInput = g_mainWnd->inputEnabled;
    seenCaption = caption;
    seenText = text;
    return plat::IdNo;
  }
  // Starting at -1 keeps "Show was not called" distinct from a flag read as 0.
  int seenModal = -1, seenInput = -1;
  std::string seenCaption, seenText;
};

TEST(MainWndServicesTest, MessageBoxesSuspendInputAndRestoreIt) {
  AppHarness h;
  h.WriteSetup("[StartUpInfo]\nTITLE=Caption Title\n");
  ASSERT_TRUE(h.Start());
  ObservingBox box;
  plat::Sys().messageBox = &box;
  g_mainWnd->inputEnabled = 1;
  EXPECT_EQ(g_mainWnd->ShowMessageBox("hello", plat::mb::YesNo), plat::IdNo);
  EXPECT_EQ(box.seenModal, 1);
  EXPECT_EQ(box.seenInput, 0);
  EXPECT_EQ(box.seenCaption, "Caption Title");
  EXPECT_EQ(g_mainWnd->modalActive, 0);
  EXPECT_EQ(g_mainWnd->inputEnabled, 1);
  g_mainWnd->inputEnabled = 0;
  g_mainWnd->ShowMessageBoxCaption("x", "Warning", plat::mb::Ok);
  EXPECT_EQ(box.seenCaption, "Warning");
  EXPECT_EQ(g_mainWnd->inputEnabled, 0) << "the previous value comes back";
  // The box is a local declared after the harness, so it dies first; the harness's own box must be
  // back before then or the service pointer would dangle.
  plat::Sys().messageBox = &h.platform.messageBox;
}

TEST(MainWndServicesTest, SoundNamesPreferOgg) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Only a .wav at the very end is replaced, in whatever case, and the stem keeps its own case;
  // .wav inside a folder name or before another extension stays.
  const Case cases[] = {
      {"bell.wav", "bell.OGG"},   {"BELL.WAV", "BELL.OGG"},       {"bell.Wav", "bell.OGG"},
      {"bell", "bell"},           {"se\\bell.wav", "se\\bell.OGG"}, {"bell.ogg", "bell.ogg"},
      {"a.wav.mid", "a.wav.mid"}, {"dir.wav\\bell", "dir.wav\\bell"},
  };
  for (const Case& c : cases) EXPECT_EQ(CMainWnd::SoundEntryName(c.in), c.out) << c.in;
}

TEST(MainWndServicesTest, Message405SetsTheThreadPriorityByItsIndex) {
  AppHarness h;
  ASSERT_TRUE(h.Start());
  using P = plat::ThreadPriority;
  // Indexes 0 to 4 run from lowest to highest; anything outside, such as 5 or -1, falls back to
  // Normal.
  const std::pair<intptr_t, P> cases[] = {{0, P::Lowest},      {1, P::BelowNormal}, {2, P::Normal}, {3, P::AboveNormal},
                                          {4, P::Highest},     {5, P::Normal},      {-1, P::Normal}};
  std::vector<P> expected;
  for (const auto& [index, priority] : cases) {
    plat::Event e;
    e.type = plat::EventType::Message;
    e.message = CMainWnd::kThreadPriorityMessage;
    e.wparam = index;
    h.platform.events.Push(e);
    expected.push_back(priority);
  }
  // All seven messages are queued before this one pump, so the comparison also checks that they
  // are handled in order.
  h.Pump(1);
  EXPECT_EQ(h.platform.process.priorities, expected);
}

TEST(MainWndServicesTest, DestroyWaitsForTheColourFadeWorkerRunningWhatItHandsOver) {
  AppHarness h;
  ASSERT_TRUE(h.Start());
  g_mainWnd->colourFadeBusy = 1;
  // The worker's last act: a repaint handed to this thread, after which it clears its flag.
  plat::Event task;
  task.type = plat::EventType::Task;
  // Runs only if DestroyWindow handles events while it waits; otherwise the busy flag would stay
  // 1.
  task.task = [] { g_mainWnd->colourFadeBusy = 0; };
  h.platform.events.Push(task);
  const uint32_t before = h.platform.clock.Now();
  g_mainWnd->DestroyWindow();
  EXPECT_EQ(g_mainWnd->colourFadeBusy.load(), 0);
  EXPECT_EQ(h.platform.clock.Now() - before, 130u) << "one 100 ms wait after the 30 ms display pause";
}

}  // namespace
