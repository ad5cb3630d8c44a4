// veltharn-tool run: a game folder played headless, its output, exit codes and scripted input.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/Profile.h"
#include "screen/ScreenFixture.h"
#include "support/TempFolder.h"
#include "support/ToolProcess.h"
#include "tools/lib/scenario/ScenarioAssembler.h"
#include "tools/lib/sound/SoundFixtures.h"

namespace {

// A game folder with an empty picture archive and the given start story (none: no scenario).
struct Game {
  explicit Game(const char* story, const std::string& setup = "") {
    folder.MakeFolder("QGD");
    folder.MakeFolder("ISF");
    if (story) {
      const tool::scn::AsmResult r = tool::scn::Assemble(story);
      EXPECT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
      folder.Write("ISF/START.ISF", std::string(r.file.begin(), r.file.end()));
    }
    if (!setup.empty()) folder.Write("PELIDRAV.SUF", setup);
  }
  std::string Path() const { return folder.Path(); }
  // A 440 Hz tone of `ms` milliseconds, 22050 Hz stereo, as a RIFF WAVE or Ogg Vorbis member.
  void Tone(const std::string& member, uint32_t ms, bool ogg = false) {
    const auto pcm = tool::sound::MakeTone(22050, 2, 22050 * ms / 1000, 440, 0.3);
    const auto bytes = ogg ? tool::sound::WriteOggVorbis(pcm) : tool::sound::WritePcmWave(pcm, 16);
    folder.Write(member, std::string(bytes.begin(), bytes.end()));
  }
  TempFolder folder;
};

TEST(RunCommandTest, PrintsTheEndingAndTheStoresAsTheStoryLeftThem) {
  const char* story =
      "SetVariable 3, 7\nSetVariable 4, -2\nSetVariable 2047, 1\nSetFlag 5, 1\nSetFlag 2047, 1\n"
      "SetFlag 6, 1\nSetFlag 6, 0\nSetTimer 10000\nWaitTimer\nSetVariable 5, 9\nEnd\n";
  Game game(story);
  const struct {
    const char* options;
    const char* out;
    int code;
  } cases[] = {
      {"", "end: normal\n", 0},
      {"--dump vars", "end: normal\nvar 3 = 7\nvar 4 = -2\nvar 5 = 9\nvar 2047 = 1\n", 0},
      {"--dump flags", "end: normal\nflag 5\nflag 2047\n", 0},
      {"--dump all", "end: normal\nvar 3 = 7\nvar 4 = -2\nvar 5 = 9\nvar 2047 = 1\nflag 5\nflag 2047\n", 0},
      {"--dump flags --dump vars", "end: normal\nvar 3 = 7\nvar 4 = -2\nvar 5 = 9\nvar 2047 = 1\nflag 5\nflag 2047\n", 0},
      // 100 frames are 1.7 s of the game's clock: the story still waits on its timer.
      {"--frames 100 --dump vars", "end: running\nvar 3 = 7\nvar 4 = -2\nvar 2047 = 1\n", 3},
      {"--frames 600", "end: normal\n", 0},
  };
  for (const auto& c : cases) {
    const ProcessResult r = RunTool("run " + game.Path() + " " + c.options);
    EXPECT_EQ(r.out, c.out) << c.options;
    EXPECT_EQ(r.code, c.code) << c.options;
  }
}

TEST(RunCommandTest, MessageBoxesAndStopsArePrinted) {
  Game noStart(nullptr);
  Game noPictures("End\n");
  std::filesystem::remove_all(noPictures.Path() + "QGD");
  Game failing("SetVariable 1, 1\nCallScenario \"NOPE\"\nSetVariable 1, 2\nEnd\n");
  const struct {
    const Game* game;
    const char* out;
  } cases[] = {
      {&noStart, "box: Fail to open START\nend: stopped\n"},
      {&noPictures, "box: Can\u2019t use the connected file QGD.\nend: stopped\n"},
      {&failing, "box: Fail to open NOPE\nend: stopped\nvar 1 = 1\n"},
  };
  for (const auto& c : cases) {
    const ProcessResult r = RunTool("run " + c.game->Path() + " --dump vars");
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.code, 1) << c.out;
  }
}

// F8 or W held when the game starts forces a window: the setup file written at the end keeps
// the window mode the program started in.
TEST(RunCommandTest, ScriptedKeysReachTheGame) {
  const std::string setup = "[GameInfo]\r\nUserSetup=1,1,1,1,128,128,128,64,1\r\n";
  const struct {
    const char* script;  // nullptr: no --input
    char fullScreen;
  } cases[] = {
      {nullptr, '1'},
      {"0 key F8 down\n", '0'},
      {"# the W key, named in lower case\n0 key w\n", '0'},
      {"0 key F7 down\n", '1'},
      {"5000 key F8\n", '1'},  // pressed after the start: too late
  };
  for (const auto& c : cases) {
    Game game("End\n", setup);
    std::string options;
    if (c.script) options = " --input " + game.folder.Write("input.txt", c.script);
    const ProcessResult r = RunTool("run " + game.Path() + options);
    EXPECT_EQ(r.out, "end: normal\n") << (c.script ? c.script : "no script");
    const std::string written = plat::GetProfileString("GameInfo", "UserSetup", "", 256, game.Path() + "PELIDRAV.SUF");
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written[0], c.fullScreen) << (c.script ? c.script : "no script");
  }
}

TEST(RunCommandTest, BadUseIsRefusedWithCode2) {
  Game game("End\n");
  const std::string bad = game.folder.Write("bad.txt", "100 key F8\nsoon key F8\n");
  const char* scripts[] = {"10 key Nope\n", "10 key F8 sideways\n", "10 button back 1 2\n", "10 button left 1\n",
                           "10 move 1\n", "10 jump\n", "-5 key A\n", "10\n"};
  for (const char* s : scripts) {
    const std::string path = game.folder.Write("script.txt", s);
    EXPECT_EQ(RunTool("run " + game.Path() + " --input " + path).code, 2) << s;
  }
  const std::string arguments[] = {"run",
                                   "run " + game.Path() + " --frames",
                                   "run " + game.Path() + " --frames -1",
                                   "run " + game.Path() + " --frames ten",
                                   "run " + game.Path() + " --dump everything",
                                   "run " + game.Path() + " --input " + game.Path() + "missing.txt",
                                   "run " + game.Path() + " --input " + bad,
                                   "run " + game.Path() + " --colour",
                                   "run " + game.Path() + "nothing-here"};
  for (const std::string& a : arguments) {
    const ProcessResult r = RunTool(a);
    EXPECT_EQ(r.code, 2) << a;
    EXPECT_EQ(r.out, "") << a;
  }
  const ProcessResult help = RunTool("run --help");
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("TIME key NAME"), std::string::npos) << "the input format is documented";
}

// A story that stops on an error ends the program at its next step, also when nothing else is due:
// with --frames the run says so before the limit comes.
TEST(RunCommandTest, AStoryThatStopsEndsStoppedWithOrWithoutFrames) {
  const struct {
    const char* story;
    const char* box;
  } stops[] = {
      {"ReturnScenario", "Can not go back to this sub-scenario."},
      {"Return", "No place to return for the sub routine."},
      {"OpenArchive 0, \"NOPE\"", "Scenario file NOPE can not be used."},
      {"LoadPopupFrame 0, 0, \"NOPE\"", "Fail to open NOPE"},
  };
  for (const auto& stop : stops) {
    Game game((std::string("SetTimer 500\nWaitTimer\n") + stop.story + "\nSetVariable 1, 1\nEnd\n").c_str());
    for (const char* frames : {"", " --frames 6000"}) {
      const ProcessResult r = RunTool("run " + game.Path() + frames + " --dump vars");
      EXPECT_EQ(r.out, std::string("box: ") + stop.box + "\nend: stopped\n") << stop.story << frames;
      EXPECT_EQ(r.code, 1) << stop.story << frames;
    }
  }
}

// A story that waits for ever ends after a bound of the game's clock, and says so; the bound and
// --frames are in the help.
TEST(RunCommandTest, AStoryThatWaitsForEverEndsAfterItsBound) {
  Game game("WaitClick 1, 0\nEnd\n");
  const ProcessResult r = RunTool("run " + game.Path());
  EXPECT_EQ(r.code, 3);
  EXPECT_NE(r.out.find("end: running\n"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("still ran after 30 minutes of the game's clock"), std::string::npos) << r.err;
  const ProcessResult help = RunTool("run --help");
  EXPECT_NE(help.out.find("without --frames, after 30 minutes of the game's clock"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("--frames N"), std::string::npos);
}

// While the story waits the sound goes on along the clock: the music position a timer later, a
// CD track repeated through its notices during one long timer, and an effect the story waits for
// ending on time, with and without --frames.
TEST(RunCommandTest, SoundRunsAlongTheClockWhileTheStoryWaits) {
  Game game(
      "PlayMusic \"SONG.WAV\", 0\nSetTimer 500\nWaitTimer\nGetMusicPosition 1, 10\nStopMusicNow\n"
      "PlayCdMusic 2, 1, 0\nSetTimer 3500\nWaitTimer\nGetMusicPosition 1, 11\nStopCd 0\n"
      "LoadEffect \"S200\", 5\nStartPlayTimer 0\nPlayEffect 5, 0\nStorePlayTime 12\nEnd\n");
  game.Tone("WMSC/SONG.OGG", 3000, true);
  game.Tone("TRACK02.WAV", 1000);
  game.Tone("SE/S200", 200);
  for (const char* frames : {"", " --frames 6000"}) {
    SCOPED_TRACE(frames);
    const ProcessResult r = RunTool("run " + game.Path() + frames + " --dump vars");
    ASSERT_EQ(r.out.rfind("end: normal\n", 0), 0u) << r.out;
    auto var = [&](int i) {
      const std::string key = "var " + std::to_string(i) + " = ";
      const size_t at = r.out.find(key);
      return at == std::string::npos ? 0 : std::atoi(r.out.c_str() + at + key.size());
    };
    // The stream's position is sampled every 50 ms.
    EXPECT_GE(var(10), 450) << "the music's position after 500 ms";
    EXPECT_LE(var(10), 500);
    // 3.5 s of a 1 s track played over and over: half way through its fourth play.
    EXPECT_GE(var(11), 450) << "the CD's position after three repeats";
    EXPECT_LE(var(11), 550);
    EXPECT_GE(var(12), 200) << "the 200 ms effect the story waited for";
    EXPECT_LE(var(12), 201);
  }
}

// A message window's choice answers the clicks and keys of the input script wherever the window
// stands: a click inside each item, or Down to each item and Return.
TEST(RunCommandTest, ScriptedClicksAndKeysAnswerAMessageWindowsChoice) {
  for (const int windowY : {340, 170}) {
    const std::string story =
        "CreateMessageWindow 0, 0, \"FRAME\"\nMoveMessageWindow 0, 20, " + std::to_string(windowY) +
        ", 0, 0, 0\nSetTextRect 0, 24, 12, 460, 112\nSetTextSpeed 0, 1\nOpenMessageWindow 0\n"
        "SetChoiceColors 0, #C8D0F0, #000000, #182040, #FFFF80, #000000, #304070\nClearChoices\n"
        "AddChoice 0, 0, 16, 24, 400, 22, \"First\"\nAddChoice 0, 1, 16, 48, 400, 22, \"Second\"\n"
        "AddChoice 0, 2, 16, 72, 400, 22, \"Third\"\nOpenChoice 0, 3, 2\nSetChoiceMode 0, 50, 0\n"
        "CalcVariable 51, $50 + 10\nEnd\n";
    Game game(story.c_str());
    const tool::Image frame = screentest::Solid(600, 120, 20, 20, 60);
    const auto picture = tool::WrapPng(tool::WritePng(frame), tool::kDefaultWrapKey, {});
    game.folder.Write("QGD/FRAME", std::string(picture.begin(), picture.end()));
    for (int item = 0; item < 3; ++item) {
      // The item's middle: the window's top, the text area's 12, the item's own offset.
      const int y = windowY + 12 + 24 * (item + 1) + 11;
      std::string keys;
      for (int i = 0; i <= item; ++i) keys += std::to_string(2000 + 300 * i) + " key down\n";
      keys += "3500 key return\n";
      for (const std::string& script : {"2000 button left 200 " + std::to_string(y) + "\n", keys}) {
        const ProcessResult r = RunTool("run " + game.Path() + " --input " + game.folder.Write("input.txt", script) +
                                 " --frames 1000 --dump vars");
        EXPECT_NE(r.out.find("var 51 = " + std::to_string(10 + item) + "\n"), std::string::npos)
            << "window at y " << windowY << ", " << script << r.out;
      }
    }
  }
}

}  // namespace
