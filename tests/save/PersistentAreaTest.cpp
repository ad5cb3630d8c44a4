// The persistent flag and variable areas through the scenario commands 56, 57 and 72-74, and
// the read-message-flag block, on a save file in memory that outlives the engine as the file
// on disk outlives a run.
#include <gtest/gtest.h>

#include "SaveFixtures.h"
#include "app/MainWnd.h"
#include "resource/LittleEndian.h"
#include "scenario/EngineFixture.h"

namespace {
using namespace save_test;
using tool::save::SaveFileBuilder;

class PersistentAreaTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    disk = std::make_shared<std::vector<uint8_t>>();
    g_mainWnd = &wnd;
    AttachWindowHosts(wnd);
  }
  void TearDown() override {
    engine.reset();
    wnd.saveFile.reset();
    g_mainWnd = nullptr;
    EngineFixture::TearDown();
  }
  // The end of a run: the engine goes, then the save file writes its header and closes.
  void EndRun() {
    engine.reset();
    wnd.saveFile.reset();
  }
  // A run of the program: the save file opened on the disk's bytes, then an engine.
  plat::test::CMemoryRecordFile& StartRun() {
    EndRun();
    plat::test::CMemoryRecordFile* h = nullptr;
    wnd.saveFile = OpenOnDisk(disk, &h);
    Engine();
    return *h;
  }
  // Runs a story to its end (as often as asked in one run).
  void Play(const std::string& story) {
    Put("START", story + "\nEnd");
    Engine().Restart("START");
    ASSERT_GE(Run(), 0);
    ASSERT_FALSE(Engine().IsStopped());
  }
  CSystemSaveFile& File() { return *wnd.saveFile; }
  uint32_t Entry(int e) { return File().directory[e].offset; }
  std::vector<uint8_t> Bytes(uint64_t at, size_t n) {
    return std::vector<uint8_t>(disk->begin() + static_cast<long>(at), disk->begin() + static_cast<long>(at + n));
  }

  CMainWnd wnd;
  std::shared_ptr<std::vector<uint8_t>> disk;
};

TEST_F(PersistentAreaTest, AFreshFileHasNoAreas) {
  StartRun();
  EXPECT_EQ(Engine().PersistentFlagCount(), 0u);
  EXPECT_EQ(Engine().PersistentVariableCount(), 0u);
  Play("SetFlagRange 0, 9, 1\nSetVariable 3, 9\n"
       "SavePersistentRange 0, 0, 5, 0\nLoadPersistentRange 0, 3, 1, 1\nLoadPersistentFlags 2, 4");
  EXPECT_EQ(disk->size(), 7376u) << "73 and 74 do nothing without an area";
  EXPECT_EQ(Var(3), 9);
  EXPECT_TRUE(Engine().Flags().IsSet(1));
  EXPECT_FALSE(Engine().Flags().IsSet(2)) << "57 without an area clears the range";
  EXPECT_FALSE(Engine().Flags().IsSet(4));
  EXPECT_TRUE(Engine().Flags().IsSet(5));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(PersistentAreaTest, HoldSaveAreaPlacesBothAreasOnceAndARestartReadsTheirCounts) {
  const struct {
    uint16_t f, v;
    size_t flagBytes, variableBytes;
  } cases[] = {{1, 3, 12, 16}, {32, 0, 12, 4}, {33, 1, 16, 8}, {100, 2, 24, 12}};
  for (const auto& c : cases) {
    EndRun();
    disk->clear();
    StartRun();
    Play("HoldSaveArea " + std::to_string(c.f) + ", " + std::to_string(c.v));
    EXPECT_EQ(Entry(60), 7376u) << c.f;
    EXPECT_EQ(Entry(61), 7376u + c.flagBytes) << c.f;
    ASSERT_EQ(disk->size(), 7376u + c.flagBytes + c.variableBytes) << c.f;
    EXPECT_EQ(LoadU32(disk->data() + 7376), c.f);
    EXPECT_EQ(LoadU32(disk->data() + Entry(61)), c.v);
    EXPECT_EQ(Engine().PersistentFlagCount(), c.f);
    EXPECT_EQ(Engine().PersistentVariableCount(), c.v);
    // A second time nothing happens, in this run and in the next.
    const std::vector<uint8_t> once = *disk;
    Play("HoldSaveArea 500, 500");
    StartRun();
    EXPECT_EQ(Engine().PersistentFlagCount(), c.f) << "read back at the engine's construction";
    EXPECT_EQ(Engine().PersistentVariableCount(), c.v);
    Play("HoldSaveArea 500, 500");
    EXPECT_EQ(*disk, once) << c.f;
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(PersistentAreaTest, RangesGoToTheAreasAndComeBackInTheNextRun) {
  StartRun();
  Play("HoldSaveArea 20, 4\nSetFlagRange 100, 102, 1\nSetFlag 104, 1\nSetVariable 10, -5\nSetVariable 11, 77\n"
       "SavePersistentRange 3, 100, 5, 0\n"          // area flags 3-7 = 1 1 1 0 1
       "SavePersistentRange 2, 10, 5, 1\n"           // only slots 2 and 3 exist: two values
       "SavePersistentRange 4, 10, 1, 1\n"           // p >= N: nothing
       "SavePersistentRange 18, 100, 9, 0");          // area flags 18, 19 = 1 1
  EXPECT_EQ(Bytes(Entry(60) + 4, 3), (std::vector<uint8_t>{0xB8, 0x00, 0x0C}));
  EXPECT_EQ(LoadI32(disk->data() + Entry(61) + 4 + 8), -5);
  EXPECT_EQ(LoadI32(disk->data() + Entry(61) + 4 + 12), 77);
  // Each range that changed an area wrote it anew (7 and 20 bytes as their count words say),
  // where no piece lay: the flag area twice behind the others, then in the place it left first.
  EXPECT_EQ(Entry(60), 7376u);
  EXPECT_EQ(Entry(61), 7415u);
  EXPECT_EQ(disk->size(), 7435u);

  StartRun();
  Play("LoadPersistentRange 3, 200, 5, 0\nLoadPersistentRange 2, 20, 9, 1\nLoadPersistentFlags 50, 59");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Engine().Flags().IsSet(200 + i), i != 3) << i;
  EXPECT_EQ(Var(20), -5);
  EXPECT_EQ(Var(21), 77);
  EXPECT_EQ(Var(22), 0) << "no third value past the area's end";
  // 57 reads the whole area's flags from its start: 20 of them, 10 asked.
  EXPECT_FALSE(Engine().Flags().IsSet(50 + 2));
  EXPECT_TRUE(Engine().Flags().IsSet(50 + 3));
  EXPECT_TRUE(Engine().Flags().IsSet(50 + 7));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(PersistentAreaTest, SavePersistentFlagsPlacesTheAreaBehindSixtySlotRecords) {
  StartRun();
  Play("SetFlag 3, 1\nSavePersistentFlags 0, 15");
  EXPECT_EQ(Entry(60), 1783856u) << "7376 + 60 x 29608 with the start-up stores";
  ASSERT_EQ(disk->size(), 1783856u + 6);
  EXPECT_EQ(Bytes(1783856, 6), (std::vector<uint8_t>{16, 0, 0, 0, 0x08, 0}));
  EXPECT_EQ((*disk)[100000], 0) << "a gap of zeros before it";
  // The room of 60 records follows the stores as a script resizes them.
  EndRun();
  disk->clear();
  StartRun();
  Play("HoldFlags 4095\nHoldVariables 4095\nSavePersistentFlags 0, 15");
  EXPECT_EQ(Entry(60), 7376u + 60 * (21160 + 512 + 4 * 4096));

  // Where the file already reaches past that place, the area goes where no piece lies: here
  // behind 60 records of the start-up stores and a read-flag block.
  SaveFileBuilder b;
  for (int slot = 0; slot < 60; ++slot) b.AppendRecord(slot, tool::save::RecordFixture{});
  b.AppendReadFlags(std::vector<uint8_t>(100, 0x11));
  EndRun();
  *disk = b.bytes;
  StartRun();
  Play("SavePersistentFlags 0, 7");
  EXPECT_EQ(Entry(60), b.bytes.size());
  std::vector<uint8_t> kept(disk->begin(), disk->begin() + static_cast<long>(b.bytes.size()));
  kept[3344 + 64 * 60] = 0;  // the new entry aside, nothing before the area changed
  kept[3344 + 64 * 60 + 1] = 0;
  kept[3344 + 64 * 60 + 2] = 0;
  kept[3344 + 64 * 60 + 3] = 0;
  EXPECT_EQ(kept, b.bytes);
  EXPECT_TRUE(Messages().empty());
}

// Each command 56 writes the whole area anew where no piece lies, and its place once left is
// used again by an area that fits it; the record behind it is never touched.
TEST_F(PersistentAreaTest, SavePersistentFlagsWritesTheAreaAnewEachTime) {
  SaveFileBuilder b;
  b.AppendFlagArea(16, {0, 0});
  b.AppendRecord(0, SmallRecord("After the area", 1));
  *disk = b.bytes;
  StartRun();
  Play("SetFlagRange 0, 40, 1\nSavePersistentFlags 0, 15");
  EXPECT_EQ(Entry(60), b.bytes.size()) << "the record lies behind the old area: the end of the file";
  EXPECT_EQ(Bytes(Entry(60), 6), (std::vector<uint8_t>{16, 0, 0, 0, 0xFF, 0xFF}));
  Play("SavePersistentFlags 0, 40");
  EXPECT_EQ(Entry(60), b.bytes.size() + 6) << "41 flags do not fit the 6 bytes the first area left";
  EXPECT_EQ(LoadU32(disk->data() + Entry(60)), 41u);
  Play("SavePersistentFlags 0, 7");
  EXPECT_EQ(Entry(60), 7376u) << "5 bytes do";
  EXPECT_EQ(Bytes(7376, 5), (std::vector<uint8_t>{8, 0, 0, 0, 0xFF}));
  std::vector<uint8_t> record = PieceBytes(File(), 0);
  record.resize(kSmallRecordBytes);  // its room reaches over the place the second area left
  EXPECT_EQ(record, SaveFileBuilder::Record(SmallRecord("After the area", 1)));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(PersistentAreaTest, AreasOutsideTheFileAndUnknownKindsAreReported) {
  SaveFileBuilder b;
  b.SetEntry(60, 50000);
  b.SetEntry(61, 60000);
  *disk = b.bytes;
  StartRun();
  EXPECT_EQ(Engine().PersistentFlagCount(), 0u);
  Play("HoldSaveArea 8, 8\nSavePersistentFlags 0, 7");
  const std::vector<std::string> expected = {"Holding of save area has failed.", "Saving flag has failed."};
  EXPECT_EQ(Messages(), expected);
  EXPECT_EQ(*disk, b.bytes) << "nothing written";

  EndRun();
  disk->clear();
  StartRun();
  Play("HoldSaveArea 8, 8\nSavePersistentRange 0, 0, 1, 2\nLoadPersistentRange 0, 0, 1, 7");
  const std::vector<std::string> more = {"Holding of save area has failed.", "Saving flag has failed.",
                                         "Saving flags/variables has failed.",
                                         "Loading of flags/variables has failed."};
  EXPECT_EQ(Messages(), more);
}

TEST_F(PersistentAreaTest, WithoutAFileTheCommandsFailWithTheirMessages) {
  auto handle = std::make_unique<plat::test::CMemoryRecordFile>(disk);
  handle->readOnly = true;  // every write fails, as on a medium that refuses them
  *disk = SaveFileBuilder().bytes;
  wnd.saveFile = std::make_unique<CSystemSaveFile>();
  wnd.saveFile->Open(std::move(handle), "memory");
  Play("HoldSaveArea 8, 8\nSavePersistentFlags 0, 7");
  const std::vector<std::string> expected = {"Holding of save area has failed.", "Saving flag has failed."};
  EXPECT_EQ(Messages(), expected);
  EXPECT_EQ(Engine().PersistentFlagCount(), 0u);
  EXPECT_EQ(Entry(60), 0u) << "the directory names nothing that was not written";
}

TEST_F(PersistentAreaTest, ARangeTheFileRefusesIsReported) {
  plat::test::CMemoryRecordFile& h = StartRun();
  Play("HoldSaveArea 8, 8");
  h.readOnly = true;
  Play("SetVariable 1, 9\nSavePersistentRange 0, 1, 1, 1\nSetFlagRange 0, 3, 1\nSavePersistentRange 0, 0, 4, 0\n"
       "SavePersistentRange 8, 0, 4, 1\n"    // past the area: nothing to write, no message
       "SavePersistentRange 0, 10, 4, 1");  // the area holds these values already: nothing to write
  h.readOnly = false;
  h.failReads = true;
  Play("LoadPersistentRange 0, 1, 1, 1");
  const std::vector<std::string> expected = {"Saving flags/variables has failed.", "Saving flags/variables has failed.",
                                             "Loading of flags/variables has failed."};
  EXPECT_EQ(Messages(), expected);
  EXPECT_EQ(Var(1), 9);
}

TEST_F(PersistentAreaTest, ReadFlagsAreWrittenAtExitOnlyOnceHeldEachTimeAnew) {
  StartRun();
  EXPECT_TRUE(Engine().WriteSystemData());
  EXPECT_EQ(Entry(62), 0u) << "never held: nothing written";
  EXPECT_EQ(disk->size(), 7376u);

  ASSERT_TRUE(Engine().HoldReadFlags(99));  // 100 flags: 13 bytes
  Engine().ReadFlags().SetFlag(5, 1);
  Engine().ReadFlags().SetFlag(99, 1);
  ASSERT_TRUE(Engine().WriteSystemData());
  EXPECT_EQ(Entry(62), 7376u);
  ASSERT_EQ(disk->size(), 7376u + 13);
  EXPECT_EQ((*disk)[7376], 0x20);
  EXPECT_EQ((*disk)[7376 + 12], 0x08);
  Play("HoldSaveArea 1, 1");  // a piece after the block

  StartRun();
  ASSERT_TRUE(Engine().HoldReadFlags(99));
  EXPECT_TRUE(Engine().ReadFlags().IsSet(5)) << "read back in the next run";
  EXPECT_TRUE(Engine().ReadFlags().IsSet(99));
  Engine().ReadFlags().SetFlag(6, 1);
  ASSERT_TRUE(Engine().WriteSystemData());
  EXPECT_EQ(Entry(62), 7376u + 13 + 12 + 8) << "written anew: no place between the pieces holds 13 bytes";
  EXPECT_EQ((*disk)[Entry(62)], 0x60);
  EXPECT_EQ((*disk)[7376], 0x20) << "the earlier block is as it was";

  // A story that holds more read flags: the block grows where no piece lies.
  StartRun();
  ASSERT_TRUE(Engine().HoldReadFlags(999));
  EXPECT_TRUE(Engine().ReadFlags().IsSet(6));
  EXPECT_FALSE(Engine().ReadFlags().IsSet(13 * 8)) << "the bytes past the old block are not read";
  ASSERT_TRUE(Engine().WriteSystemData());
  EXPECT_EQ(Entry(62), 7376u + 13 + 12 + 8 + 13);
  EXPECT_EQ(Engine().PersistentFlagCount(), 1u) << "the areas between the blocks are untouched";
  // Back to 100 flags: the first place the blocks left.
  StartRun();
  EXPECT_EQ(Engine().PersistentFlagCount(), 1u);
  ASSERT_TRUE(Engine().HoldReadFlags(99));
  EXPECT_TRUE(Engine().ReadFlags().IsSet(6));
  ASSERT_TRUE(Engine().WriteSystemData());
  EXPECT_EQ(Entry(62), 7376u);
  StartRun();
  ASSERT_TRUE(Engine().HoldReadFlags(999));
  EXPECT_TRUE(Engine().ReadFlags().IsSet(6));
}

TEST_F(PersistentAreaTest, AFailedExitWriteKeepsTheEarlierBlock) {
  StartRun();
  ASSERT_TRUE(Engine().HoldReadFlags(15));
  Engine().ReadFlags().SetFlag(1, 1);
  ASSERT_TRUE(Engine().WriteSystemData());
  Play("HoldSaveArea 1, 1");
  EndRun();
  const std::vector<uint8_t> before = *disk;
  for (int failing = 0; failing < 4; ++failing) {
    EndRun();
    *disk = before;
    plat::test::CMemoryRecordFile& h = StartRun();
    ASSERT_TRUE(Engine().HoldReadFlags(4095));  // grown: appended at the end
    const int writes = h.Writes(), syncs = h.Syncs();
    // The steps of the append: block, flush, header, flush.
    if (failing % 2 == 0) h.failWrite = writes + failing / 2;
    else h.failSync = syncs + failing / 2;
    EXPECT_FALSE(Engine().WriteSystemData()) << "step " << failing;
    h.failWrite = h.failSync = -1;
    EndRun();
    EXPECT_EQ(*disk, before) << "step " << failing;
    StartRun();
    ASSERT_TRUE(Engine().HoldReadFlags(15));
    EXPECT_TRUE(Engine().ReadFlags().IsSet(1)) << "step " << failing;
  }
}

}  // namespace
