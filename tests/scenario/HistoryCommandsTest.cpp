// Commands 160-167: the message history's look, the marks of message ids and the read-skip
// mode they switch, the read-message flags held from the save file and copied into the skip
// flags.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "app/MainWnd.h"
#include "core/KeyState.h"
#include "platform/test/MemoryRecordFile.h"
#include "savefile/SystemSaveFile.h"
#include "screen/MessageWindowSet.h"
#include "stage/Stage.h"
#include "tools/lib/save/SaveFileBuilder.h"

namespace {

// Plays short assembled stories on an engine wired to a bare main window, then reads the state
// they leave in the engine and the window. The window's hosts are attached before the first
// Engine() call, because the engine takes them when it is made. Play loads its story into the
// current engine, so marks, flags and skip settings put on that engine beforehand are the story's
// starting state. Tests that loop over cases drop the engine to get a fresh one each time, while
// the window, the platform and the folder carry over.
class HistoryCommandsTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    platform.window.Create("history", false, 0, 0);
    g_keyState = &keys;
    g_mainWnd = &wnd;
    AttachWindowHosts(wnd);
    wnd.stage = std::make_unique<CStage>(wnd.StageHost());
    ASSERT_TRUE(wnd.stage->Init());
  }
  // The engine goes first because it was given pointers to the window's hosts. The globals are
  // cleared here because keys and wnd are destroyed only after TearDown, and the pointers would
  // then dangle.
  void TearDown() override {
    engine.reset();
    wnd.saveFile.reset();
    wnd.stage.reset();
    g_mainWnd = nullptr;
    g_keyState = nullptr;
    EngineFixture::TearDown();
  }
  // Runs `story` to its end on the engine as it is.
  void Play(const std::string& story) {
    Put("START", story + "\nEnd");
    Engine().LoadScenario("START");
    // Run gives -1 for a story that never ends. A story the engine stops passes this check too, so
    // tests look at IsStopped themselves.
    ASSERT_GE(Run(), 0);
  }
  // Makes a save file over a copy of `bytes` the window's own. The returned pointer is only
  // borrowed: the save file owns the handle, so it is good until the next OpenSave or TearDown.
  plat::test::CMemoryRecordFile* OpenSave(const std::vector<uint8_t>& bytes) {
    auto handle = std::make_unique<plat::test::CMemoryRecordFile>(std::make_shared<std::vector<uint8_t>>(bytes));
    plat::test::CMemoryRecordFile* h = handle.get();
    wnd.saveFile = std::make_unique<CSystemSaveFile>();
    wnd.saveFile->Open(std::move(handle), "memory");
    return h;
  }

  CKeyState keys;
  CMainWnd wnd;
};

TEST_F(HistoryCommandsTest, TheHistorysLookReachesTheMessageWindows) {
  Play("SetHistoryColors #102030, #405060\n"
       "SetHistoryPageCounter #010203, #040506, 7, 1, 8, 9\n"
       "SetHistoryLayout 3, 11, 12\n"
       "ClearHistory");
  const auto& h = wnd.MessageWindowSet()->historyLayout;
  EXPECT_EQ(h.colours[0], 0x302010u) << "red | green << 8 | blue << 16";
  EXPECT_EQ(h.colours[1], 0x605040u);
  EXPECT_EQ(h.counterColour, 0x030201u);
  // The second argument is written as a colour here but lands in counterX, packed the same way:
  // #040506 becomes 0x060504.
  EXPECT_EQ(uint32_t(h.counterX), 0x060504u);
  EXPECT_EQ(h.counterY, 7);
  EXPECT_EQ(h.counterDigitWidth, 1);
  EXPECT_EQ(h.counterOn, 8);
  EXPECT_EQ(h.counterUnused, 9);
  EXPECT_EQ(h.lineGap, 3);
  EXPECT_EQ(h.margins[0], 11);
  EXPECT_EQ(h.margins[1], 12);
  EXPECT_FALSE(Engine().IsStopped());
}

// Value 2 in skipFlags is the read skip. Checking a marked id sets it (1 becomes 3) and clears
// messageSkip; checking an unmarked one removes it (3 becomes 1) and leaves messageSkip alone.
TEST_F(HistoryCommandsTest, MarksOfMessageIdsSwitchTheReadSkipMode) {
  const struct {
    const char* what;
    const char* story;
    uint32_t markedBefore;  // 0: none
    uint8_t skipBefore, messageSkipBefore;
    std::vector<uint32_t> marked, unmarked;
    uint8_t skipAfter, messageSkipAfter;
  } cases[] = {
      {"the second check waits for the first mark", "CheckMessageRead 5\nCheckMessageRead 6\nMarkMessageRead", 0, 0,
       0, {5}, {6}, 0, 0},
      {"a mark without a check", "MarkMessageRead", 0, 0, 0, {}, {0}, 0, 0},
      {"a marked id: read skip on, message skip off", "CheckMessageRead 9", 9, 1, 1, {9}, {}, 3, 0},
      {"an unmarked id: read skip off", "CheckMessageRead 10", 0, 3, 1, {}, {10}, 1, 1},
      {"an id past the first bytes", "CheckMessageRead 60000000\nMarkMessageRead", 0, 0, 0, {60000000}, {59999999}, 0, 0},
  };
  for (const auto& c : cases) {
    engine.reset();
    CScenarioEngine& e = Engine();
    // Set after the reset, since the marks belong to the engine that Play goes on to use.
    if (c.markedBefore) e.MessageMarks().SetBit(c.markedBefore, true);
    e.skipFlags = c.skipBefore;
    e.messageSkip = c.messageSkipBefore;
    Play(c.story);
    for (uint32_t id : c.marked) EXPECT_EQ(e.MessageMarks().GetBit(id), 1) << c.what << ", id " << id;
    // For the mark without a check this looks at id 0, showing that the mark does not fall on a
    // default id.
    for (uint32_t id : c.unmarked) EXPECT_EQ(e.MessageMarks().GetBit(id), 0) << c.what << ", id " << id;
    EXPECT_EQ(e.skipFlags, c.skipAfter) << c.what;
    EXPECT_EQ(e.messageSkip, c.messageSkipAfter) << c.what;
  }
}

// Value 1 of the result is the id's read flag and replaces the old one; value 2 is kept from
// before or added by Shift. So unset id 5 turns 3 into 2, and set id 4 with Shift gives 3.
TEST_F(HistoryCommandsTest, AReadFlagGoesIntoTheSkipFlagsAndAVariable) {
  const struct {
    int32_t id;
    uint8_t skipBefore, shift;
    int32_t stored;
  } cases[] = {{4, 0, 0, 1}, {5, 0, 0, 0}, {4, 2, 0, 3}, {5, 3, 0, 2}, {5, 0, 1, 2}, {4, 0, 1, 3}, {99999, 0, 0, 0}};
  for (const auto& c : cases) {
    engine.reset();
    CScenarioEngine& e = Engine();
    e.ReadFlags().SetFlag(4, 1);
    e.skipFlags = c.skipBefore;
    e.shiftSkip = c.shift;
    Play("FlagToSkipFlags 20, " + std::to_string(c.id));
    EXPECT_EQ(Var(20), c.stored) << "id " << c.id << ", skip flags " << int(c.skipBefore) << ", Shift " << int(c.shift);
    EXPECT_EQ(e.skipFlags, c.stored);
  }
}

TEST_F(HistoryCommandsTest, HoldingReadFlagsReadsTheirBlockOrStopsTheStory) {
  tool::save::SaveFileBuilder b;
  // Flags are packed lowest bit first: 0x81 sets flags 0 and 7, and 0x02 in the third byte sets 16
  // + 1 = 17.
  b.AppendReadFlags({0x81, 0, 0x02});
  OpenSave(b.bytes);
  Play("HoldReadFlags 20\nSetVariable 1, 1");
  // The argument is the highest id, so 20 holds the 21 flags 0 to 20.
  EXPECT_EQ(Engine().ReadFlags().Count(), 21);
  EXPECT_TRUE(Engine().ReadFlags().IsSet(0) && Engine().ReadFlags().IsSet(7) && Engine().ReadFlags().IsSet(17));
  EXPECT_EQ(Engine().AreReadFlagsHeld(), 1);
  EXPECT_EQ(Var(1), 1);
  EXPECT_TRUE(Messages().empty());

  const struct {
    const char* what;
    const char* story;
    bool unreadable;
  } failures[] = {
      {"more flags than a store holds", "HoldReadFlags 4294967295\nSetVariable 1, 1", false},
      {"the block cannot be read", "HoldReadFlags 20\nSetVariable 1, 1", true},
  };
  for (const auto& f : failures) {
    engine.reset();
    // Reads start failing only after the file has been opened, so it is the block's read that
    // fails and not the opening.
    OpenSave(b.bytes)->failReads = f.unreadable;
    // The recorded boxes outlive the engine; without this the second case would also see the first
    // one's message.
    platform.messageBox.calls.clear();
    Play(f.story);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Holding message flag has failed."}) << f.what;
    EXPECT_TRUE(Engine().IsStopped()) << f.what;
    EXPECT_EQ(Var(1), 0) << f.what;
    EXPECT_EQ(Engine().AreReadFlagsHeld(), 0) << f.what;
  }
}

}  // namespace
