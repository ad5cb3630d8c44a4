// veltharn-tool run: a game folder played headless, its output, exit codes and scripted input.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

#include "platform/Profile.h"
#include "support/TempFolder.h"
#include "tools/lib/scenario/ScenarioAssembler.h"

namespace {

// Runs the built veltharn-tool program as a child process and checks what it prints and how it
// exits. Each test sets up a game folder with Game, passes its path to RunTool and compares the
// captured text and code with a table of cases. The expected codes are 0 for a story that ended, 1
// for one stopped by a message box, 3 for one still running when its frames ran out and 2 for bad
// use. Input scripts are written into the same folder, so each case carries its own files.
const std::string kTool = std::string(VELTHARN_BINARY_DIR) + "/veltharn-tool";

// The code stays -1 when the command could not be started or did not exit by itself, and the tests
// expect no such code, so either case fails the comparison.
struct Result {
  std::string out;  // standard output only
  int code = -1;
};

// The arguments go through the shell unquoted: spaces separate them, so a path with a space in it
// would be split. Error output is thrown away, so messages sent there cannot be checked with this
// helper.
Result RunTool(const std::string& arguments) {
  Result r;
  FILE* p = popen((kTool + " " + arguments + " 2>/dev/null").c_str(), "r");
  if (!p) return r;
  char buf[512];
  size_t n;
  while ((n = fread(buf, 1, sizeof(buf), p)) > 0) r.out.append(buf, n);
  // The pipe is read to its end first, so the child cannot block on a full pipe while pclose waits
  // for it. The result is a wait status, from which the exit code still has to be taken.
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// A game folder with an empty picture archive and the given start story (none: no scenario).
struct Game {
  // A null story leaves out START.ISF and an empty setup leaves out PELIDRAV.SUF, while both
  // subfolders are made in every case.
  explicit Game(const char* story, const std::string& setup = "") {
    folder.MakeFolder("QGD");
    folder.MakeFolder("ISF");
    if (story) {
      const tool::scn::AsmResult r = tool::scn::Assemble(story);
      // A constructor cannot use the ASSERT macros, which return from the function, so a story
      // that fails to assemble is recorded as a failure and the set-up goes on.
      EXPECT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
      folder.Write("ISF/START.ISF", std::string(r.file.begin(), r.file.end()));
    }
    if (!setup.empty()) folder.Write("PELIDRAV.SUF", setup);
  }
  // Callers append file names directly, as in Path() + "QGD", so the result has to end with a
  // separator.
  std::string Path() const { return folder.Path(); }
  TempFolder folder;
};

// The story sets flag 6 and clears it again, so the dump must leave it out. Variable 5 is set only
// after the timer, which shows whether the wait was passed.
TEST(RunCommandTest, PrintsTheEndingAndTheStoresAsTheStoryLeftThem) {
  const char* story =
      "SetVariable 3, 7\nSetVariable 4, -2\nSetVariable 2047, 1\nSetFlag 5, 1\nSetFlag 2047, 1\n"
      "SetFlag 6, 1\nSetFlag 6, 0\nSetTimer 10000\nWaitTimer\nSetVariable 5, 9\nEnd\n";
  Game game(story);
  // At 1.7 s for 100 frames, 600 frames make 10.2 s, just past the 10000 ms timer, so that case
  // ends normally. Variables come before flags whatever the order of the --dump options.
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
    const Result r = RunTool("run " + game.Path() + " " + c.options);
    EXPECT_EQ(r.out, c.out) << c.options;
    EXPECT_EQ(r.code, c.code) << c.options;
  }
}

// A stopped game still prints its dump. In the failing story the missing scenario stops it between
// the two assignments, so variable 1 is still 1 and not 2.
TEST(RunCommandTest, MessageBoxesAndStopsArePrinted) {
  Game noStart(nullptr);
  Game noPictures("End\n");
  // Game makes this folder itself, so it has to be taken away again to get the missing archive.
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
    const Result r = RunTool("run " + c.game->Path() + " --dump vars");
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.code, 1) << c.out;
  }
}

// F8 or W held when the game starts forces a window: the setup file written at the end keeps
// the window mode the program started in.
TEST(RunCommandTest, ScriptedKeysReachTheGame) {
  // The first number of UserSetup is the window mode under test: it starts as 1 and a forced
  // window turns it into 0.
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
  // The run writes the setup file back, so each case needs a fresh folder; otherwise a 0 from one
  // case would be the start value of the next.
  for (const auto& c : cases) {
    Game game("End\n", setup);
    std::string options;
    if (c.script) options = " --input " + game.folder.Write("input.txt", c.script);
    const Result r = RunTool("run " + game.Path() + options);
    EXPECT_EQ(r.out, "end: normal\n") << (c.script ? c.script : "no script");
    const std::string written = plat::GetProfileString("GameInfo", "UserSetup", "", 256, game.Path() + "PELIDRAV.SUF");
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written[0], c.fullScreen) << (c.script ? c.script : "no script");
  }
}

// Code 2 is kept for mistakes on the command line or in the script, apart from the 1 of a game
// that stopped.
TEST(RunCommandTest, BadUseIsRefusedWithCode2) {
  Game game("End\n");
  // The first line is valid and the second has a word for its time, so one bad line must refuse
  // the whole script.
  const std::string bad = game.folder.Write("bad.txt", "100 key F8\nsoon key F8\n");
  // Each script breaks one rule: an unknown key, state, button or action, a missing coordinate, a
  // negative time, or a time with nothing after it.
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
    const Result r = RunTool(a);
    EXPECT_EQ(r.code, 2) << a;
    EXPECT_EQ(r.out, "") << a;
  }
  // Help must go to standard output, since RunTool drops the error stream, and asking for it
  // counts as success.
  const Result help = RunTool("run --help");
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("TIME key NAME"), std::string::npos) << "the input format is documented";
}

}  // namespace
