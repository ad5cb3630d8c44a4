// scripts/check-includes on small source trees of its own: the layer order (an include that
// runs up a layer, the main window's global below app/), folders that do not exist yet, and the
// operating-system checks beside them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/TempFolder.h"
#include "support/ToolProcess.h"

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;  // path, contents

// Writes the files into a fresh temporary folder and runs the script from the source tree with
// that folder as its argument. The folder object lives until the process has ended and its exit
// code and output are collected, so the tree is there for the whole run.
ProcessResult CheckTree(const Files& files) {
  TempFolder root;
  for (const auto& [path, contents] : files) root.Write(path, contents);
  return RunProcess("bash " + std::string(VELTHARN_SOURCE_DIR) + "/scripts/check-includes " + root.Path());
}

// The report of an include at `at` (file:line) of `header`, which lies in `above`, from `from`.
std::string UpwardInclude(const std::string& at, const std::string& header, const std::string& above,
                          const std::string& from) {
  // Spells the report out in full, including the layer order from platform at the bottom to app at
  // the top. A new layer or a change of wording in the script has to be repeated here.
  return "Layer check: " + at + " includes \"" + header + "\", but " + above + "/ lies above " + from + "/.\n" +
         "  A folder includes only its own headers and those of the folders below it:\n"
         "  platform < core < resource < savefile < audio < stage < screen < popup < scenario < save < sysscreen < app\n"
         "  Declare what " + from + "/ needs from above as an interface in " + from +
         "/; app/ implements it and hands it in.\n";
}

// Each case is a whole source tree, compared with the exact text the script prints for it, so an
// extra report fails a case as surely as a lacking one.
TEST(LayerCheckTest, AcceptsOwnAndLowerFoldersAndRefusesEachWayUpInWords) {
  const struct {
    const char* what;
    Files files;
    // 0 for an accepted tree, 1 for a refused one, whichever check refused it.
    int code;
    // Reports come in the order of the checks, not of the files: in the last case
    // save/SaveFile.cpp is written first, but the SDL include in core/Bytes.cpp is reported before
    // its thread include.
    std::string out;  // the whole report
  } cases[] = {
      {"own and lower folders, also one that does not exist yet; the global in app/; tools/ is no layer",
       {{"stage/Stage.cpp", "#include \"stage/Stage.h\"\n#include \"resource/Surface.h\"\n#include \"platform/Types.h\"\n"
                            "#include \"core/KeyState.h\"\n#include \"Local.h\"\n#include <vector>\n"},
        {"app/MainWnd.cpp", "#include \"sysscreen/ScreenManager.h\"\nCMainWnd* g_mainWnd = nullptr;\n"},
        {"tools/lib/Tool.cpp", "#include \"app/MainWnd.h\"\nint x = g_mainWnd != nullptr;\n"}},
       0,
       "include check: clean\n"},
      {"an include that runs up a layer",
       {{"stage/Stage.cpp", "// The stage.\n#include \"screen/MessageWindowSet.h\"\n"}},
       1,
       UpwardInclude("stage/Stage.cpp:2", "screen/MessageWindowSet.h", "screen", "stage")},
      {"the global below app/, once a file, at its first use; a longer name is no use of it",
       {{"scenario/FadeCommands.cpp", "int a;\nint g_mainWndCount;\nvoid F() { g_mainWnd->x = 1; }\nvoid G() { g_mainWnd->y = 2; }\n"}},
       1,
       "Layer check: scenario/FadeCommands.cpp:3 names g_mainWnd: only app/ reaches the main window;\n"
       "  use the folder's host.\n"},
      {"a folder of the table that is new is checked like the others",
       {{"core/KeyState.h", "#include \"platform/Keys.h\"\n#include \"app/GameApp.h\"\n"}},
       1,
       UpwardInclude("core/KeyState.h:2", "app/GameApp.h", "app", "core")},
      {"the operating-system checks stay",
       {{"save/SaveFile.cpp", "#include <thread>\n"}, {"core/Bytes.cpp", "#include <SDL2/SDL.h>\n"}},
       1,
       "System code must reach the operating system through platform/:\ncore/Bytes.cpp:1:#include <SDL2/SDL.h>\n"
       "System code must reach threads through platform/:\nsave/SaveFile.cpp:1:#include <thread>\n"},
  };
  for (const auto& c : cases) {
    const ProcessResult r = CheckTree(c.files);
    // The message carries both output streams, so a wrong exit code shows what the script said.
    EXPECT_EQ(r.code, c.code) << c.what << "\n" << r.out << r.err;
    EXPECT_EQ(r.out, c.out) << c.what;
    // The trees hold only a few of the layer folders, so this also checks that the script passes
    // over absent ones without an error message.
    EXPECT_EQ(r.err, "") << c.what;
  }
}

}  // namespace
