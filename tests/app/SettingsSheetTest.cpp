// The settings sheet opened by the main window's command: its system page and the pages built
// from the script-defined option model, driven by scripted clicks and drags.
#include <gtest/gtest.h>

#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "audio/CdAudio.h"
#include "audio/SoundSystem.h"
#include "platform/Random.h"
#include "screen/MessageWindow.h"
#include "screen/MessageWindowSet.h"
#include "stage/Stage.h"
#include "scenario/OptionPageDef.h"
#include "save/SystemSetupPage.h"
#include "scenario/ScenarioEngine.h"
#include "support/AppHarness.h"
#include "tools/lib/sound/SoundFixtures.h"

namespace {

// Opens the settings sheet in a program started by the test harness and checks what the sheet
// shows and what it leaves behind. Click, Drag and Inspect on the dialog host are called before
// Open, and their steps run in that order while the sheet is up, so the checks after Open see the
// state once it has closed. The first tests share one started program per test and build option
// pages in its engine. The sound tests start a small game of their own for the settings and
// channels they need, and one of them makes the system page directly, without a sheet.
struct SettingsSheetTest : ::testing::Test {
  AppHarness h;
  CScenarioEngine* engine = nullptr;
  void SetUp() override {
    ASSERT_TRUE(h.Start());
    engine = g_mainWnd->engine.get();
  }
  plat::test::TestDialogHost& host() { return h.platform.dialogs; }
  int32_t Var(int i) { return engine->Variables().GetAt(i); }
  // Puts a new page at index k. The engine owns it, and a page already there is destroyed, so a
  // reference from an earlier call with the same k must not be used again.
  COptionPageDef& Page(int k, const char* title) {
    engine->GetOptionPages()[k] = std::make_unique<COptionPageDef>(title);
    return *engine->GetOptionPages()[k];
  }
  // Queue the whole script, down to the closing OK or Cancel, before this call; what follows it
  // runs after the sheet.
  void Open() { g_mainWnd->OnCommand(32775); }
};

TEST_F(SettingsSheetTest, OnlyTheSystemPageWithoutOptionPages) {
  host().Inspect([](const plat::imgui::CImGuiDialogRunner& r) {
    int tabs = 0;
    for (const auto& c : r.Controls()) tabs += c.kind == "tab";
    EXPECT_EQ(tabs, 1);
    for (const char* text : {"System set up", "Message Mode", "Text", "Text + Voice", "Message Speed", "MIN", "MAX",
                             "Sound Setting", "Voice", "Sound effects", "BGM", "OK", "Cancel", "Apply"})
      EXPECT_NE(r.Find(text), nullptr) << text;
  });
  host().Click("Cancel");
  Open();
  // Comparing the whole list also proves that one dialog was opened and no second one.
  EXPECT_EQ(host().titles, std::vector<std::string>{"Properties"});
}

TEST_F(SettingsSheetTest, SystemPageKeepsItsChangesOnOkOnly) {
  CGameApp& app = *App();
  // With voice and text both on, the click on "Text" is a real change: it has to switch the voice
  // off.
  app.voiceOn = 1;
  app.textOn = 1;
  // Cancel goes first because it must leave everything as it was, so the OK run starts from the
  // same voiceOn of 1 and textSpeed of 64.
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    host().Click("Text");
    host().Inspect([](const plat::imgui::CImGuiDialogRunner& r) {
      EXPECT_TRUE(r.Find("Text")->on);
      EXPECT_FALSE(r.Find("Voice")->on);
      EXPECT_TRUE(r.Find("Apply")->enabled);
    });
    // The left end of the slider stands for a textSpeed of 3 and the right end for 0, so the value
    // falls as the slider moves right.
    host().Drag("speed", 0.0);
    host().Click(ok ? "OK" : "Cancel");
    Open();
    EXPECT_EQ(app.voiceOn, ok ? 0u : 1u);
    EXPECT_EQ(app.textSpeed, ok ? 3 : 64);
  }
}

TEST_F(SettingsSheetTest, RadioSelectionFollowsTheVariableAndSkipsDisabledButtons) {
  struct {
    const char* name;
    int32_t variable;
    bool secondEnabled;
    // The button expected to be on when the sheet opens. Each button's value is its slot, so
    // variable 1 means B; with B disabled the selection moves on to C and does not fall back to A.
    const char* selected;
  } cases[] = {{"variable 1", 1, true, "B"}, {"variable 1, B disabled", 1, false, "C"}, {"variable 0", 0, true, "A"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    COptionPageDef& page = Page(0, "Game");
    page.SetGroup(0, "Route");
    engine->SetVariable(100, c.variable);
    for (int slot = 0; slot < 3; ++slot) {
      const char* titles[] = {"A", "B", "C"};
      ASSERT_TRUE(engine->AddOptionItem(0, 0, slot, std::make_unique<COptionRadioDef>(titles[slot], slot, 100)));
    }
    // The saved values follow the variable as it was when the buttons were made.
    engine->SetVariable(100, c.variable);
    // The item already belongs to the engine, so it is reached through the page's group and not
    // through the pointer it was made with.
    page.Group(0)->Item(1)->enabled = c.secondEnabled ? 1 : 0;
    host().Click("Game");
    host().Inspect([&](const plat::imgui::CImGuiDialogRunner& r) {
      for (const char* t : {"A", "B", "C"}) EXPECT_EQ(r.Find(t)->on, std::string(t) == c.selected) << t;
    });
    host().Click("A");
    host().Click("OK");
    Open();
    EXPECT_EQ(Var(100), 0);
    // After OK the chosen button saves its own value, here 0 for A, and a button that is not
    // chosen saves -1. Slot 2 is checked because C was the selected one in the second case.
    EXPECT_EQ(*engine->OptionValue(0, 0, 0), 0);
    EXPECT_EQ(*engine->OptionValue(0, 0, 2), -1);
  }
}

TEST_F(SettingsSheetTest, CheckBoxesAndSlidersStoreTheirValues) {
  struct {
    const char* name;
    double drag;
    bool box;
    // value is what variable 202 holds after OK; saved is the option value of slot 1. The saved
    // number keeps the tick in bit 16 above the slider's position: ticked at 50 gives 65536 + 50 =
    // 65586, while a slider without a box saves just 50.
    int32_t value, saved;
  } cases[] = {{"start", 0.0, false, 0, 0},
               {"middle", 0.5, false, 50, 50},
               {"end", 1.0, false, 100, 100},
               {"box ticked at 50", 0.5, true, 50, (1 << 16) | 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    COptionPageDef& page = Page(1, "Sound");
    page.SetGroup(0, "Extras");
    // All cases run in the same engine, so the variables are set back to 0; otherwise the tick and
    // the position of the case before would still be there.
    engine->SetVariable(200, 0);
    engine->SetVariable(201, 0);
    engine->SetVariable(202, 0);
    // No values saved by the case before.
    *engine->OptionValue(1, 0, 0) = -1;
    *engine->OptionValue(1, 0, 1) = -1;
    ASSERT_TRUE(engine->AddOptionItem(1, 0, 0, std::make_unique<COptionCheckDef>("Hints", 0, 200)));
    ASSERT_TRUE(engine->AddOptionItem(
        1, 0, 1,
        std::make_unique<COptionSliderDef>("Level", "High", "Low", 1, 4, 100, 0, 25, 0, 201, 202, c.box ? 1 : 0)));
    host().Click("Sound");
    host().Inspect([&](const plat::imgui::CImGuiDialogRunner& r) {
      for (const char* t : {"Extras", "Low", "High"}) EXPECT_NE(r.Find(t), nullptr) << t;
      // A slider with a check box that is not ticked is disabled.
      EXPECT_EQ(r.Find("slider")->enabled, !c.box);
    });
    host().Click("Hints");
    // The box has to be ticked before the drag, because the slider stays disabled until then.
    if (c.box) host().Click("Level");
    host().Drag("slider", c.drag);
    host().Click("OK");
    Open();
    EXPECT_EQ(Var(200), 1);
    EXPECT_EQ(*engine->OptionValue(1, 0, 0), 1);
    EXPECT_EQ(Var(202), c.value);
    // Variable 201 takes the tick of the slider's box and stays 0 for a slider that has none.
    EXPECT_EQ(Var(201), c.box ? 1 : 0);
    EXPECT_EQ(*engine->OptionValue(1, 0, 1), c.saved);
    EXPECT_TRUE(host().missing.empty());
  }
}

// --- the system page's sounds -------------------------------------------------------------------

std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }
// The length is turned into whole frames at 22050 Hz: 0.5 seconds gives 11025.
std::string Wave(double seconds) {
  return Bytes(tool::sound::WritePcmWave(tool::sound::MakeTone(22050, 1, static_cast<size_t>(22050 * seconds), 440, 0.3), 16));
}
std::string Ogg(double seconds) {
  return Bytes(tool::sound::WriteOggVorbis(tool::sound::MakeTone(22050, 2, static_cast<size_t>(22050 * seconds), 330, 8000)));
}
// Sixteen bytes with zeros among them. Read as a plain C string it would end after the fifth byte,
// so whoever writes it to a file must give the length.
constexpr const char* kBrokenWave = "RIFF\x10\0\0\0WAVEjunk";

// A game with an effect, a voice and streamed music, its story run to its Halt before the
// sheet is opened; the files are written by each test before the start.
struct SettingsSoundGame {
  AppHarness h;
  // The archives are filled here, before Start, and a test adds its own entries between the
  // constructor and Start.
  SettingsSoundGame() {
    h.WriteSetup("[StartUpInfo]\nTITLE=T\nBGMTYPE=2\n[GameInfo]\n");
    h.folder.Write("SE/BELL.OGG", Ogg(1.0));
    h.folder.Write("VOICE/V1.OGG", Ogg(1.0));
    h.folder.Write("WMSC/SONG.OGG", Ogg(3.0));
  }
  // Appends Halt to the story and runs until the engine's wait state is 255, for at most 30000 ms.
  // The switches and levels are set only afterwards, since the application object comes with the
  // start. The three levels differ so that a check on a channel shows which one it was given.
  // False means that the program did not start or the story never halted.
  bool Start(const std::string& story = "") {
    h.WriteScenario("START", story + "\nHalt\n");
    if (!h.Start()) return false;
    const bool halted = h.RunUntil([] { return g_mainWnd->engine->GetWaitState() == 255; }, 30000);
    CGameApp& app = *App();
    app.musicOn = app.effectOn = app.voiceOn = 1;
    app.effectLevel = 100;
    app.voiceLevel = 120;
    app.musicLevel = 140;
    return halted;
  }
  plat::test::TestDialogHost& host() { return h.platform.dialogs; }
  // M and E go through the main window, so they can be used only after Start has succeeded.
  CSoundManager& M() { return *g_mainWnd->soundSystem->manager; }
  CScenarioEngine& E() { return *g_mainWnd->engine; }
  // Lists the text of every message box since the harness was made, so an expected empty list also
  // covers the start and the story.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    for (const auto& c : h.platform.messageBox.calls) out.push_back(c.text);
    return out;
  }
  void Open() { g_mainWnd->OnCommand(32775); }
};

TEST(SettingsSoundTest, TheEffectTestSoundIsLoadedWhenThePageIsMade) {
  struct {
    const char* name;
    const char* file;  // SE/SETEST, null: none
    bool offered;
    const char* box;   // null: none
  } cases[] = {{"a good sound", "wave", true, nullptr},
               {"a broken sound", kBrokenWave, false, "Loading sound effects files has failed."},
               {"no such entry", nullptr, false, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsSoundGame g;
    // "wave" is only a marker for a generated tone; anything else is taken as the 16 bytes of the
    // broken file.
    if (c.file) g.h.folder.Write("SE/SETEST", std::string(c.file) == "wave" ? Wave(0.5) : std::string(c.file, 16));
    ASSERT_TRUE(g.Start());
    g.host().Inspect([&](const plat::imgui::CImGuiDialogRunner& r) {
      // The part after ## is an ImGui id that is not drawn; it tells this button from the voice's,
      // which is also labelled "Test".
      EXPECT_EQ(r.Find("Test##effects")->enabled, c.offered);
    });
    if (c.offered) {
      g.host().Click("Test##effects");
      g.host().Inspect([&](const plat::imgui::CImGuiDialogRunner&) {
        EXPECT_TRUE(g.M().IsChannelPlaying(34));
        EXPECT_EQ(g.M().levels[34], 100) << "at the effect level";
      });
    }
    g.host().Click("Cancel");
    g.Open();
    EXPECT_EQ(g.Boxes(), c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
    // Only a failed load takes the test away for good.
    EXPECT_EQ(App()->settingsSwitches[5], c.box ? 0u : 1u);
    // Holds in all three cases, whether the sound was loaded, failed to load or was not there.
    EXPECT_EQ(g.M().buffers[0][34], nullptr) << "released once the page is gone";
  }
}

TEST(SettingsSoundTest, TheVoiceTestPlaysOneOfSevenVoices) {
  // Seeded with 1, the C runtime's first draw is 41: 41 % 7 picks "VTEST6".
  struct {
    const char* name;
    const char* entry;
    // The page does not look for another voice: with only VTEST0 there, the draw of VTEST6 plays
    // nothing and shows a message box. A missing SE/SETEST, by contrast, just disables its button.
    bool plays;
  } cases[] = {{"the drawn voice exists", "VOICE/VTEST6", true}, {"only another one exists", "VOICE/VTEST0", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsSoundGame g;
    g.h.folder.Write(c.entry, Wave(2.0));
    ASSERT_TRUE(g.Start());
    // Seeded after the start, so that draws made while the program starts and the story runs
    // cannot shift the one made by the click.
    plat::SeedRandom(1);
    g.host().Click("Test##voice");
    g.host().Inspect([&](const plat::imgui::CImGuiDialogRunner&) {
      EXPECT_EQ(g.M().IsChannelPlaying(32), c.plays);
      if (c.plays) {
        EXPECT_EQ(g.M().levels[32], 120) << "at the voice level";
      }
    });
    g.host().Click("Cancel");
    g.Open();
    EXPECT_EQ(g.Boxes(), c.plays ? std::vector<std::string>{} : std::vector<std::string>{"Loading voice files has failed."});
    EXPECT_FALSE(g.M().IsChannelPlaying(32)) << "stopped with the page";
  }
}

TEST(SettingsSoundTest, TheMusicSwitchStopsAndReloadsTheStream) {
  struct {
    const char* name;
    int clicks;  // of "BGM"
    const char* close;
    bool playingAfter;
    uint32_t musicOnAfter;
  } cases[] = {{"off, then Cancel", 1, "Cancel", true, 1},
               {"off and on again, then OK", 2, "OK", true, 1},
               {"off, then OK", 1, "OK", false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsSoundGame g;
    // The story asks for SONG.WAV while the archive holds SONG.OGG; the check on channel 33 makes
    // sure that the stream did start, without which the later checks would prove nothing.
    ASSERT_TRUE(g.Start("PlayMusic \"SONG.WAV\", 0"));
    ASSERT_TRUE(g.M().IsChannelPlaying(33));
    for (int i = 0; i < c.clicks; ++i) {
      g.host().Click("BGM");
      // Clicks alternate from the music being on: the first (i = 0) switches it off, the second (i
      // = 1) on again. The step captures this by value because it runs in Open, after the loop's
      // local is gone.
      const bool on = i % 2 == 1;
      g.host().Inspect([&g, on](const plat::imgui::CImGuiDialogRunner& r) {
        EXPECT_EQ(g.M().IsChannelPlaying(33), on);
        EXPECT_EQ(r.Find("music")->enabled, on);
        if (on) {
          EXPECT_EQ(g.M().levels[33], 140) << "at the music level";
        }
      });
    }
    g.host().Click(c.close);
    g.Open();
    // Cancel starts the stream again after it was switched off in the sheet, while OK leaves it
    // stopped.
    EXPECT_EQ(g.M().IsChannelPlaying(33), c.playingAfter);
    EXPECT_EQ(App()->musicOn, c.musicOnAfter);
    // The engine's answer is about the story's music, not the channel: it is 1 even in the last
    // case, where channel 33 is silent.
    EXPECT_EQ(g.E().IsMusicPlaying(), 1) << "the story's music stays what it was";
    EXPECT_TRUE(g.Boxes().empty());
  }
}

TEST(SettingsSoundTest, TheMusicControlsNeedWhatPlaysTheStorysMusic) {
  struct {
    const char* name;
    const char* story;
    // What GetMusicSource must return after the story: 0 before any music, 2 for the stream, 4 for
    // the CD and 1 for the name nothing plays.
    uint8_t source;
    bool sound, cdPlayer, groupSwitch;
    uint32_t musicOn;
    bool slider, check;
    // The page's own musicOn. It drops from 1 to 0 when the player for the story's source is
    // absent, but stays 1 when only the group switch is off, although both controls are disabled
    // then too.
    uint32_t musicOnAfter;
  } cases[] = {
      {"no music yet, without a sound system", "", 0, false, true, true, 1, true, true, 1},
      {"no music yet, the music off", "", 0, false, true, true, 0, false, true, 0},
      {"no music yet, the music group switched off", "", 0, true, true, false, 1, false, false, 1},
      {"streamed, without a sound system", "PlayMusic \"SONG.WAV\", 0", 2, false, true, true, 1, false, false, 0},
      {"streamed", "PlayMusic \"SONG.WAV\", 0", 2, true, true, true, 1, true, true, 1},
      {"from the CD, without a sound system", "PlayCdMusic 2, 0, 0", 4, false, true, true, 1, true, true, 1},
      {"from the CD, without a CD player", "PlayCdMusic 2, 0, 0", 4, true, false, true, 1, false, false, 0},
      {"a name nothing plays", "PlayMusic \"SONG.MID\", 0", 1, false, false, false, 0, true, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsSoundGame g;
    ASSERT_TRUE(g.Start(c.story));
    ASSERT_EQ(g.E().GetMusicSource(), c.source);
    CGameApp& app = *App();
    // Both switches are set before the page is made, so that it is built from the case's values
    // and not from those Start left.
    app.musicOn = c.musicOn;
    app.soundGroupSwitches[2] = c.groupSwitch ? 1 : 0;
    std::unique_ptr<CCdAudio> cd;
    // The CD player is moved aside, not destroyed, and goes back into the main window after the
    // page's block has ended, so the game is taken down with its player in place.
    if (!c.cdPlayer) cd = std::move(g_mainWnd->cdPlayer);
    {
      // A null sound manager stands for a program without a sound system; the game itself still
      // has one, which the story needed to run as usual.
      CSystemSetupPage page(g_mainWnd->SheetHost(), app, c.sound ? &g.M() : nullptr, &g.E());
      const CSystemSetupPage::Enabled e = page.Enabling();
      EXPECT_EQ(e.musicSlider, c.slider);
      EXPECT_EQ(e.musicCheck, c.check);
      EXPECT_EQ(page.musicOn, c.musicOnAfter);
    }
    if (cd) g_mainWnd->cdPlayer = std::move(cd);
  }
}

// The steps share one game and build on each other: Cancel leaves the switch on, the first OK
// turns it off, and the last step starts from off. Changing their order changes the expected
// results.
TEST(SettingsSoundTest, TheEffectSwitchStopsAndRestartsLoopingEffects) {
  SettingsSoundGame g;
  ASSERT_TRUE(g.Start("LoadEffect \"BELL.WAV\", 5\nPlayEffect 69, 0"));
  ASSERT_TRUE(g.M().IsChannelPlaying(5));
  struct {
    const char* name;
    const char* close;
    bool playingAfter;
    uint8_t stateAfter;
    uint32_t effectOnAfter;
  } steps[] = {{"switched off, then Cancel", "Cancel", true, 2, 1},
               {"switched off, then OK", "OK", false, 0, 0},
               {"switched on again, then OK", "OK", true, 2, 1}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    // Read before the sheet opens, because the click flips the switch: the channel must then play
    // exactly if it was off before. The engine's channel state follows, 2 while the effect runs
    // and 0 once it is stopped.
    const bool wasOn = App()->effectOn != 0;
    g.host().Click("Sound effects");
    g.host().Inspect([&g, wasOn](const plat::imgui::CImGuiDialogRunner&) {
      EXPECT_EQ(g.M().IsChannelPlaying(5), !wasOn);
      EXPECT_EQ(g.E().GetChannelState(5), wasOn ? 0 : 2);
    });
    g.host().Click(s.close);
    g.Open();
    EXPECT_EQ(g.M().IsChannelPlaying(5), s.playingAfter);
    EXPECT_EQ(g.E().GetChannelState(5), s.stateAfter);
    EXPECT_EQ(App()->effectOn, s.effectOnAfter);
  }
}

TEST(SettingsSoundTest, OkGivesTheTextSpeedToTheWindowWhileTheTextIsDelayed) {
  struct {
    const char* name;
    // Goes into the story as the last argument of SetTextSpeed for window 0.
    int delayOn;
    uint32_t delayAfter;  // ms a character of window 0
  } cases[] = {{"text delayed", 1, 0}, {"text not delayed", 0, 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsSoundGame g;
    ASSERT_TRUE(g.Start("CreateMessageWindow 0, 0, \"FRAME\"\nSetTextSpeed 0, " + std::to_string(c.delayOn)));
    CMessageWindow* window = g_mainWnd->MessageWindowSet()->Window(0);
    ASSERT_NE(window, nullptr);
    // A delay of 16 differs from the 0 that the slider's right end gives, so the second case can
    // show that OK left the window alone although textSpeed itself changed.
    window->textEngine.charDelay = 16;
    g.host().Drag("speed", 1.0);
    g.host().Click("OK");
    g.Open();
    EXPECT_EQ(App()->textSpeed, 0);
    EXPECT_EQ(window->textEngine.charDelay, c.delayAfter);
  }
}

}  // namespace
