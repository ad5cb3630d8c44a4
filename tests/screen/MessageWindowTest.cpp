// The message window's life: creation and placement, click waits, slides, the player's hiding,
// composition onto the screen, and the window set.
#include <gtest/gtest.h>

#include "audio/SoundSystem.h"
#include "core/KeyState.h"
#include "platform/test/TestPlatform.h"
#include "resource/Surface.h"
#include "scenario/ScenarioEngine.h"
#include "screen/MessageFixture.h"
#include "support/ProgramParts.h"
#include "tools/lib/sound/SoundFixtures.h"

namespace {
using screentest::MessageFixture;
using screentest::TextStream;

// Every test starts with window 0 created from the 600 x 120 frame and placed at (20, 340), but
// not yet opened. Windows with other numbers have no pictures.
class MessageWindowTest : public MessageFixture {
 protected:
  void SetUp() override { StartWithWindow(); }
  // The window's rectangle on the screen contains a present of the recorded window.
  bool Repainted(const plat::Rect& r) const {
    // One present must cover the whole rectangle; several that cover it only together do not
    // count. Presents pile up, so a test clears them before the step it wants to judge.
    for (const auto& p : h.platform.window.Presents())
      if (p.rect.left <= r.left && p.rect.top <= r.top && p.rect.right >= r.right && p.rect.bottom >= r.bottom)
        return true;
    return false;
  }
};

TEST_F(MessageWindowTest, OpeningAWindowThatWasNeverCreatedDoesNothing) {
  CMessageWindow* never = set->Window(3);
  never->OpenText();
  never->SlideIn(200);
  EXPECT_EQ(never->shown, 0);
  EXPECT_EQ(never->IsSliding(), false);
  // A slide holds the story until it ends. One started on a window without pictures must therefore
  // not hold it either.
  EXPECT_EQ(Engine().IsRunEnabled(), 1) << "no slide pauses the story";
  EXPECT_EQ(set->GetVisibility(3), 0);
  EXPECT_EQ(set->GetVisibility(9), 0);
}

TEST_F(MessageWindowTest, RecreatingAShownWindowRepaintsWhereItWas) {
  window->Move(100, 200);
  window->OpenText();
  // Opening the window has already painted this area, and that present would satisfy the check
  // below.
  h.platform.window.ClearPresents();
  ASSERT_TRUE(set->Create(0, "FRAME", nullptr, nullptr, nullptr, nullptr, nullptr));
  // The frame at (100, 200) would reach x = 700, so the repaint is cut to the screen's right edge
  // at 640; the bottom is 200 + 120 = 320.
  EXPECT_TRUE(Repainted(plat::Rect{100, 200, 640, 320})) << "the old place on the screen is cleared";
  EXPECT_EQ(window->positionX, 0);
  EXPECT_EQ(window->shown, 0);
  // A failed load does not fall back to the window made just before: created drops to 0.
  EXPECT_FALSE(set->Create(0, "NOSUCH", nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(window->created, 0);
}

TEST_F(MessageWindowTest, AFailedCreateTakesAShownWindowOffTheScreen) {
  // The old pictures are gone before the new ones load: a window left shown would have none.
  window->Move(100, 200);
  window->OpenText();
  ASSERT_EQ(window->shown, 1);
  h.platform.window.ClearPresents();
  // The frame itself loads here; a missing second picture is enough to fail the whole creation.
  EXPECT_FALSE(set->Create(0, "FRAME", "NOSUCH", nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(window->created, 0);
  EXPECT_EQ(window->shown, 0);
  EXPECT_EQ(window->visible, 0);
  EXPECT_TRUE(Repainted(plat::Rect{100, 200, 640, 320})) << "the old place on the screen is cleared";
}

TEST_F(MessageWindowTest, AWindowIsComposedOverThePageWhileShown) {
  TheStage()->ShowPage(0, 0, 0);
  window->OpenText();
  RepaintWindow(plat::Rect{0, 0, 640, 480});
  // (30, 350) is 10 pixels inside the window's corner at (20, 340). The mask leaves only the
  // colour, so the top byte cannot make a black pixel look lit.
  EXPECT_NE(h.platform.window.PixelAt(30, 350) & 0xFFFFFF, 0u) << "the frame lies over the black page";
  EXPECT_EQ(h.platform.window.PixelAt(30, 330) & 0xFFFFFF, 0u) << "above the window";
  // Hiding is followed by a repaint of its own, because PixelAt reads what was last put on the
  // screen.
  window->SetHidden(1);
  RepaintWindow(plat::Rect{0, 0, 640, 480});
  EXPECT_EQ(h.platform.window.PixelAt(30, 350) & 0xFFFFFF, 0u) << "a hidden window is not composed";
}

TEST_F(MessageWindowTest, AClickDuringPrintingCompletesThePageButNotTheNextWait) {
  window->OpenText();
  // Two ticks of 17 ms make 34 ms, little more than one 30 ms character delay, so the click lands
  // while the page is still being typed.
  window->textEngine.charDelay = 30;
  Print(TextStream().Run("ab").Raw({0x02}).Run("cd"));
  Tick();
  Tick();
  window->OnButtonDown(0, 300, 400);
  // The press alone, without its release, switches the typing off, and the next tick brings the
  // text up to the wait.
  EXPECT_EQ(window->textEngine.typewriter, 0);
  Tick();
  EXPECT_EQ(window->outputState, output_state::kClickWait);
  EXPECT_EQ(LastLine(), "ab");
  // This release belongs to a press made during printing. If it counted, one click would both
  // complete the page and skip the wait.
  window->OnButtonUp(0, 300, 400);
  EXPECT_EQ(window->outputState, output_state::kClickWait) << "the press came before the wait";
  Click();
  EXPECT_EQ(window->outputState, output_state::kPrinting) << "a click during the wait resumes on release";
  RunOutput();
  EXPECT_EQ(LastLine(), "ab cd");
}

TEST_F(MessageWindowTest, AClickOutsideTheWindowDuringAWaitOnlyReleasesTheCapture) {
  window->OpenText();
  window->textEngine.charDelay = 0;
  Print(TextStream().Run("a").Raw({0x02}).Run("b"));
  RunOutput();
  ASSERT_EQ(window->outputState, output_state::kClickWait);
  window->OnButtonDown(0, 300, 400);
  EXPECT_EQ(window->mouseCaptured, 1);
  // The window spans x from 20 to 620, so 700 lies outside it. The capture must still be let go,
  // but the text does not go on.
  window->OnButtonUp(0, 700, 400);
  EXPECT_EQ(window->mouseCaptured, 0);
  EXPECT_EQ(window->outputState, output_state::kClickWait);
}

TEST_F(MessageWindowTest, AClickWhileTheVoicePlaysDropsTheMessagesInTextWaits) {
  CSoundManager* m = TheSoundManager();
  ASSERT_NE(m, nullptr);
  const auto tone = tool::sound::MakeTone(22050, 1, 22050, 300, 0.2);
  // The samples are 16-bit, so the size in bytes is twice their number.
  ASSERT_TRUE(m->CreateChannelBuffers(32, plat::PcmFormat(22050, 1, 16),
                                      reinterpret_cast<const uint8_t*>(tone.samples.data()),
                                      static_cast<uint32_t>(tone.samples.size() * 2)));
  m->PlayChannel(32, false, false);
  window->OpenText();
  window->textEngine.charDelay = 30;
  TextStream s;
  // Six runs, each with a wait of its own, need more than the five lines the frame holds, so the
  // text meets both kinds of wait.
  for (int i = 0; i < 6; ++i) s.Run("ab").Raw({0x02, 0x06});
  Print(s);
  Tick();
  Tick();
  window->OnButtonDown(0, 300, 400);
  window->OnButtonUp(0, 300, 400);
  EXPECT_EQ(window->textEngine.clickWaitsEnabled, 0);
  RunOutput();
  EXPECT_EQ(window->outputState, output_state::kClickWait) << "the page-end wait still comes";
  // Tells the two waits apart: the pen is so low that another row of the 16-pixel font would reach
  // the bottom of the text area, which is not so at the first run's wait.
  EXPECT_GE(window->textEngine.penY + 16 + 2, window->textEngine.lineRect.bottom);
}

TEST_F(MessageWindowTest, WhileSkippingClickWaitsResumeInTheSameFrame) {
  window->OpenText();
  window->textEngine.charDelay = 30;
  Print(TextStream().Run("a").Raw({0x02}).Run("b"));
  Engine().SetMessageSkip(1);
  // The state is read after every tick, so a click wait that lasted even to the end of one frame
  // would be caught.
  for (int frame = 0; frame < 10 && window->outputState != output_state::kIdle; ++frame) {
    Tick();
    EXPECT_NE(window->outputState, output_state::kClickWait) << "frame " << frame;
  }
  EXPECT_EQ(window->outputState, output_state::kIdle);
  EXPECT_EQ(LastLine(), "a b");
  Engine().SetMessageSkip(0);
  // A page that fills while skipping turns at once.
  window->ClearPage();
  TextStream full;
  for (int i = 0; i < 7; ++i) full.Run("x").Raw({0x06});
  Engine().SetMessageSkip(1);
  Print(full);
  RunOutput();
  // RunOutput also stops at a click wait, so only the idle state proves that the seven lines went
  // past the full page unaided.
  EXPECT_EQ(window->outputState, output_state::kIdle);
  Engine().SetMessageSkip(0);
}

TEST_F(MessageWindowTest, AWindowHiddenByThePlayerPausesAndClosesWithoutASlide) {
  window->OpenText();
  window->textEngine.charDelay = 0;
  Print(TextStream().Run("abc"));
  set->Hide(0, 1);
  EXPECT_EQ(set->GetVisibility(0), 2);
  // 20 ticks of 17 ms are 340 ms, well past the 200 ms slide.
  for (int i = 0; i < 20; ++i) Tick();  // the 200 ms hide slide and then some
  EXPECT_FALSE(window->IsSliding());
  EXPECT_EQ(window->outputState, output_state::kPrinting) << "output waits while the window is hidden";
  // Without a character delay "abc" would be out long before this, so the empty line comes from
  // the pause and not from slow typing.
  EXPECT_EQ(LastLine(), "");
  // The window is already out of sight, so closing it takes effect at once instead of after 300
  // ms.
  window->SlideOut(300);
  EXPECT_FALSE(window->IsSliding());
  EXPECT_EQ(window->shown, 0);
}

TEST_F(MessageWindowTest, SlidesPauseTheStoryAndEndWhereTheyShould) {
  window->Move(20, 300);
  struct Step {
    uint32_t at;
    int y;
  };
  Tick();
  const uint32_t start = h.platform.clock.Now();
  window->SlideIn(100);
  EXPECT_EQ(Engine().IsRunEnabled(), 0);
  // SlideIn puts the window at the lower edge of the screen at once, before any tick.
  EXPECT_EQ(window->positionY, 480);
  // From 480 to 300 in 100 ms: 1.8 pixels a millisecond.
  for (const Step& s : {Step{50, 390}, Step{99, 302}, Step{100, 300}}) {
    // Tick itself adds 17 ms, so the clock is set that much early. At 99 ms the window has moved
    // 178 of its 180 pixels, which gives 480 - 178 = 302.
    h.platform.clock.Set(start + s.at - 17);
    Tick();
    EXPECT_EQ(window->positionY, s.y) << "at " << s.at << " ms";
  }
  EXPECT_FALSE(window->IsSliding());
  EXPECT_EQ(Engine().IsRunEnabled(), 1);
  EXPECT_EQ(window->homeY, 300) << "the slide kept the window's own place";

  // The player's hide slides down in 200 ms at effect speed 0 and back up to where it was.
  set->Hide(0, 1);
  const uint32_t hideStart = h.platform.clock.Now();
  Tick(100);
  EXPECT_TRUE(window->IsSliding());
  EXPECT_EQ(Engine().IsRunEnabled(), 0);
  // 183 ms and the tick's 17 make exactly 200, the moment the slide must be over.
  h.platform.clock.Set(hideStart + 183);
  Tick();
  EXPECT_FALSE(window->IsSliding());
  EXPECT_EQ(window->positionY, 480);
  set->Hide(0, 0);
  Tick(300);
  EXPECT_EQ(window->positionY, 300);
  EXPECT_EQ(set->GetVisibility(0), 1);
}

TEST_F(MessageWindowTest, SlidingOutClosesTheWindowAtItsHome) {
  window->Move(20, 300);
  window->OpenText();
  window->SlideOut(60);
  // Six ticks are 102 ms, more than the slide's 60.
  for (int i = 0; i < 6; ++i) Tick();
  EXPECT_EQ(window->shown, 0);
  // Once closed, the window is back at its own place and not left at 480, so the next opening
  // finds it there.
  EXPECT_EQ(window->positionY, 300);
  EXPECT_EQ(window->mode, 0);
}

TEST_F(MessageWindowTest, TheSetSendsKeysAndHistoryToWindowZero) {
  // CreateWindows was not called on this set, so the questions about history must cope with having
  // no window to ask.
  CMessageWindowSet empty;
  EXPECT_EQ(empty.GetHistoryPageCount(), 0) << "no window 0 yet";
  EXPECT_FALSE(empty.HasHistory());
  EXPECT_EQ(set->currentWindow, 0);
  set->SetMessageColumns(42);
  EXPECT_EQ(set->GetMessageColumns(), 42);
  // The stage gives the same number as the set, so a change made through one is seen through the
  // other.
  EXPECT_EQ(TheStage()->GetMessageColumns(), 42);
}

}  // namespace
