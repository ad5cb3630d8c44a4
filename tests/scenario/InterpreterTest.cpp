// The interpreter: command encoding, the step and wait states, broken commands, both stacks
// and their limits, flow, flag and variable commands.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <set>

#include "EngineFixture.h"
#include "platform/Random.h"

namespace {

// Assembles small scenarios from text or raw bytes, runs them on the engine and judges them by the
// traces they leave: variables, flags, stack depths, wait state and message boxes. A SetVariable
// or IncVariable behind the command under test shows whether the story got past it. Tests with a
// table of cases rewrite START and drop the engine for each case, so that the next one loads the
// new text with fresh variables. Where the exact time or moment matters, StepWait and Step are
// called by hand, and Step follows a StepWait that returned true.
class InterpreterTest : public EngineFixture {};

TEST_F(InterpreterTest, CommandTableDrivesTheHandlers) {
  std::set<int> opcodes;
  for (const CScenarioEngine::CommandInfo& c : CScenarioEngine::Commands()) {
    EXPECT_NE(c.handler, nullptr) << c.name;
    // insert reports false for a number already in the set, which catches two commands sharing an
    // opcode.
    EXPECT_TRUE(opcodes.insert(c.opcode).second) << "opcode " << int(c.opcode) << " twice";
  }
  for (int op : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 48, 49, 50, 51, 52, 53, 54, 59, 60, 64, 65, 66, 67, 68, 69, 70, 71,
                 190, 191, 242, 255})
    EXPECT_TRUE(opcodes.count(op)) << "opcode " << op << " has a handler";
}

TEST_F(InterpreterTest, FirstCommandZeroEndsAtTheFirstFetch) {
  Put("START", "End\nIncVariable 1");
  // The fetch of End itself counts, so the result is 1 and not 0.
  EXPECT_EQ(Run(), 1);
  EXPECT_TRUE(Engine().HasScenarioEnded());
  EXPECT_EQ(Var(1), 0);
}

TEST_F(InterpreterTest, LengthFormsAndUnassignedOpcodes) {
  // 11 with length 6 is skipped by its length; a two-byte length 0x80 0x05 counts 5 bytes.
  Put("START", ".bytes [0b 06 ff ff ff ff]\n.bytes [42 80 05 01 00]\nIncVariable 2\nEnd");
  // The four fetches are the skipped opcode 11, the IncVariable with the long length, the plain
  // IncVariable and End.
  EXPECT_EQ(Run(), 4);
  EXPECT_EQ(Var(1), 1);
  EXPECT_EQ(Var(2), 1);
  EXPECT_FALSE(Engine().IsStopped());
}

TEST_F(InterpreterTest, BrokenCommandsStopWithAMessage) {
  // A length counts the whole command with its opcode and length bytes, so 0 and 1 are too short,
  // and 0x7f runs past the four bytes there are. In the second case the offset is 4 because the
  // IncVariable before it takes four bytes.
  struct Case {
    const char* what;
    const char* source;
    const char* message;
  } const cases[] = {
      {"length 0", ".bytes [42 00 01 00]\nEnd", "bad command length at offset 0"},
      {"length 1", "IncVariable 1\n.bytes [42 01]\nEnd", "bad command length at offset 4"},
      {"two-byte length 0", ".bytes [42 80 00]\nEnd", "bad command length"},
      {"length past the code", ".bytes [42 7f 01 00]", "bad command length"},
      {"operand past the command", ".raw 65 w:1\nEnd", "command reads past its end"},
      {"label past the table", "Goto @4\nEnd", "label does not exist"},
  };
  tool::scn::AsmOptions options;
  // Lets the assembler accept "Goto @4", which names a label the scenario does not have; the
  // engine has to find that out by itself.
  options.allowBadLabels = true;
  for (const Case& c : cases) {
    Put("START", c.source, options);
    engine.reset();
    platform.messageBox.calls.clear();
    // A result above 0 means the program ended within the 200 frames and did not hang on the
    // broken command.
    EXPECT_GT(Run(200), 0) << c.what << ": the program ends";
    EXPECT_TRUE(Engine().IsStopped()) << c.what;
    ASSERT_EQ(Messages().size(), 1u) << c.what;
    EXPECT_NE(Messages()[0].find(c.message), std::string::npos) << c.what << ": " << Messages()[0];
    EXPECT_NE(Messages()[0].find("START"), std::string::npos) << Messages()[0];
  }
}

TEST_F(InterpreterTest, LabelOutsideTheCodeStopsTheEngine) {
  tool::scn::AsmResult r = tool::scn::Assemble("a:\nGoto a\nEnd");
  ASSERT_TRUE(r.ok);
  // Label offsets are stored with their bits inverted, hence the complement. The assembler would
  // not produce such an offset from text, so the finished file is patched.
  r.file[8] = static_cast<uint8_t>(~0x40);  // label 0 at offset 0x40, past the 6 bytes of code
  PutBytes("START", r.file);
  EXPECT_GT(Run(100), 0);
  EXPECT_TRUE(Engine().IsStopped());
  EXPECT_NE(Messages().at(0).find("outside the code"), std::string::npos);
}

TEST_F(InterpreterTest, GosubStackHoldsExactly1024Returns) {
  Put("START", "top:\nIncVariable 1\nGosub top");
  EXPECT_GT(Run(), 0);
  // The variable is raised before each Gosub, so the pass whose call fails is counted too.
  EXPECT_EQ(Var(1), 1025) << "1024 calls succeed, the 1025th fails";
  EXPECT_EQ(Engine().GosubDepth(), 1024);
  EXPECT_TRUE(Engine().IsStopped());
  EXPECT_EQ(Messages(), std::vector<std::string>{"Stack over flow."});
  EXPECT_EQ(platform.messageBox.calls[0].flags, 0u) << "no icon";
}

TEST_F(InterpreterTest, ReturnWithoutGosubStops) {
  Put("START", "Return\nIncVariable 1\nEnd");
  Run();
  EXPECT_TRUE(Engine().IsStopped());
  EXPECT_EQ(Messages(), std::vector<std::string>{"No place to return for the sub routine."});
  EXPECT_EQ(Var(1), 0);
}

TEST_F(InterpreterTest, GosubAndReturn) {
  // End stands before the subroutine, so the story cannot fall into it. The two calls come from
  // different places, and both have to return to their own next command for the count to reach 2.
  Put("START", "Gosub sub\nGosub sub\nEnd\nsub:\nIncVariable 1\nReturn");
  Run();
  EXPECT_EQ(Var(1), 2);
  EXPECT_EQ(Engine().GosubDepth(), 0);
  EXPECT_FALSE(Engine().IsStopped());
}

TEST_F(InterpreterTest, SubScenarioDepthIsBounded) {
  Put("START", "IncVariable 1\nCallScenario START");
  Run();
  // START calls itself, and the call made at level 16 is the one refused, so the level stays at 16
  // after 17 runs.
  EXPECT_EQ(Var(1), 17) << "levels 0 to 16 run";
  EXPECT_EQ(Engine().SubScenarioLevel(), 16u);
  EXPECT_TRUE(Engine().IsStopped());
  EXPECT_EQ(Messages(), std::vector<std::string>{"Can not go back to this sub-scenario."});
}

TEST_F(InterpreterTest, CallAndReturnScenarioByItsNineBytes) {
  // The caller was loaded as LONGNAME12 but is remembered as LONGNAME1: the return re-opens that.
  Put("START", "LoadScenario LONGNAME12");
  Put("LONGNAME12", "SetVariable 1, 1\nCallScenario SUB\nSetVariable 2, 99\nEnd");
  // The first SetVariable and the three End commands fill exactly the 14 bytes before the return
  // offset. Changing a command ahead of that point in either scenario moves the landing place.
  Put("LONGNAME1", "SetVariable 3, 3\nEnd\nEnd\nEnd\nSetVariable 4, 4\nEnd");
  Put("SUB", "SetVariable 5, 5\nReturnScenario");
  // LONGNAME1's code continues at the offset after LONGNAME12's call (14 bytes in): there
  // the second SetVariable of LONGNAME1 starts.
  Run();
  EXPECT_EQ(Var(1), 1);
  EXPECT_EQ(Var(5), 5);
  EXPECT_EQ(Var(2), 0);
  // Zero here shows that the return did not start LONGNAME1 from its top.
  EXPECT_EQ(Var(3), 0);
  EXPECT_EQ(Var(4), 4);
  EXPECT_EQ(Engine().ScenarioName(), "LONGNAME1");
  EXPECT_FALSE(Engine().IsStopped());
}

TEST_F(InterpreterTest, ReturnScenarioAfterLoadScenarioFails) {
  Put("START", "CallScenario SUB\nEnd");
  // LoadScenario replaces SUB and gives up the way back to START, so the ReturnScenario in OTHER
  // has no place to go.
  Put("SUB", "LoadScenario OTHER");
  Put("OTHER", "ReturnScenario\nEnd");
  Run();
  EXPECT_TRUE(Engine().IsStopped());
  EXPECT_EQ(Messages(), std::vector<std::string>{"Can not go back to this sub-scenario."});
}

TEST_F(InterpreterTest, SwitchBounds) {
  struct Case {
    // The three labels answer to 0, 1 and 2. For 3, -1 and 200 the story goes on behind the
    // switch, where variable 1 becomes 9.
    int v;
    int expected;  // variable 1 after the switch: the case taken, or 9 when none
  } const cases[] = {{0, 10}, {2, 12}, {3, 9}, {-1, 9}, {200, 9}};
  for (const Case& c : cases) {
    for (const char* kind : {"SwitchGoto", "SwitchGosub"}) {
      Put("START", "SetVariable 2, " + std::to_string(c.v) + "\n" + kind +
                       " $2, a, b, c\nSetVariable 1, 9\nEnd\na:\nSetVariable 1, 10\nEnd\nb:\nSetVariable 1, 11\nEnd\n"
                       "c:\nSetVariable 1, 12\nEnd");
      engine.reset();
      Run();
      EXPECT_EQ(Var(1), c.expected) << kind << " " << c.v;
      // The cases finish with End and not Return, so a SwitchGosub that jumped leaves its one
      // return on the stack.
      EXPECT_EQ(Engine().GosubDepth(), std::string(kind) == "SwitchGosub" && c.expected != 9 ? 1 : 0) << kind << " " << c.v;
    }
  }
}

TEST_F(InterpreterTest, SwitchGosubWithAFullStackStopsOnlyWhenItJumps) {
  // 1024 nested calls fill the stack, then the switch runs at the deepest level.
  const std::string fill = "top:\nIncVariable 1\nCompareChain $1 > 1024 goto full\nGosub top\nfull:\n";
  // The pass that raises variable 1 to 1025 jumps to "full" with 1024 returns on the stack. Value
  // 5 has no label, so nothing is pushed and the story goes on; value 0 has one, and its push is
  // the one that fails.
  Put("START", fill + "SwitchGosub 5, a\nSetVariable 3, 3\nSwitchGosub 0, a\nSetVariable 4, 4\nEnd\na:\nReturn");
  Run();
  EXPECT_EQ(Var(3), 3) << "an out-of-range switch pushes nothing";
  EXPECT_EQ(Var(4), 0);
  EXPECT_TRUE(Engine().IsStopped());
  EXPECT_EQ(Messages(), std::vector<std::string>{"Stack over flow."});
}

TEST_F(InterpreterTest, FlagCommands) {
  // SetFlag with 2 flips the flag, so the pair on flag 4 leaves it clear. In the condition, byte 1
  // with mask ff covers flags 8 to 15; once flag 9 is cleared the all-set test fails, while mode 2
  // still holds.
  Put("START",
      "HoldFlags 15\n"          // 16 flags
      "SetFlag 3, 1\n"
      "SetFlag 4, 2\n"
      "SetFlag 4, 2\n"
      "SetFlagRange 8, 11, 1\n"
      "MoveFlags 8, 12, 4\n"    // 8-11 to 12-15
      "SetFlag 20, 1\n"         // beyond the store: ignored
      "IfFlagGoto 3, a\n"
      "SetVariable 1, -1\n"
      "a:\nIfFlagGoto 20, wrong\n"
      "IfNotFlagGoto 20, b\n"   // a flag beyond the store counts as clear
      "SetVariable 2, -1\n"
      "b:\nSetCondition 5, 1:[ff]\n"
      "IfConditionGoto 5, c\n"  // flags 8-15 all set
      "SetVariable 3, -1\n"
      "c:\nSetFlag 9, 0\n"
      "IfConditionGoto 5, wrong\n"
      "IfConditionModeGoto 5, 2, d\n"  // any set
      "SetVariable 4, -1\n"
      "d:\nEnd\nwrong:\nSetVariable 9, 1\nEnd");
  Run();
  CFlagStore& f = Engine().Flags();
  EXPECT_EQ(f.Count(), 16);
  EXPECT_TRUE(f.IsSet(3));
  EXPECT_FALSE(f.IsSet(4));
  for (int i = 12; i < 16; ++i) EXPECT_TRUE(f.IsSet(i)) << i;
  // Variables 1 to 4 stay 0 when the jump ahead of each -1 was taken, and variable 9 stays 0 when
  // no jump went to "wrong".
  EXPECT_EQ(Var(1), 0);
  EXPECT_EQ(Var(2), 0);
  EXPECT_EQ(Var(3), 0);
  EXPECT_EQ(Var(4), 0);
  EXPECT_EQ(Var(9), 0);
}

TEST_F(InterpreterTest, HoldFlagsZeroLeavesOneFlag) {
  // The operand is the number of the last flag, not a count, so 0 still leaves flag 0.
  Put("START", "HoldFlags 0\nSetFlag 0, 1\nSetFlag 1, 1\nEnd");
  Run();
  EXPECT_EQ(Engine().Flags().Count(), 1);
  EXPECT_TRUE(Engine().Flags().IsSet(0));
  EXPECT_FALSE(Engine().Flags().IsSet(1));
}

TEST_F(InterpreterTest, ExpressionsBindMultiplicationFirst) {
  // Division and remainder by zero give 0, so "1 + 8 % 0 + 2" is 3. Quotients are cut towards
  // zero: "- 7 / 2" is -3. An empty expression is 0.
  struct Case {
    const char* expression;
    int64_t expected;  // computed here with C++'s own precedence
  } const cases[] = {
      {"2 + 3 * 4", 2 + 3 * 4},
      {"10 / 0", 0},
      {"7 % 3 - 1", 7 % 3 - 1},
      {"- 5", -5},
      {"2 * 3 + 4 * 5", 2 * 3 + 4 * 5},
      {"100 - 2 * 3 * 4", 100 - 2 * 3 * 4},
      {"- 7 / 2", -7 / 2},
      {"1 + 8 % 0 + 2", 1 + 0 + 2},
      {"$1 * $2 + 8", 6 * 7 + 8},
      {"-536870912 * 4", INT32_MIN},
      {"", 0},
  };
  for (const Case& c : cases) {
    Put("START", std::string("SetVariable 1, 6\nSetVariable 2, 7\nCalcVariable 3, ") + c.expression + "\nEnd");
    engine.reset();
    Run();
    EXPECT_EQ(Var(3), c.expected) << c.expression;
  }
  // The one quotient that does not fit wraps instead of trapping.
  Put("START", "CalcVariable 1, -536870912 * 4\nCalcVariable 2, $1 / -1\nCalcVariable 3, $1 % -1\nEnd");
  engine.reset();
  Run();
  // The true quotient, 2147483648, is one more than 32 signed bits hold and wraps back to
  // INT32_MIN.
  EXPECT_EQ(Var(2), INT32_MIN);
  EXPECT_EQ(Var(3), 0);
}

TEST_F(InterpreterTest, ComparisonChains) {
  // Variable 1 is 3 and variable 2 is 4. Comparison number 6 is false even for a value against
  // itself, and a chain joined by && needs both parts to hold.
  struct Case {
    const char* chain;
    int expected;  // variable 5 afterwards: 1 set by the chain, 2 by the jump, 0 nothing
  } const cases[] = {
      {"$1 == 3 set 5, 1", 1},     {"$1 == 4 set 5, 1", 0},    {"$1 < 4 set 5, 1", 1},
      {"$1 <= 3 set 5, 1", 1},     {"$1 > 3 set 5, 1", 0},     {"$1 >= 3 set 5, 1", 1},
      {"$1 != 3 set 5, 1", 0},     {"-1 < 0 set 5, 1", 1},     {"$1 op:6 $1 set 5, 1", 0},
      {"$1 == 3 && $2 == 4 set 5, 1", 1}, {"$1 == 3 && $2 == 5 set 5, 1", 0},
      {"$1 == 3 goto yes", 2},     {"$1 == 3 end", 0},
  };
  for (const Case& c : cases) {
    Put("START", std::string("SetVariable 1, 3\nSetVariable 2, 4\nCompareChain ") + c.chain +
                     "\nEnd\nyes:\nSetVariable 5, 2\nEnd");
    engine.reset();
    Run();
    EXPECT_EQ(Var(5), c.expected) << c.chain;
    // This covers the chain with "end" as well: it finishes the story normally and is no error
    // stop.
    EXPECT_FALSE(Engine().IsStopped()) << c.chain;
  }
}

TEST_F(InterpreterTest, VariableCommands) {
  // A fixed seed gives the same draws on every run; ?3 draws from 0 to 2.
  plat::SeedRandom(99);
  Put("START",
      "HoldVariables 63\n"
      "SetVariable 1, 5\n"
      "IncVariable 1\n"
      "DecVariable 2\n"
      "FillVariables 10, 19, 7\n"
      "FillVariables 30, 20, 7\n"    // last below first: nothing
      "FillVariables 40, 59, ?3\n"   // each its own draw
      "MoveVariables 10, 12, 3\n"
      "SetVariable 63, 1\n"
      "SetVariable 64, 1\n"          // beyond the store
      "End");
  Run();
  EXPECT_EQ(Engine().Variables().Count(), 64);
  EXPECT_EQ(Var(1), 6);
  EXPECT_EQ(Var(2), -1);
  EXPECT_EQ(Var(19), 7);
  EXPECT_EQ(Var(20), 0);
  std::set<int> draws;
  for (int i = 40; i < 60; ++i) {
    EXPECT_GE(Var(i), 0);
    EXPECT_LE(Var(i), 2);
    draws.insert(Var(i));
  }
  // One draw shared by the twenty variables would leave a single value in the set.
  EXPECT_GT(draws.size(), 1u) << "not one draw for all";
  EXPECT_EQ(Var(63), 1);
  EXPECT_EQ(Var(64), 0);
}

TEST_F(InterpreterTest, TimedWaitEndsAtItsDeadlineAcrossAClockWrap) {
  Put("START", "SetTimer 100\nWaitTimer\nIncVariable 1\nEnd");
  // The deadline is 0xFFFFFFC0 + 100, which wraps to 0x24. Comparing the plain numbers would end
  // the wait at once, since 0xFFFFFFF2 is above 0x24.
  platform.clock.Set(0xFFFFFFC0u);
  CScenarioEngine& e = Engine();
  ASSERT_TRUE(e.StepWait(platform.clock.Now()));
  ASSERT_TRUE(e.Step());  // SetTimer at 0xFFFFFFC0
  ASSERT_TRUE(e.StepWait(platform.clock.Now()));
  ASSERT_TRUE(e.Step());  // WaitTimer
  EXPECT_EQ(e.GetWaitState(), 242);
  EXPECT_FALSE(e.StepWait(0xFFFFFFC0u + 50));
  EXPECT_FALSE(e.StepWait(0x00000010u)) << "80 ms after the wrap: 20 ms to go";
  EXPECT_TRUE(e.StepWait(0x00000024u));
  // -1 means that nothing is being waited for, so the next Step may fetch IncVariable.
  EXPECT_EQ(e.GetWaitState(), -1);
  ASSERT_TRUE(e.Step());
  EXPECT_EQ(Var(1), 1);
}

TEST_F(InterpreterTest, ZeroTimerEndsInTheNextPass) {
  Put("START", "SetTimer 0\nWaitTimer\nIncVariable 1\nEnd");
  CScenarioEngine& e = Engine();
  ASSERT_TRUE(e.StepWait(500));
  ASSERT_TRUE(e.Step());
  ASSERT_TRUE(e.StepWait(500));
  ASSERT_TRUE(e.Step());
  // The time handed in is 500 in all three calls, so the wait ends without that time moving on.
  EXPECT_TRUE(e.StepWait(500));
}

TEST_F(InterpreterTest, HaltFreezesTheStory) {
  Put("START", "Halt\nIncVariable 1\nEnd");
  // -1 is the wanted result here: the program is still running after 500 frames.
  EXPECT_EQ(Run(500), -1);
  EXPECT_EQ(Engine().GetWaitState(), 255);
  EXPECT_EQ(Var(1), 0);
}

TEST_F(InterpreterTest, PendingSystemScenarioRunsBeforeTheNextCommand) {
  Put("START", "SetVariable 1, 1\nSetVariable 2, 2\nEnd");
  // The system scenario copies variables 1 and 2 at the moment it runs. The copies 1 and 0 place
  // it between the two commands of START.
  Put("SAVESYS", "SetVariable 3, $1\nSetVariable 4, $2\nReturnScenario");
  CScenarioEngine& e = Engine();
  ASSERT_TRUE(e.StepWait(0));
  ASSERT_TRUE(e.Step());
  e.RequestSystemScenario("SAVESYS");
  Run();
  EXPECT_EQ(Var(3), 1);
  EXPECT_EQ(Var(4), 0) << "the system scenario ran before the second command";
  EXPECT_EQ(Var(2), 2);
  EXPECT_FALSE(e.IsStopped());
}

TEST_F(InterpreterTest, RestartResetsTheStacksAndLoads) {
  Put("START", "Gosub a\nEnd\na:\nCallScenario SUB");
  Put("SUB", "Halt");
  Put("TITLE", "SetVariable 1, 1\nEnd");
  // Runs into the Halt in SUB, which leaves one Gosub return and one scenario level for the
  // restart to clear.
  Run(50);
  CScenarioEngine& e = Engine();
  ASSERT_EQ(e.GosubDepth(), 1);
  ASSERT_EQ(e.SubScenarioLevel(), 1u);
  EXPECT_EQ(e.Restart("TITLE"), 1);
  EXPECT_EQ(e.GosubDepth(), 0);
  EXPECT_EQ(e.SubScenarioLevel(), 0u);
  // The Halt has to be lifted too, or TITLE would be loaded but never run.
  EXPECT_EQ(e.GetWaitState(), -1);
  Run();
  EXPECT_EQ(Var(1), 1);
}

TEST_F(InterpreterTest, RunProgramStartsOnlyProgramsInTheGameFolder) {
  folder.Write("TOOL.EXE", "#!/bin/sh\n");
  app->windowX = 12;
  app->windowY = 34;
  app->fullScreen = 0;
  app->effectOn = 1;
  app->effectLevel = 200;
  app->musicOn = 0;
  app->musicLevel = 128;
  // The backslashes are halved twice, by C++ and by the assembler, so the engine gets "..\TOOL".
  // Each of the three names that cannot be started gives a message, and the story goes on.
  Put("START", "RunProgram tool\nRunProgram \"..\\\\TOOL\"\nRunProgram \"sub/TOOL\"\nRunProgram MISSING\nEnd");
  Run();
  ASSERT_EQ(platform.process.calls.size(), 1u);
  // "tool" finds TOOL.EXE in spite of its case. After /PARA come the window position, the
  // full-screen switch, then switch and level for effects and for music.
  const std::vector<std::string> expected{folder.Path() + "TOOL.EXE", "/PARA", "12", "34", "0", "1", "200", "0", "128",
                                          "0x00000000"};
  EXPECT_EQ(platform.process.calls[0].argv, expected);
  EXPECT_TRUE(platform.process.calls[0].wait);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Unable to start " + folder.Path() + "..\\TOOL.EXE",
                                                  "Unable to start " + folder.Path() + "sub/TOOL.EXE",
                                                  "Unable to start " + folder.Path() + "MISSING.EXE"}));
  EXPECT_FALSE(Engine().IsStopped());
}

TEST_F(InterpreterTest, OpenDocumentOpensOnlyLinksAndGameFiles) {
  folder.Write("README.TXT", "hello");
  Put("START",
      "OpenDocument \"https://example.org/a b\"\n"
      "OpenDocument \"readme.txt\"\n"
      "OpenDocument \"../../etc/passwd\"\n"
      "OpenDocument \"file:///etc/passwd\"\n"
      "OpenDocument \"\"\n"
      "OpenDocument \"ISF\"\n"
      "End");
  Run();
  // The link is passed on unchanged, and "readme.txt" finds README.TXT and becomes its full path.
  // The other four, among them the ISF folder made by the fixture, are dropped without a message,
  // unlike a failed RunProgram.
  ASSERT_EQ(platform.process.calls.size(), 2u);
  EXPECT_EQ(platform.process.calls[0].argv, (std::vector<std::string>{"open", "https://example.org/a b"}));
  EXPECT_EQ(platform.process.calls[1].argv, (std::vector<std::string>{"open", folder.Path() + "README.TXT"}));
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(Engine().HasScenarioEnded());
}

}  // namespace
