// Setup-file reading and writing, the display check, the frame arithmetic and whole-program runs.
#include <gtest/gtest.h>

#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "app/ProgramIcon.h"
#include "platform/Keys.h"
#include "platform/Profile.h"
#include "scenario/ScenarioEngine.h"
#include "support/AppHarness.h"
#include "tools/lib/IconWriter.h"

namespace {

// Each argument must be empty or whole lines ending in \r\n. The [GameInfo] header is appended
// straight after `startUp`, so an unfinished last line there would swallow it and its keys would
// land in the wrong section.
std::string SetupText(const std::string& startUp, const std::string& gameInfo) {
  return "[StartUpInfo]\r\n" + startUp + "[GameInfo]\r\n" + gameInfo;
}

// The value is kept as text, so that an empty or non-numeric setting can be written to the file as
// well as a number.
struct BgmCase {
  const char* value;
  int musicKind;
};

class BgmTypeTest : public ::testing::TestWithParam<BgmCase> {};

// The kind is the lowest set bit among 1, 2 and 4: "6" is 4 + 2 and gives 2, "7" gives 1. Values
// with none of the three, such as "0", "8", the empty text and "x", fall back to 1.
TEST_P(BgmTypeTest, LowestOfTheThreeBitsChoosesTheMusicKind) {
  AppHarness h;
  h.WriteSetup(SetupText(std::string("BGMTYPE=") + GetParam().value + "\r\n", ""));
  // The application is not started here, so the folder has to be set by hand before the reader
  // looks for the setup file in it.
  h.app->programFolder = h.folder.Path();
  h.app->ReadSetupFile();
  EXPECT_EQ(h.app->musicKind, GetParam().musicKind) << "BGMTYPE=" << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(Values, BgmTypeTest,
                         ::testing::Values(BgmCase{"1", 1}, BgmCase{"2", 2}, BgmCase{"4", 4}, BgmCase{"6", 2},
                                           BgmCase{"7", 1}, BgmCase{"0", 1}, BgmCase{"8", 1}, BgmCase{"", 1},
                                           BgmCase{"x", 1}));

// The expected values stand in the order of the nine numbers in UserSetup, so a row can be read
// against its own text from left to right.
struct UserSetupCase {
  const char* name;
  const char* userSetup;  // nullptr: no key at all
  int fullScreen, voiceOn, effectOn, musicOn, voiceLevel, effectLevel, musicLevel, textSpeed, textOn;
};

// Levels and text speed keep the low eight bits of the number: 257 gives 1, -1 gives 255 and 300
// gives 44. Reading stops at the first item that is not a number, so in "1,1,x,0,5,5,5,5,0" the
// later numbers are ignored and those settings keep their defaults.
const UserSetupCase kUserSetupCases[] = {
    {"none", nullptr, 0, 1, 1, 1, 128, 128, 128, 64, 1},
    {"empty", "", 0, 1, 1, 1, 128, 128, 128, 64, 1},
    {"nine", "1,0,1,0,10,20,30,40,0", 1, 0, 1, 0, 10, 20, 30, 40, 0},
    {"flags not 0 count as 1", "5,-1,7,2,0,0,0,0,9", 1, 1, 1, 1, 0, 0, 0, 0, 1},
    {"low bytes of levels", "0,1,1,1,257,-1,511,300,1", 0, 1, 1, 1, 1, 255, 255, 44, 1},
    {"fewer keep defaults", "1,0,0", 1, 0, 0, 1, 128, 128, 128, 64, 1},
    {"stops at a non-number", "1,1,x,0,5,5,5,5,0", 1, 1, 1, 1, 128, 128, 128, 64, 1},
};

TEST(SetupFileTest, UserSetupNumbers) {
  for (const UserSetupCase& c : kUserSetupCases) {
    AppHarness h;
    // Without an entry named VOICE the reader switches voices off whatever UserSetup says, and the
    // rows that expect `voiceOn` 1 would fail.
    h.folder.MakeFolder("VOICE");
    // A null `userSetup` leaves the key out altogether, while an empty one writes the key with no
    // value; both must end in the defaults.
    std::string gameInfo = c.userSetup ? std::string("UserSetup=") + c.userSetup + "\r\n" : "";
    // Streamed music: its default level does not follow the mixer (see the test below).
    h.WriteSetup(SetupText("TITLE=T\r\nBGMTYPE=2\r\n", gameInfo));
    h.app->programFolder = h.folder.Path();
    h.app->ReadSetupFile();
    const CGameApp& a = *h.app;
    SCOPED_TRACE(c.name);
    EXPECT_EQ(a.fullScreen, c.fullScreen);
    EXPECT_EQ(static_cast<int>(a.voiceOn), c.voiceOn);
    EXPECT_EQ(static_cast<int>(a.effectOn), c.effectOn);
    EXPECT_EQ(static_cast<int>(a.musicOn), c.musicOn);
    EXPECT_EQ(a.voiceLevel, c.voiceLevel);
    EXPECT_EQ(a.effectLevel, c.effectLevel);
    EXPECT_EQ(a.musicLevel, c.musicLevel);
    EXPECT_EQ(a.textSpeed, c.textSpeed);
    EXPECT_EQ(static_cast<int>(a.textOn), c.textOn);
  }
}

TEST(SetupFileTest, MidiMusicStartsAtTheWaveLinesLevelWithoutMidiOutput) {
  // Without MIDI output, MIDI music (BGMTYPE 1, or none of the three bits) takes the level of
  // the mixer's wave line as its default; with it, and for the other kinds, 128 stays.
  const struct {
    // The wave line's 0-65535 becomes a level of 0-255: 65535 gives 255, 32896 gives 128 and 6553
    // gives 25. The row for type 4 has the wave line at 0, so a level wrongly taken from the mixer
    // would show as 0 instead of 128.
    const char* bgmType;
    uint32_t waveValue;
    bool midiOutput;
    int musicLevel;
  } cases[] = {{"1", 65535, false, 255}, {"0", 32896, false, 128}, {"1", 6553, false, 25}, {"2", 6553, false, 128},
               {"4", 0, false, 128},     {"1", 6553, true, 128},   {"0", 65535, true, 128}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "BGMTYPE=" << c.bgmType << " wave " << c.waveValue << " MIDI output "
                                    << c.midiOutput);
    AppHarness h;
    h.platform.midiInstalled = c.midiOutput;
    h.platform.Install();
    // The platform is installed and the mixer opened before the setup file is read, because the
    // reader takes the default music level from the mixer at that moment.
    ASSERT_TRUE(h.platform.sound.OpenMixer());
    ASSERT_TRUE(h.platform.sound.SetControlValue(1, c.waveValue));  // the wave line's control
    h.WriteSetup(SetupText(std::string("BGMTYPE=") + c.bgmType + "\r\n", ""));
    h.app->programFolder = h.folder.Path();
    h.app->ReadSetupFile();
    EXPECT_EQ(h.app->musicLevel, c.musicLevel);
    // The probe opened the MIDI mapper and closed it again.
    const std::vector<std::string> midi = h.platform.midi.Texts();
    // The list of MIDI commands is empty when no output is installed, and front() and back() must
    // not be called on an empty vector, hence the check before each.
    EXPECT_EQ(midi.empty() ? "" : midi.front(), c.midiOutput ? "open -1" : "");
    EXPECT_EQ(midi.empty() ? "" : midi.back(), c.midiOutput ? "close" : "");
    EXPECT_FALSE(h.platform.midi.IsOpen());
    h.platform.sound.CloseMixer();
  }
}

// With no setup file the reader must still fill every name and folder checked here, and all the
// switches start as on.
TEST(SetupFileTest, DefaultsNamesAndFolders) {
  AppHarness h;
  h.app->programFolder = h.folder.Path();
  h.app->ReadSetupFile();  // no setup file at all
  const CGameApp& a = *h.app;
  EXPECT_EQ(a.title, "NoTitle");
  EXPECT_EQ(a.startScenario, "START");
  EXPECT_EQ(a.scenarioArchiveName, "ISF");
  EXPECT_EQ(a.pictureArchiveName, "QGD");
  EXPECT_EQ(a.midiArchiveName, "MIDI");
  EXPECT_EQ(a.oggMusicArchiveName, "WMSC");
  EXPECT_EQ(a.effectArchiveName, "SE");
  EXPECT_EQ(a.voiceArchiveName, "VOICE");
  EXPECT_EQ(a.dataArchiveName, "DATA");
  EXPECT_EQ(a.scenarioFolder, ".\\");
  EXPECT_EQ(a.dataFolder, ".\\");
  EXPECT_EQ(a.musicFolder, ".\\");
  for (uint32_t s : a.settingsSwitches) EXPECT_EQ(s, 1u);
  for (uint32_t s : a.soundGroupSwitches) EXPECT_EQ(s, 1u);
  EXPECT_EQ(a.clickCancelsSkip, 1u);
}

// The second number of UserSetup is the voice switch. It is 1 in the file, is forced to 0 because
// the folder holds no VOICE entry, and is then saved as 0, while the other eight numbers come back
// unchanged. The next start therefore reads voices as off from the file itself.
TEST(SetupFileTest, MissingVoiceArchiveSwitchesVoicesOffAndIsWrittenBack) {
  AppHarness h;
  h.WriteSetup(SetupText("TITLE=T\r\n", "UserSetup=0,1,1,1,1,2,3,4,1\r\n"));
  h.app->programFolder = h.folder.Path();
  h.app->dataFolder = "elsewhere\\";  // reset by the reader to ".\"
  h.app->ReadSetupFile();
  EXPECT_EQ(h.app->voiceOn, 0u);
  EXPECT_EQ(h.app->voiceAvailable, 0);
  EXPECT_EQ(h.app->voiceFolder, h.app->dataFolder);
  h.app->WriteSetupFile();
  EXPECT_EQ(plat::GetProfileString("GameInfo", "UserSetup", "", 256, h.folder.Path() + "PELIDRAV.SUF"),
            "0,0,1,1,1,2,3,4,1");
}

TEST(SetupFileTest, VoiceArchiveFoundInAnyCaseAsFileOrFolder) {
  for (const char* entry : {"VOICE", "voice", "Voice"}) {
    // Each spelling gets a harness and so a folder of its own; in a shared folder the first entry
    // would satisfy the later lookups too. These entries are plain files; UserSetupNumbers covers
    // a folder named VOICE.
    AppHarness h;
    h.folder.Write(entry, "x");
    h.app->programFolder = h.folder.Path();
    h.app->ReadSetupFile();
    EXPECT_EQ(h.app->voiceAvailable, 1) << entry;
    EXPECT_EQ(h.app->voiceOn, 1u) << entry;
  }
}

// The ICON setting names an icon file of the game folder; the window gets its 32x32 image, or
// the program's own icon when there is none that can be read.
TEST(SetupFileTest, IconSettingGivesTheWindowItsIcon) {
  tool::Image red;
  red.width = red.height = 32;
  red.rgba.assign(32 * 32 * 4, 0);
  // Sets the red and alpha bytes of each RGBA pixel, which makes the zero-filled image opaque red.
  for (size_t i = 0; i < red.rgba.size(); i += 4) red.rgba[i] = 255, red.rgba[i + 3] = 255;
  std::string error;
  const std::vector<uint8_t> ico = tool::WriteIco({{red, 32}}, &error);
  ASSERT_FALSE(ico.empty()) << error;
  // The window takes its icon in B, G, R, A order, so the red pixel 255, 0, 0, 255 of the source
  // is expected as 0, 0, 255, 255.
  std::vector<uint8_t> redIcon;  // B, G, R, A
  for (int i = 0; i < 32 * 32; ++i) redIcon.insert(redIcon.end(), {0, 0, 255, 255});
  TempFolder outside;
  outside.Write("OUT.ICO", std::string(ico.begin(), ico.end()));
  const struct {
    const char* setting;
    bool fromFile;
  } cases[] = {
      {"ICON=GAME.ICO\r\n", true},
      {"ICON=art\\game.ico\r\n", true},  // the game folder's own separators and any case
      {"", false},
      {"ICON=\r\n", false},
      {"ICON=MISSING.ICO\r\n", false},
      {"ICON=BROKEN.ICO\r\n", false},
      {"ICON=..\\OUT.ICO\r\n", false},  // never outside the game folder
  };
  for (const auto& c : cases) {
    AppHarness h;
    h.folder.Write("GAME.ICO", std::string(ico.begin(), ico.end()));
    h.folder.Write("Art/Game.ico", std::string(ico.begin(), ico.end()));
    // Thirty bytes hold the 6-byte header, the single 16-byte directory entry and just 8 bytes of
    // image data. The file is found and looks like an icon at first, but its picture cannot be
    // read, so the program's own icon must be used.
    h.folder.Write("BROKEN.ICO", std::string(ico.begin(), ico.begin() + 30));
    h.WriteSetup(SetupText(c.setting, ""));
    ASSERT_TRUE(h.Start()) << c.setting;
    EXPECT_EQ(h.platform.window.icon, c.fromFile ? redIcon : ProgramIcon()) << c.setting;
  }
  const std::vector<uint8_t> own = ProgramIcon();
  ASSERT_EQ(own.size(), 32u * 32 * 4);
  EXPECT_EQ(own[3], 0) << "transparent corner";
  // Four bytes a pixel, 32 pixels a row: this is the alpha byte of the pixel at column 16, row 16.
  EXPECT_EQ(own[(16 * 32 + 16) * 4 + 3], 255) << "opaque middle";
}

TEST(SetupFileTest, WindowIsCentredWithoutWrappingOnNarrowDesktops) {
  struct Case {
    int w, h, x, y;
  };
  // The expected positions are (width - 644) / 2 and (height - 500) / 2: 1920 gives 638 and 1080
  // gives 290. On a desktop smaller than the window the result must stay a small negative number,
  // as 600 gives -22; unsigned arithmetic would wrap to a huge one.
  for (const Case& c : {Case{1920, 1080, 638, 290}, Case{640, 480, -2, -10}, Case{600, 400, -22, -50}}) {
    AppHarness h;
    h.platform.window.desktop = {c.w, c.h, 32};
    h.app->programFolder = h.folder.Path();
    h.app->ReadSetupFile();
    EXPECT_EQ(h.app->windowX, c.x) << c.w << "x" << c.h;
    EXPECT_EQ(h.app->windowY, c.y) << c.w << "x" << c.h;
  }
}

// In the rows below `caps` adds 2 for a desktop larger than 640x480 and 1 for an available 640x480
// mode, so a large desktop with the mode gives 3 and a small one without it gives 0.
struct DisplayCase {
  const char* name;
  plat::DisplayInfo desktop;
  bool has640x480;
  int heldKey;  // 0: none
  uint8_t fullScreenBefore;
  bool result;
  int caps;
  uint8_t fullScreenAfter;
};

const DisplayCase kDisplayCases[] = {
    {"large desktop keeps the setting (on)", {1920, 1080, 32}, true, 0, 1, true, 3, 1},
    {"large desktop keeps the setting (off)", {1920, 1080, 32}, true, 0, 0, true, 3, 0},
    {"F8 forces a window", {1920, 1080, 32}, true, plat::vk::Fn(8), 1, true, 3, 0},
    {"W forces a window", {1920, 1080, 32}, true, plat::vk::Letter('W'), 1, true, 3, 0},
    {"desktop of exactly 640x480 forces full screen even with F8", {640, 480, 32}, true, plat::vk::Fn(8), 0, true, 1, 1},
    {"small desktop without the mode forces full screen", {640, 480, 32}, false, 0, 0, true, 0, 1},
    {"no 640x480 mode at the desktop depth forces a window", {1024, 768, 16}, false, 0, 1, true, 2, 0},
};

TEST(CheckDisplayTest, ForcingTable) {
  for (const DisplayCase& c : kDisplayCases) {
    AppHarness h;
    h.platform.window.desktop = c.desktop;
    // The list is emptied first so that the row alone decides whether a 640x480 mode exists. The
    // mode is added at the desktop's own colour depth, the depth at which it is wanted.
    h.platform.window.modes.clear();
    if (c.has640x480) h.platform.window.modes.push_back({640, 480, c.desktop.bitsPerPixel});
    if (c.heldKey) h.platform.events.SetKeyDown(c.heldKey, true);
    h.app->fullScreen = c.fullScreenBefore;
    SCOPED_TRACE(c.name);
    EXPECT_EQ(h.app->CheckDisplay(), c.result);
    EXPECT_EQ(h.app->displayCaps, c.caps);
    EXPECT_EQ(h.app->fullScreen, c.fullScreenAfter);
    EXPECT_TRUE(h.platform.messageBox.calls.empty());
  }
}

TEST(CheckDisplayTest, TooFewColoursEndsStartUpWithTheWarning) {
  AppHarness h;
  h.platform.window.desktop = {1024, 768, 8};
  EXPECT_FALSE(h.app->CheckDisplay());
  ASSERT_EQ(h.platform.messageBox.calls.size(), 1u);
  EXPECT_EQ(h.platform.messageBox.calls[0].text, "Unable to start the application due to lack of color.");
  EXPECT_EQ(h.platform.messageBox.calls[0].caption, "Warning");
  // The mask keeps the icon bits of the flags, so the choice of buttons does not affect the
  // comparison.
  EXPECT_EQ(h.platform.messageBox.calls[0].flags & 0xF0, plat::mb::IconExclamation);
}

TEST(SettingsRecordTest, TheApplicationObjectIsTheRecordAndEndsWithIt) {
  {
    CGameApp app;
    // The settings pointer must be the application's own base part, not a copy: a change made
    // through either is seen by both. The inner block ends the object's life, after which both
    // accessors must give null.
    EXPECT_EQ(Settings(), static_cast<GameSettings*>(&app));
    EXPECT_EQ(App(), &app);
  }
  EXPECT_EQ(Settings(), nullptr);
  EXPECT_EQ(App(), nullptr);
}

// A frame counts once more than 17 ms have passed, and `tick` moves on by 17 ms for each frame
// counted, so the remainder carries into the next call. From 0xFFFFFFF0 to 0x54 is 16 + 84 = 100
// ms: five frames, and the tick moves by 85 to 0x45. Unsigned subtraction makes the wrap need no
// special case.
TEST(FrameTickTest, WholeFramesAndRemainder) {
  struct Case {
    uint32_t tick, now, frames, tickAfter;
  };
  const Case cases[] = {
      {1000, 1017, 0, 1000},               // exactly 17 ms: no frame yet
      {1000, 1018, 1, 1017},               // 18 ms: one frame, 1 ms into the next
      {1000, 1100, 5, 1085},               // 100 ms: five frames, 15 ms left
      {0xFFFFFFF0u, 0x00000054u, 5, 0x45}, // 100 ms across the wrap
      {0xFFFFFFFFu, 0x00000010u, 0, 0xFFFFFFFFu},  // 17 ms across the wrap
  };
  for (const Case& c : cases) {
    uint32_t tick = c.tick;
    EXPECT_EQ(CountFrames(tick, c.now), c.frames) << c.tick << " -> " << c.now;
    EXPECT_EQ(tick, c.tickAfter) << c.tick << " -> " << c.now;
  }
}

TEST(FrameLoopTest, InactiveTimeStopsTheGameClockAndKeepsThePhase) {
  AppHarness h;
  ASSERT_TRUE(h.Start());
  h.platform.clock.Set(10000);
  // The frame is 4 ms old when the program goes inactive. After twenty seconds 20004 ms have
  // passed since this tick, which is 1176 whole frames and 12 ms, so the tick must move to 29988.
  // Leaving it behind would make the game run all the missed frames at once.
  h.app->frameTick = 9996;
  h.app->lastIdleTime = 10000;
  g_mainWnd->appActive = 0;
  h.platform.clock.Set(30000);  // twenty seconds in another program
  h.app->OnIdle(0);
  EXPECT_EQ(h.app->inactiveTime, 20000u);
  EXPECT_EQ(h.app->GameClock(), 10000u);
  EXPECT_EQ((30000 - h.app->frameTick) % 17, (30000u - 9996u) % 17) << "phase kept";
  EXPECT_LT(30000 - h.app->frameTick, 17u);
}

// A story that waits on a timer lets the loop sleep to the wait's end: a handful of passes, not
// one a millisecond, and the story goes on in the millisecond the wait ends.
TEST(FrameLoopTest, TimedWaitSleepsToItsEndAndEndsOnTime) {
  struct Case {
    int ms;
    uint32_t startClock;  // 0xFFFFF000: the wait runs across the clock's wrap
  } cases[] = {{10000, 1000}, {17, 1000}, {1, 1000}, {10000, 0xFFFFF000u}};
  for (const Case& c : cases) {
    AppHarness h;
    h.WriteScenario("START", "SetTimer " + std::to_string(c.ms) + "\nWaitTimer\nSetVariable 1, 1\nHalt\n");
    // The start value 0xFFFFF000 lies 4096 ms before the clock wraps, so a wait of 10000 ms ends
    // after the wrap.
    h.platform.clock.Set(c.startClock);
    ASSERT_TRUE(h.Start());
    CScenarioEngine* engine = g_mainWnd->engine.get();
    for (int i = 0; i < 100 && engine->GetWaitState() != 242; ++i) h.Pump(1);
    ASSERT_EQ(engine->GetWaitState(), 242) << c.ms;
    uint32_t deadline = 0;
    ASSERT_TRUE(engine->NextStepTime(h.platform.clock.Now(), &deadline)) << c.ms;
    int passes = 0;
    uint32_t passStart = 0;  // the clock of the pass that ran the command after the wait
    // The limit is well above the ten thousand passes that polling once a millisecond would take.
    // A loop that polls therefore still finishes and fails on the pass count below, and one that
    // never gets on cannot hang the test.
    while (engine->Variables().GetAt(1) != 1 && passes < 20000) {
      // Taken before the pass, since the pass itself may sleep and move the clock on after the
      // command has run.
      passStart = h.platform.clock.Now();
      h.Pump(1);
      ++passes;
    }
    ASSERT_EQ(engine->Variables().GetAt(1), 1) << c.ms;
    // The unsigned difference read as a signed number stays right across the wrap: a deadline of
    // 0xFFFFFFFF and a pass at 0 give 1, not a huge negative value.
    const int32_t late = static_cast<int32_t>(passStart - deadline);
    EXPECT_GE(late, 0) << c.ms << " ms: the wait does not end early";
    EXPECT_LE(late, 1) << c.ms << " ms: the story goes on within a millisecond of the wait's end";
    EXPECT_LE(passes, 5) << c.ms << " ms: the loop sleeps instead of polling";
  }
}

TEST(FrameLoopTest, IdlePassAsksForAnotherOnlyWhenSomethingIsDue) {
  AppHarness h;
  h.WriteScenario("START", "SetTimer 500\nWaitTimer\nHalt\n");
  ASSERT_TRUE(h.Start());
  CScenarioEngine* engine = g_mainWnd->engine.get();
  for (int i = 0; i < 10 && engine->GetWaitState() != 242; ++i)
    EXPECT_TRUE(h.app->OnIdle(0)) << "a command to fetch: pass " << i;
  ASSERT_EQ(engine->GetWaitState(), 242);
  EXPECT_TRUE(h.app->OnIdle(0)) << "a timed wait is due";
  // 600 ms is past the 500 ms wait, so a single idle pass must both end the wait and run the Halt
  // behind it before it answers.
  h.platform.clock.Advance(600);
  EXPECT_FALSE(h.app->OnIdle(0)) << "the wait ended and the story halted: wait for the next event";
  EXPECT_EQ(engine->GetWaitState(), 255);
  g_mainWnd->appActive = 0;
  EXPECT_FALSE(h.app->OnIdle(0)) << "an inactive application waits for the next event";
}

// The loop sleeps while the application is inactive; the time up to the event that activates it
// again still counts as inactive, so that the game clock goes on where it stopped.
TEST(FrameLoopTest, InactiveTimeCountsUpToTheEventThatEndsIt) {
  AppHarness h;
  ASSERT_TRUE(h.Start());
  h.platform.clock.Set(10000);
  h.Pump(1);
  plat::Event off;
  off.type = plat::EventType::ActivateApp;
  off.flag = false;
  h.platform.events.Push(off);
  h.Pump(2);
  ASSERT_EQ(g_mainWnd->appActive, 0);
  const uint32_t gameClock = h.app->GameClock();
  // Copying the first event keeps its type, so the two differ in the flag alone.
  plat::Event on = off;
  on.flag = true;
  // The event lies twenty seconds ahead with nothing to do before it, so the loop sleeps right up
  // to it. That stretch must be added to the inactive time before the application counts as active
  // again, or the game clock would jump by it.
  h.platform.events.PushAt(h.platform.clock.Now() + 20000, on);
  h.Pump(3);
  ASSERT_EQ(g_mainWnd->appActive, 1);
  EXPECT_GE(h.app->inactiveTime, 20000u);
  EXPECT_LE(h.app->GameClock() - gameClock, 5u) << "the game clock stood still while inactive";
}

TEST(WholeProgramTest, StartsRunsFramesClosesAndWritesTheSetupFile) {
  AppHarness h;
  h.folder.MakeFolder("VOICE");
  // Other is a key the program does not use; it is here to show that writing the settings leaves
  // foreign keys in place.
  h.WriteSetup(SetupText("TITLE=Demo Title\r\nBGMTYPE=2\r\n", "UserSetup=0,1,0,1,100,110,120,130,1\r\nOther=kept\r\n"));
  h.platform.window.desktop = {1280, 1024, 32};
  ASSERT_TRUE(h.Start());
  ASSERT_NE(g_mainWnd, nullptr);
  EXPECT_EQ(h.platform.window.title, "Demo Title");
  EXPECT_FALSE(h.platform.window.IsFullScreen());
  EXPECT_TRUE(h.platform.window.IsVisible());
  EXPECT_GT(h.platform.window.PresentCount(), 0u) << "the window is painted when it appears";
  EXPECT_EQ(h.app->windowClassName, "Veltharn:Demo Title");
  h.Pump(200);
  EXPECT_GT(h.platform.clock.Now(), 100u) << "idle passes relax the clock";
  h.app->textSpeed = 77;  // changed while playing, written at exit
  plat::Event close;
  close.type = plat::EventType::Close;
  h.platform.events.Push(close);
  EXPECT_TRUE(h.RunUntilEnd(10));
  EXPECT_FALSE(h.platform.window.Exists());
  EXPECT_EQ(h.Exit(), 0);
  const std::string file = h.folder.Path() + "PELIDRAV.SUF";
  EXPECT_EQ(plat::GetProfileString("GameInfo", "UserSetup", "", 256, file), "0,1,0,1,100,110,120,77,1");
  // No position was given, so the window is centred on the 1280x1024 desktop: (1280 - 644) / 2 =
  // 318 and (1024 - 500) / 2 = 262.
  EXPECT_EQ(plat::GetProfileString("GameInfo", "WndPos", "", 256, file), "318,262");
  EXPECT_EQ(plat::GetProfileString("GameInfo", "Other", "", 256, file), "kept");
  EXPECT_EQ(plat::GetProfileString("StartUpInfo", "TITLE", "", 256, file), "Demo Title");
}

TEST(WholeProgramTest, TerminateEndsLikeAConfirmedQuitAndCreatesTheSetupFile) {
  AppHarness h;
  ASSERT_TRUE(h.Start());
  plat::Event term;
  term.type = plat::EventType::Terminate;
  h.platform.events.PushAt(500, term);
  EXPECT_TRUE(h.RunUntilEnd(5000));
  // Read before Exit, since the main window goes with it.
  EXPECT_EQ(g_mainWnd->quitting.load(), 1);
  h.Exit();
  EXPECT_TRUE(h.folder.Exists("PELIDRAV.SUF"));
  EXPECT_EQ(plat::GetProfileString("GameInfo", "UserSetup", "", 256, h.folder.Path() + "PELIDRAV.SUF"),
            "0,0,1,1,128,128,255,64,1")
      << "without a setup file: a window, voices off (no VOICE archive), default levels, MIDI music at the "
         "wave line's level";
}

TEST(WholeProgramTest, AltReturnSwitchesWindowModeBothWays) {
  AppHarness h;
  ASSERT_TRUE(h.Start());
  ASSERT_FALSE(h.platform.window.IsFullScreen());
  auto altReturn = [&] {
    // The event carries just the Return key, so Alt has to be held in the key state while the
    // event is handled, and let go afterwards so that the second call starts afresh.
    h.platform.events.SetKeyDown(plat::vk::LMenu, true);
    plat::Event e;
    e.type = plat::EventType::SysKeyDown;
    e.key = plat::vk::Return;
    h.platform.events.Push(e);
    h.Pump(2);
    h.platform.events.SetKeyDown(plat::vk::LMenu, false);
  };
  altReturn();
  EXPECT_TRUE(h.platform.window.IsFullScreen());
  EXPECT_EQ(h.app->fullScreen, 1);
  EXPECT_EQ(g_mainWnd->displayModeState, 1);
  altReturn();
  EXPECT_FALSE(h.platform.window.IsFullScreen());
  EXPECT_EQ(h.app->fullScreen, 0);
  EXPECT_EQ(g_mainWnd->displayModeState, 0);
}

// The recorded state may change only after the platform has accepted the switch. Were it set on a
// refusal, the next request for full screen would look already fulfilled and be skipped.
TEST(WholeProgramTest, RefusedDisplayChangeIsNotRecordedAsDone) {
  AppHarness h;
  ASSERT_TRUE(h.Start());
  h.platform.window.refuseFullScreen = true;
  const int8_t before = g_mainWnd->displayModeState;
  EXPECT_NE(g_mainWnd->ChangeDisplayMode(true, false), 0);
  EXPECT_EQ(g_mainWnd->displayModeState, before);
  h.platform.window.refuseFullScreen = false;
  EXPECT_EQ(g_mainWnd->ChangeDisplayMode(true, false), 0) << "a later try is not skipped as already done";
  EXPECT_EQ(g_mainWnd->displayModeState, 1);
}

TEST(WholeProgramTest, SecondProcessIsRefusedAndRaisesTheFirst) {
  AppHarness first;
  first.WriteSetup(SetupText("TITLE=Same Game\r\n", ""));
  ASSERT_TRUE(first.Start());
  first.platform.window.Minimize();
  TempFolder other;
  other.Write("PELIDRAV.SUF", SetupText("TITLE=Same Game\r\n", ""));
  // The main window and the application are reached through globals, so two instances cannot live
  // side by side in one process.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The second start, in a process of its own as a second launch would be.
    g_mainWnd = nullptr;
    plat::test::TestPlatform platform;
    // Sharing the lock folder is what lets the second instance find the first; the program folders
    // stay apart so that the settings it writes can be told from the first's.
    platform.lockFolder = first.lockFolder.Path();
    platform.Install();
    CGameApp second;
    second.SetProgramFolderOverride(other.Path());
    const bool started = second.InitInstance();
    second.ExitInstance();
    // The setup file was written with a title alone, so a window position in it proves that the
    // refused instance saved its settings on exit.
    const bool wrote = !plat::GetProfileString("GameInfo", "WndPos", "", 256, other.Path() + "PELIDRAV.SUF").empty();
    // Not a failure, and the program says what happened.
    const bool told = second.ExitCode() == 0 &&
                      second.EndNote() == "\"Same Game\" is running already; its window was brought to the front";
    // Test assertions made in the child would not reach the parent, so the outcome travels as the
    // exit status. _exit skips destructors and exit handlers, which would otherwise act on the
    // child's copy of the first harness, including the folders the parent still uses.
    _exit(!started && wrote && g_mainWnd == nullptr ? (told ? 0 : 2) : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child ended by a signal has no exit status, so this must hold before the status is looked
  // at.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 1) << "the second start is refused, creates no window and writes its settings";
  EXPECT_NE(WEXITSTATUS(status), 2) << "the second start ends with status 0 and a note of why";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The first instance answers the request to come forward from its own loop, so nothing is raised
  // or restored until it is pumped.
  first.Pump(3);
  EXPECT_EQ(first.platform.window.raiseCount, 1);
  EXPECT_FALSE(first.platform.window.IsMinimized()) << "the first instance's window is restored";
}

}  // namespace
