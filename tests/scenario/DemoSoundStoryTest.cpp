// The demo's sound scene played by the real program on the test back end: in each stretch the
// scene names (variable 60), the sounds that belong there are heard and every other one of the
// demo's sounds is silent. Each sound has a frequency of its own (demo/parts/sound.cmake).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "support/AppHarness.h"
#include "support/ProgramParts.h"
#include "tools/lib/scenario/ScenarioAssembler.h"

namespace {

constexpr double kRate = 22050;
struct Sound {
  const char* name;
  double hz;
};
constexpr Sound kSounds[] = {{"theme", 220}, {"calm piece", 392}, {"chime", 880}, {"beep", 1320},
                             {"first voice", 180}, {"second voice", 240}, {"CD track 2", 523},
                             {"CD track 3", 659}};

// What a listener hears of the stereo output: the left speaker, or one speaker playing both
// channels (a laptop's, a mono headset), which adds them and halves the sum.
enum class Speaker { Left, Mono };

double Sample(const std::vector<int16_t>& out, size_t frame, Speaker speaker) {
  if (speaker == Speaker::Left) return out[2 * frame];
  return (static_cast<double>(out[2 * frame]) + out[2 * frame + 1]) / 2;
}

// The amplitude of one frequency in the frames [from, to) of the output (Hann window).
double Amplitude(const std::vector<int16_t>& out, size_t from, size_t to, double hz, Speaker speaker) {
  const size_t n = to - from;
  const double w = 2 * M_PI * hz / kRate;
  const double coeff = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (size_t i = 0; i < n; ++i) {
    const double hann = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / static_cast<double>(n - 1));
    const double s = Sample(out, from + i, speaker) * hann + coeff * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
  return 2 * std::sqrt(std::max(power, 0.0)) / (static_cast<double>(n) * 0.5);
}

TEST(DemoGame, ItsSoundsAreHeardWhereTheSceneSaysAndSilentAfterTheirStop) {
  const std::filesystem::path demo = std::filesystem::path(VELTHARN_BINARY_DIR) / "demo";
  ASSERT_TRUE(std::filesystem::is_regular_file(demo / "ISF")) << "build the demo first";
  AppHarness h;
  h.CopyGame(demo.string());
  // Only the sound scene: a later volume of the scenario archive holds a start that calls it.
  const tool::scn::AsmResult start = tool::scn::Assemble("HoldVariables 99\nCallScenario \"SOUND\"\nEnd\n");
  ASSERT_TRUE(start.ok);
  h.folder.Write("ISF1/START.ISF", std::string(start.file.begin(), start.file.end()));

  h.platform.sound.MixToClock();  // the output starts with the clock
  const uint32_t t0 = h.platform.clock.Now();
  ASSERT_TRUE(h.Start());
  // Each stretch: its number and when it began and ended on the clock.
  struct Stretch {
    int phase;
    uint32_t from, to;
  };
  std::vector<Stretch> stretches;
  int phase = 0;
  int cdPositionHeld = 0;
  h.RunUntil([&] {
    if (!g_mainWnd || !TheEngine()) return false;
    cdPositionHeld = StoryVariable(62);
    const int now = StoryVariable(60);
    if (now != phase) {
      const uint32_t t = h.platform.clock.Now();
      if (!stretches.empty() && stretches.back().to == 0) stretches.back().to = t;
      if (now != 0) stretches.push_back({now, t, 0});
      phase = now;
    }
    return false;
  });
  ASSERT_TRUE(h.app->ProgramEnded());
  EXPECT_TRUE(h.platform.messageBox.calls.empty());
  EXPECT_EQ(cdPositionHeld, 1) << "the CD's position in milliseconds since its track started";

  // What each stretch plays.
  const std::map<int, std::vector<std::string>> heard = {
      {1, {"theme"}},
      {2, {"theme", "chime"}},
      {3, {"theme", "chime", "beep"}},
      {4, {"theme"}},
      {5, {"theme", "first voice"}},
      {6, {"theme", "second voice"}},
      {7, {"theme"}},
      {8, {"CD track 2"}},
      {9, {}},
      {10, {"calm piece"}},
      {11, {}},
      {12, {"CD track 3"}},
      {13, {}},
  };
  ASSERT_EQ(stretches.size(), heard.size());
  const std::vector<int16_t>& out = h.platform.sound.output;
  for (const Stretch& s : stretches) {
    SCOPED_TRACE(testing::Message() << "stretch " << s.phase << " at " << s.from - t0 << " ms");
    ASSERT_NE(s.to, 0u);
    // A moment after the stretch begins, to a moment before it ends.
    const size_t from = static_cast<size_t>((s.from - t0 + 60) * kRate / 1000);
    const size_t to = static_cast<size_t>((s.to - t0 - 20) * kRate / 1000);
    ASSERT_LT(from + 200, to);
    ASSERT_LE(2 * to, out.size());
    const auto& expected = heard.at(s.phase);
    for (const Sound& sound : kSounds) {
      const bool should = std::find(expected.begin(), expected.end(), sound.name) != expected.end();
      const double a = Amplitude(out, from, to, sound.hz, Speaker::Left);
      const double mono = Amplitude(out, from, to, sound.hz, Speaker::Mono);
      if (should) {
        EXPECT_GT(a, 1000.0) << sound.name << " is heard";
        EXPECT_GT(mono, 1000.0) << sound.name << " is heard on one speaker";
      } else {
        EXPECT_LT(a, 150.0) << sound.name << " is silent";
        EXPECT_LT(mono, 150.0) << sound.name << " is silent on one speaker";
      }
    }
  }
}

// The story's message scene read with a click every 3 s: the theme plays under every page
// (on one speaker too) and fades out with the scene, and the voiced lines are heard with their
// speakers' voices (Mara 180 Hz, Tomas 240 Hz, the narrator 150 Hz).
TEST(DemoGame, TheStoryPlaysItsThemeUnderThePagesAndVoicesItsLines) {
  const std::filesystem::path demo = std::filesystem::path(VELTHARN_BINARY_DIR) / "demo";
  ASSERT_TRUE(std::filesystem::is_regular_file(demo / "ISF")) << "build the demo first";
  AppHarness h;
  h.CopyGame(demo.string());
  const tool::scn::AsmResult start = tool::scn::Assemble("HoldVariables 255\nCallScenario \"MESSAGE\"\nEnd\n");
  ASSERT_TRUE(start.ok);
  h.folder.Write("ISF1/START.ISF", std::string(start.file.begin(), start.file.end()));
  h.platform.window.keepPresentPixels = false;
  h.platform.sound.MixToClock();
  const uint32_t t0 = h.platform.clock.Now();
  ASSERT_TRUE(h.Start());
  // When each page (variable 241) began; the clicks come 3 s apart.
  std::map<int, uint32_t> pageStart;
  uint32_t nextClick = t0 + 3000;
  h.QueueClick(nextClick, 320, 240);
  h.RunUntil([&] {
    if (!g_mainWnd || !TheEngine()) return false;
    const int page = StoryVariable(241);
    if (page > 0 && !pageStart.count(page)) pageStart[page] = h.platform.clock.Now();
    if (static_cast<int32_t>(h.platform.clock.Now() - nextClick) > 0) {
      nextClick += 3000;
      h.QueueClick(nextClick, 320, 240);
    }
    return false;
  });
  ASSERT_TRUE(h.app->ProgramEnded());
  EXPECT_TRUE(h.platform.messageBox.calls.empty()) << h.platform.messageBox.calls[0].text;
  ASSERT_EQ(pageStart.size(), 5u);
  const std::vector<int16_t>& out = h.platform.sound.output;
  auto frame = [&](uint32_t at) { return static_cast<size_t>((at - t0) * kRate / 1000); };
  const struct {
    int page;
    double voiceHz;  // 0: a page without a voice
  } pages[] = {{1, 180}, {2, 240}, {3, 150}, {4, 180}, {5, 240}};
  for (const auto& p : pages) {
    SCOPED_TRACE(testing::Message() << "page " << p.page);
    // The first second of the page: its voice (the shortest lasts 1.2 s) over the theme; the
    // theme fades in over the first page's 1.5 s, so that page is measured from its middle.
    const uint32_t from = pageStart[p.page] + 100;
    const size_t a = frame(from), b = frame(from + 1000);
    ASSERT_LE(2 * b, out.size());
    for (Speaker speaker : {Speaker::Left, Speaker::Mono}) {
      const char* where = speaker == Speaker::Left ? "left" : "one speaker";
      EXPECT_GT(Amplitude(out, frame(from + (p.page == 1 ? 800 : 0)), b, 220, speaker), 500.0) << "the theme, " << where;
      EXPECT_GT(Amplitude(out, a, b, p.voiceHz, speaker), 500.0) << "the voice, " << where;
    }
  }
  // After the scene the theme has faded out.
  const size_t end = out.size() / 2;
  EXPECT_LT(Amplitude(out, end - 2205, end, 220, Speaker::Left), 150.0) << "the theme after the scene";
}

}  // namespace
