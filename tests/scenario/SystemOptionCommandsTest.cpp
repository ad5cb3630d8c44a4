// The system option commands run by the real program: what command 55 sets for each item and
// value, the jumps of command 58 and the values command 75 copies into variables.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "savefile/OptionBytes.h"
#include "audio/SoundManager.h"
#include "audio/SoundSystem.h"
#include "savefile/SystemSaveFile.h"
#include "scenario/ScenarioEngine.h"
#include "screen/ScreenFixture.h"
#include "tools/lib/sound/SoundFixtures.h"

namespace {
// The application's presentation and sound switches as one comparable record.
struct Switches {
  uint32_t sw[6];
  uint32_t group[4];
  uint32_t textOn, voiceOn, messageMode;
  // Comparing every member means a command that also changes a switch its case does not mention
  // fails the test.
  bool operator==(const Switches&) const = default;
};
Switches Read(const CGameApp& a) {
  Switches s{};
  for (int i = 0; i < 6; ++i) s.sw[i] = a.settingsSwitches[i];
  for (int i = 0; i < 4; ++i) s.group[i] = a.soundGroupSwitches[i];
  s.textOn = a.textOn;
  s.voiceOn = a.voiceOn;
  s.messageMode = a.messageMode;
  return s;
}
// Failure messages print this text, as the record has no printer of its own for the test library.
std::string Show(const Switches& s) {
  std::string out = "sw";
  for (uint32_t v : s.sw) out += " " + std::to_string(v);
  out += " group";
  for (uint32_t v : s.group) out += " " + std::to_string(v);
  return out + " text " + std::to_string(s.textOn) + " voice " + std::to_string(s.voiceOn) + " mode " +
         std::to_string(s.messageMode);
}

// Runs a short scenario in the real program and leaves the program up, so that a test can look at
// its state afterwards. One test may run several stories: each later one restarts the program
// first, so switches and variables do not carry over.
class SystemOptionCommandsTest : public screentest::ScreenFixture {
 protected:
  // Starts the program on `story` + Halt; `before` runs once the objects exist, before the
  // first command.
  void RunStory(const std::string& story, const std::function<void(CGameApp&)>& before = {}) {
    if (started_) h.Restart();
    started_ = true;
    h.WriteScenario("START", story + "\nHalt\n");
    // The scenario has to be on disk before the program starts, and the app object is used only
    // after it, which is why `before` comes next.
    Start();
    if (before) before(*h.app);
    // A failed ASSERT here returns from this helper only; the calling test goes on with its own
    // checks.
    ASSERT_TRUE(h.RunUntil([] { return g_mainWnd->engine->GetWaitState() == 255; }, 20000));
  }
  // Reads from the running engine, so it is valid only after RunStory.
  int Var(int i) { return g_mainWnd->engine->Variables().GetAt(i); }

 private:
  bool started_ = false;
};

// A start with every switch set, text and voice on and message mode 0.
void AllOn(CGameApp& a) {
  // Everything starts at 1 so that a command clearing a switch leaves a visible 0.
  for (auto& s : a.settingsSwitches) s = 1;
  for (auto& g : a.soundGroupSwitches) g = 1;
  a.textOn = a.voiceOn = a.effectOn = 1;
  a.messageMode = 0;
}

// Each case lists only the fields that differ from the all-on record. For item 0 with value 1, the
// language decides whether text or voice goes off, but without sound it is voice in either
// language. The two-command cases cover combinations: after mode 2, item 1 changes nothing more,
// and item 6 leaves the switches cleared by item 3 as they are.
TEST_F(SystemOptionCommandsTest, SetOptionChangesTheSwitchesAsItemAndValueSay) {
  const struct {
    const char* story;
    bool sound;
    uint32_t language;
    std::function<void(Switches&)> change;  // from AllOn's record
  } cases[] = {
      {"SetOption 0, 0", true, 1, [](Switches&) {}},
      {"SetOption 0, 1", true, 1, [](Switches& s) { s.sw[2] = 0, s.voiceOn = 0, s.messageMode = 1; }},
      {"SetOption 0, 1", true, 0, [](Switches& s) { s.sw[2] = 0, s.textOn = 0, s.messageMode = 1; }},
      {"SetOption 0, 1", false, 0, [](Switches& s) { s.sw[2] = 0, s.voiceOn = 0, s.messageMode = 1; }},
      {"SetOption 0, 2", true, 1, [](Switches& s) { s.sw[0] = s.sw[1] = s.sw[2] = 0, s.messageMode = 2; }},
      {"SetOption 0, 3", true, 1, [](Switches&) {}},
      {"SetOption 1, 0", true, 1, [](Switches& s) { s.textOn = 0; }},
      {"SetOption 1, 0", false, 1, [](Switches& s) { s.voiceOn = 0; }},
      {"SetOption 1, 1", true, 1, [](Switches& s) { s.voiceOn = 0; }},
      {"SetOption 0, 2\nSetOption 1, 0", true, 1,
       [](Switches& s) { s.sw[0] = s.sw[1] = s.sw[2] = 0, s.messageMode = 2; }},
      {"SetOption 2, 1", true, 1, [](Switches& s) { s.sw[3] = 0; }},
      {"SetOption 2, 2", true, 1, [](Switches&) {}},
      {"SetOption 3, 1", true, 1, [](Switches& s) { s.group[0] = s.sw[4] = 0; }},
      {"SetOption 3, 0", false, 1, [](Switches& s) { s.group[0] = s.sw[4] = 0; }},
      {"SetOption 4, 1", true, 1, [](Switches& s) { s.group[1] = s.sw[5] = 0; }},
      {"SetOption 5, 0", false, 1, [](Switches& s) { s.group[2] = 0; }},
      {"SetOption 3, 1\nSetOption 6, 0", true, 1, [](Switches& s) { s.group[0] = s.sw[4] = 0; }},
      {"SetOption 7, 1", true, 1, [](Switches& s) { s.sw[5] = 0; }},
      {"SetOption 9, 1", true, 1, [](Switches& s) { s.group[3] = 0; }},
      {"SetOption 16, 1\nSetOption 11, 1\nSetOption 24, 0\nSetOption 255, 0", true, 1, [](Switches&) {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.story) + (c.sound ? "" : " without sound") + " language " + std::to_string(c.language));
    // Whether sound is installed must be settled before RunStory starts the program, while the
    // switches and language are set afterwards, just before the first command.
    h.platform.soundInstalled = c.sound;
    h.platform.Install();
    // The language is a global that outlives the program, so it is put back after each case;
    // otherwise later tests would run with the last case's value.
    const uint32_t oldLanguage = languageIndex;
    RunStory(c.story, [&](CGameApp& a) {
      AllOn(a);
      languageIndex = c.language;
    });
    languageIndex = oldLanguage;
    // The expected record is built by applying AllOn to a separate object and then the case's
    // change. "SetOption 2, 1" thus expects sw[3] at 0 and the rest as AllOn leaves it.
    CGameApp reference;
    AllOn(reference);
    Switches expected = Read(reference);
    c.change(expected);
    EXPECT_EQ(Read(*h.app), expected) << Show(Read(*h.app)) << " wanted " << Show(expected);
  }
}

// Items that clear something need it set first, hence the two fields given 1 before the story
// runs. Item 14 is used twice: 3 is stored, then 4 is refused and must leave the 3 in place, so
// the order of those commands matters.
TEST_F(SystemOptionCommandsTest, SetOptionSetsTheFlagsOfTheOtherItems) {
  RunStory(
      "SetOption 10, 1\nSetOption 12, 1\nSetOption 14, 3\nSetOption 15, 1\nSetOption 18, 1\nSetOption 19, 0\n"
      "SetOption 21, 0\nSetOption 22, 1\nSetOption 23, 7\nSetOption 13, 0\nSetOption 14, 4",
      [](CGameApp& a) { a.historyOn = 1, a.rightClickClears = 1; });
  const CGameApp& a = *h.app;
  EXPECT_EQ(a.clickCancelsSkip, 1u);
  EXPECT_EQ(g_mainWnd->engine->autoForward, 1);
  EXPECT_EQ(g_mainWnd->engine->GetSkipFlags(), 3) << "value 4 is above item 14's limit";
  EXPECT_EQ(g_mainWnd->backlogAllowed, 1);
  EXPECT_EQ(a.scriptSaveLoad, 1);
  EXPECT_EQ(a.historyOn, 0);
  EXPECT_EQ(a.rightClickClears, 0);
  EXPECT_EQ(a.messageAsSaveTitle, 1);
  EXPECT_EQ(a.frameVariant, 7) << "item 23 takes any value";
}

TEST_F(SystemOptionCommandsTest, MessageSkipStopsTheVoiceOnlyForValueZero) {
  // The tone has 22050 * 3 samples at 22050 a second, three seconds, so that silence comes from
  // the option and not from the voice reaching its end.
  const auto ogg = tool::sound::WriteOggVorbis(tool::sound::MakeTone(22050, 1, 22050 * 3, 440, 8000));
  // The story asks for V1.WAV while the folder holds V1.OGG, so the voice plays only if the loader
  // finds the .OGG under the other name.
  h.folder.Write("VOICE/V1.OGG", std::string(ogg.begin(), ogg.end()));
  // Value 2 separates the two effects: it turns message skip on as 0 does, but lets the voice play
  // on as 1 does. The voice heard with 2 and 1 also shows that loading works, so its absence with
  // 0 is the option's doing.
  for (int v : {0, 2, 1}) {
    SCOPED_TRACE(v);
    RunStory("LoadVoice \"V1.WAV\"\nReplayVoice 1\nSetOption 8, " + std::to_string(v), AllOn);
    CSoundManager& m = *g_mainWnd->soundSystem->manager;
    EXPECT_EQ(m.IsChannelPlaying(SoundChannel::kVoice), v != 0);
    EXPECT_EQ(g_mainWnd->engine->IsMessageSkip(1), v != 1);
  }
}

TEST_F(SystemOptionCommandsTest, IfSystemGotoJumpsOnTheSwitchesAndModes) {
  // Each test jumps over "SetVariable n, 1" when it holds: variable n stays 0 for a jump.
  const struct {
    const char* test;
    bool jumps;
  } cases[] = {
      // (the test game has a voice archive: item 17 jumps for value 1)
      {"0, 0", true},   {"0, 1", false},  {"1, 2", true},   {"1, 0", false},  {"2, 0", true},   {"2, 1", false},
      {"3, 0", true},   {"6, 1", false},  {"8, 1", true},   {"8, 0", false},  {"9, 0", true},   {"9, 1", false},
      {"10, 0", false}, {"10, 3", true},  {"11, 0", true},  {"12, 0", false}, {"14, 0", true},  {"15, 0", true},
      {"15, 1", false}, {"16, 0", false}, {"17, 0", false}, {"17, 1", true},  {"200, 0", false},
  };
  std::string story;
  int n = 1;
  for (const auto& c : cases) {
    // Each case gets its own label and variable. The first becomes "IfSystemGoto 0, 0, skip1",
    // "SetVariable 1, 1", "skip1:", so variable 1 ends at 0 because the test holds and the
    // assignment is passed over.
    story += std::string("IfSystemGoto ") + c.test + ", skip" + std::to_string(n) + "\nSetVariable " +
             std::to_string(n) + ", 1\nskip" + std::to_string(n) + ":\n";
    ++n;
  }
  RunStory(story, [](CGameApp& a) {
    AllOn(a);
    // AllOn does not touch the full screen setting, so it is fixed here and the results do not
    // depend on how the program started.
    a.fullScreen = 0;
  });
  n = 1;
  // This loop must visit the cases in the order that numbered them. EXPECT_EQ evaluates its
  // arguments once, so n moves on by one per case.
  for (const auto& c : cases) EXPECT_EQ(Var(n++), c.jumps ? 0 : 1) << "IfSystemGoto " << c.test;
}

// The first argument is the variable that receives the value, the second the item. Item 4 also
// takes its input from that variable: it holds a channel number before the command and the answer
// after it, so 33 is replaced by 0. Channels -5 and 100000 check that numbers outside the table
// are answered without an error.
TEST_F(SystemOptionCommandsTest, GetSystemValueCopiesSystemValues) {
  RunStory(
      "SetTimer 1000000\nGetSystemValue 1, 0\n"
      "SetVariable 2, 33\nGetSystemValue 2, 4\n"
      "SetVariable 3, -5\nGetSystemValue 3, 4\n"
      "SetVariable 4, 100000\nGetSystemValue 4, 4\n"
      "GetSystemValue 5, 5\nGetSystemValue 6, 10\nGetSystemValue 7, 11\nGetSystemValue 8, 12\n"
      "GetSystemValue 9, 16\nSetVariable 10, 77\nGetSystemValue 10, 3\n");
  EXPECT_EQ(Var(1), 0) << "the timer has not run out";
  EXPECT_EQ(Var(2), 0) << "no music plays on channel 33";
  EXPECT_EQ(Var(3), 0) << "a negative channel reads as not playing";
  EXPECT_EQ(Var(4), 0) << "a channel beyond the table reads as not playing";
  EXPECT_EQ(Var(5), 1) << "no voice plays";
  EXPECT_EQ(Var(6), 0) << "Ctrl is not held";
  // The expected value is worked out from the save file in use, so the test does not depend on a
  // particular default speed.
  EXPECT_EQ(Var(7), EffectSpeedOption(g_mainWnd->saveFile.get()));
  EXPECT_EQ(Var(8), 0);
  EXPECT_EQ(Var(9), 0) << "no scroll view";
  // The 77 was stored just before the command, so any write by item 3, even of 0, would show.
  EXPECT_EQ(Var(10), 77) << "items not listed leave the variable";
}
}  // namespace
