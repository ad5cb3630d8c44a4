// The sleeping frame loop: after each pass everything whose state changes without input names
// its next deadline, and the loop sleeps until then or until the next event; the game clock read
// between passes is current. Each story is played as the program plays it: between the passes
// the virtual clock jumps to what the pass asked for or to the next scripted event, and no wait
// icon or other timer keeps the loop awake.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "scenario/ScenarioEngine.h"
#include "screen/StoryFixture.h"
#include "support/ProgramParts.h"
#include "tools/lib/sound/SoundFixtures.h"

namespace {
using screentest::kOpenWindow;
using screentest::Story;

// A mono tone of `ms` milliseconds at 22050 Hz as a RIFF WAVE member of the effect or voice
// archive.
void WriteTone(AppHarness& h, const std::string& member, uint32_t ms) {
  const auto wave = tool::sound::WritePcmWave(tool::sound::MakeTone(22050, 1, 22050 * ms / 1000, 440, 0.3), 16);
  h.folder.Write(member, std::string(wave.begin(), wave.end()));
}

// One pass of the message loop with its sleep; the sound of the time that passed is mixed.
bool Pass(Story& s) {
  const bool more = s.h.app->PumpOnce();
  s.h.platform.sound.MixToClock();
  return more;
}

struct Family {
  const char* what;
  const char* before;  // the story up to the command that waits (the window is open)
  const char* waits;   // the command measured: variable 10 gets the time it took
  std::function<void(Story&, uint32_t at)> input;  // what the player does, from `at` on
  uint32_t lasts;                                   // ms the command should last
  int maxPasses;
};

TEST(NextPassTimeTest, EachFamilyEndsItsWaitOnTimeWithTheLoopAsleep) {
  const Family families[] = {
      {"a click wait passes on the first click (its release at 540 ms)", "", "WaitClick 1, 0",
       [](Story& s, uint32_t at) { s.Click(at + 500); }, 540, 12},
      {"a click wait passes on the first tap of Return", "", "WaitClick 1, 0",
       [](Story& s, uint32_t at) { s.Key(at + 500, plat::vk::Return); }, 540, 12},
      {"auto forward ends a 20-column line by itself after ((20 / 2) x 13 + 1) x 20 ms",
       "SetOption 12, 1\nSetVariable 2, 20\nSetMessageColumns 2, 20\n", "WaitClick 1, 0", nullptr, 2620, 12},
      {"a 1000 ms pan", "CreatePage 2, 1280, 480\n", "StartView 0, 2, 0, 0, 1280, 480, 0, 0, 640, 480, 0, 0, 640, 0, 1000",
       nullptr, 1000, 700},
      // Eight steps of 480 / 8 = 60 ms: the first at once, each later one in the first
      // millisecond past its time; the eighth, 7 x 61 ms after the first, ends it.
      {"a shake of 4 jolts over 480 ms", "", "Shake 4, 6, 4, 480", nullptr, 7 * 61, 30},
      {"an effect waited for: 200 ms", "LoadEffect \"S200\", 5\n", "PlayEffect 5, 0", nullptr, 200, 12},
      {"a voice waited for: 300 ms", "LoadVoice \"V300\"\n", "ReplayVoice 0", nullptr, 300, 12},
      {"a voice that WaitVoice waits for", "LoadVoice \"V300\"\nReplayVoice 1\n", "WaitVoice", nullptr, 300, 12},
      {"the window's slide-in holds the story for its 200 ms", "CloseMessageWindow 0\nSetTimer 300\nWaitTimer\n",
       "OpenMessageWindow 0", nullptr, 200, 40},
  };
  for (const Family& f : families) {
    SCOPED_TRACE(f.what);
    Story s(std::string(kOpenWindow) + f.before + "StartPlayTimer 0\n" + f.waits + "\nStorePlayTime 10\nHalt\n");
    WriteTone(s.h, "SE/S200", 200);
    WriteTone(s.h, "VOICE/V300", 300);
    ASSERT_TRUE(s.Start());
    // The window has slid in and the story stands at the command.
    ASSERT_TRUE(s.h.RunUntil([&] { return s.Engine().playTimer.running != 0; }));
    const uint32_t at = s.Now();
    if (f.input) f.input(s, at);
    const int passes = s.SleepUntil(at + f.lasts + 1000);
    EXPECT_GE(s.Var(10), static_cast<int>(f.lasts)) << "not early";
    EXPECT_LE(s.Var(10), static_cast<int>(f.lasts) + 1) << "and not late";
    EXPECT_LE(passes, f.maxPasses) << "the loop slept between the passes it needed";
  }
}

// A stopped engine's next step ends the program: nothing else has to wake the loop for it.
TEST(NextPassTimeTest, AStoppedEngineEndsTheProgramWithoutAnEvent) {
  const char* stops[] = {"ReturnScenario", "OpenArchive 0, \"NOPE\"", "LoadPopupFrame 0, 0, \"NOPE\""};
  for (const char* stop : stops) {
    SCOPED_TRACE(stop);
    Story s(std::string("SetTimer 300\nWaitTimer\n") + stop + "\nSetVariable 1, 1\nHalt\n");
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.h.RunUntil([&] { return s.Engine().GetWaitState() == 242; }));
    const uint32_t start = s.Now();
    s.At(start + 60000, [] {});
    uint32_t lastPass = start;
    for (int passes = 0; passes < 100 && !s.h.app->ProgramEnded(); ++passes) {
      lastPass = s.Now();
      if (!Pass(s)) break;
    }
    EXPECT_TRUE(s.h.app->ProgramEnded());
    EXPECT_LE(lastPass - start, 301u) << "the program ended in the pass after the stop";
  }
}

// The player's hide and show slides start when the key is pressed, however long the loop slept
// before it: each takes its 200 ms (effect speed 0) from the key on.
TEST(GameClockTest, ASlideStartedByAKeyAfterALongSleepTakesItsWholeTime) {
  Story s(std::string(kOpenWindow) + "WaitClick 1, 0\nHalt\n");
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.RunUntilState(-10));
  for (const uint32_t after : {3000u, 5000u}) {
    const uint32_t key = s.Now() + after;
    s.Key(key, plat::vk::Space);
    s.SleepUntil(key);
    uint32_t end = key;
    for (int i = 0; i < 1000 && (s.Window()->IsSliding() || s.Now() == key); ++i) {
      end = s.Now();
      if (!Pass(s)) break;
    }
    EXPECT_GE(end - key, 200u) << "the slide " << after << " ms after the last pass lasts its time";
    EXPECT_LE(end - key, 201u);
  }
  EXPECT_EQ(MessageWindowState(), 1) << "hidden and shown again";
}

}  // namespace
