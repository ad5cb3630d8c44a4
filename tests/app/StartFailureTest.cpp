// The program started on game folders it cannot play: what it shows stays as it is, one line on
// standard error names the cause and the exit status is 1; a story that runs to its end or a
// player's quit end with 0.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/TempFolder.h"
#include "support/ToolProcess.h"
#include "tools/lib/scenario/ScenarioAssembler.h"

namespace {

// A game folder with an empty picture archive and the scenario START made of `story`.
void WriteGame(const TempFolder& game, const std::string& story) {
  game.MakeFolder("QGD");
  const tool::scn::AsmResult r = tool::scn::Assemble(story);
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
  game.Write("ISF/START.ISF", std::string(r.file.begin(), r.file.end()));
}

// The program on the game, headless (the test's dummy drivers), with a runtime folder of its own.
ProcessResult Play(const TempFolder& game) {
  TempFolder runtime;
  return RunProcess("cd " + runtime.Path() + " && XDG_RUNTIME_DIR=" + runtime.Path() + " " +
                    std::string(VELTHARN_BINARY_DIR) + "/veltharn " + game.Path());
}

// The lines of standard error that are the program's own (the headless message boxes print
// theirs there too, as "[caption] text -> answer").
std::string OwnLines(const std::string& err) {
  std::string own;
  for (size_t at = 0; at < err.size();) {
    const size_t end = err.find('\n', at);
    const std::string line = err.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (line.rfind("veltharn: ", 0) == 0) own += line + "\n";
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return own;
}

TEST(StartFailureTest, AGameThatCannotStartOrStopsSaysWhyAndEndsWith1) {
  const struct {
    const char* what;
    const char* story;
    void (*damage)(const TempFolder& game);
    const char* line;  // the program's line on standard error; empty: none
    const char* box;   // what its message box said (part of the text); empty: no box
    int code;
  } cases[] = {
      {"a story that runs to its end", "SetVariable 1, 1\nEnd\n", nullptr, "", "", 0},
      {"a start scenario of an unknown scrambling kind", "End\n",
       [](const TempFolder& g) {
         std::string file = g.Read("ISF/START.ISF");
         file[4] = '\x12';
         file[5] = '\x34';
         g.Write("ISF/START.ISF", file);
       },
       "veltharn: the game could not start: the scenario START is damaged: its scrambling kind 0x1234 is unknown\n", "",
       1},
      {"a start scenario cut to five bytes", "End\n",
       [](const TempFolder& g) { g.Write("ISF/START.ISF", g.Read("ISF/START.ISF").substr(0, 5)); },
       "veltharn: the game could not start: the scenario START is damaged: it is shorter than its header\n", "", 1},
      {"no start scenario", "End\n",
       [](const TempFolder& g) { std::remove((g.Path() + "ISF/START.ISF").c_str()); },
       "veltharn: the game could not start: the scenario START cannot be opened\n", "Fail to open START", 1},
      {"no picture archive", "End\n", [](const TempFolder& g) { std::remove((g.Path() + "QGD").c_str()); },
       "veltharn: the game could not start: the picture archive QGD cannot be used\n",
       "connected file QGD.", 1},
      {"a story that calls a scenario the archive lacks", "SetVariable 1, 1\nCallScenario \"NOPE\"\nEnd\n", nullptr,
       "veltharn: the story stopped in START: the scenario NOPE cannot be opened\n", "Fail to open NOPE", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder game;
    WriteGame(game, c.story);
    if (c.damage) c.damage(game);
    const ProcessResult r = Play(game);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_EQ(OwnLines(r.err), c.line) << r.err;
    if (*c.box) {
      EXPECT_NE(r.err.find(c.box), std::string::npos) << "the message box is still shown: " << r.err;
    }
  }
}

}  // namespace
