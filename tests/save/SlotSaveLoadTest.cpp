// The save slots: records written and read back through the save file in memory (which
// outlives the engine as the file on disk outlives a run), their placement as the stores
// grow, damaged files and failed writes, the slot queries and copies, and the thumbnails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <tuple>

#include "SaveFixtures.h"
#include "app/MainWnd.h"
#include "core/KeyState.h"
#include "platform/MessageBox.h"
#include "resource/LittleEndian.h"
#include "resource/Surface.h"
#include "scenario/OptionPageDef.h"
#include "savefile/SlotDirectory.h"
#include "savefile/SystemSaveFile.h"
#include "scenario/EngineFixture.h"
#include "stage/Stage.h"
#include "sysscreen/ScreenManager.h"

namespace {
using namespace save_test;
using tool::save::SaveFileBuilder;
using S = SavePieceState;

constexpr const char* kSaveFailed = "Saving has failed.";
constexpr const char* kLoadFailed = "Loading saved data has failed.";
constexpr const char* kNoSavedData = "No saved data";

// Colour of page pixel (x, y) of the test page, blue, green, red: a checkerboard of single
// pixels in blue (a filter that picks pixels instead of averaging them is far off), gradients in
// green and red.
void GradientAt(int x, int y, uint8_t (&bgr)[3]) {
  bgr[0] = (x + y) % 2 ? 255 : 0;
  bgr[1] = static_cast<uint8_t>(y * 255 / 479);
  bgr[2] = static_cast<uint8_t>((x + y) * 255 / 1118);
}

class SlotTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    platform.window.Create("slots", false, 0, 0);
    g_keyState = &keys;
    g_mainWnd = &wnd;
    AttachWindowHosts(wnd);
    wnd.stage = std::make_unique<CStage>(wnd.StageHost());
    ASSERT_TRUE(wnd.stage->Init());
    disk = std::make_shared<std::vector<uint8_t>>();
    // Thursday, 1 January 1970, 09:07 local time.
    platform.clock.localDays = 0;
    Put("LOAD", "SetVariable 0, 0\nEnd");
    Put("START", "End");
  }
  void TearDown() override {
    EndRun();
    wnd.stage.reset();
    wnd.screenManager.reset();
    g_mainWnd = nullptr;
    g_keyState = nullptr;
    EngineFixture::TearDown();
  }
  void EndRun() {
    engine.reset();
    wnd.saveFile.reset();
  }
  // The file on the disk between runs.
  void SetDisk(const std::vector<uint8_t>& bytes) {
    EndRun();
    *disk = bytes;
  }
  // A run: the save file opened on the disk's bytes, then an engine with stores of 32 flags and
  // 4 variables (those of SmallRecord).
  plat::test::CMemoryRecordFile& StartRun() {
    EndRun();
    plat::test::CMemoryRecordFile* h = nullptr;
    wnd.saveFile = OpenOnDisk(disk, &h);
    Engine().Flags().SetSize(32);
    Engine().Variables().SetSize(4);
    return *h;
  }
  // The stores and caption of SmallRecord(title, seed).
  void SetStores(const std::string& title, uint8_t seed) {
    const tool::save::RecordFixture r = SmallRecord(title, seed);
    CFlagStore& f = Engine().Flags();
    for (int i = 0; i < f.Count(); ++i) f.SetFlag(i, r.flagBytes[i / 8] >> (i % 8) & 1);
    for (int i = 0; i < 4; ++i) Engine().Variables().SetAt(i, r.variables[i]);
    Engine().SetSaveTitle(title.c_str());
    Engine().SetSaveText("");
  }
  // True when the stores and caption are those of SmallRecord(title, seed).
  ::testing::AssertionResult HasStores(const std::string& title, uint8_t seed) {
    const tool::save::RecordFixture r = SmallRecord(title, seed);
    const CFlagStore& f = Engine().Flags();
    for (int i = 0; i < f.Count(); ++i)
      if (f.IsSet(i) != bool(r.flagBytes[i / 8] >> (i % 8) & 1)) return ::testing::AssertionFailure() << "flag " << i;
    for (int i = 0; i < 4; ++i)
      if (Var(i) != r.variables[i])
        return ::testing::AssertionFailure() << "variable " << i << " is " << Var(i) << ", not " << r.variables[i];
    if (title != Engine().saveInfo.title) return ::testing::AssertionFailure() << "title " << Engine().saveInfo.title;
    return ::testing::AssertionSuccess();
  }
  // A page of one colour shown as the screen.
  void ShowColour(uint8_t red, uint8_t green, uint8_t blue) {
    wnd.stage->FillPage(0, red, green, blue);
    wnd.stage->ShowPage(0, 0, 0);
  }
  CSystemSaveFile& File() { return *wnd.saveFile; }
  std::vector<uint8_t> Bytes(uint64_t at, size_t n) const {
    return std::vector<uint8_t>(disk->begin() + static_cast<long>(at), disk->begin() + static_cast<long>(at + n));
  }

  CKeyState keys;
  CMainWnd wnd;
  std::shared_ptr<std::vector<uint8_t>> disk;
};

TEST_F(SlotTest, ARecordHoldsTimeThumbnailCaptionFlagsAndVariablesAndLoadsBackAfterARestart) {
  StartRun();
  ShowColour(0x30, 0x20, 0x10);
  SetStores("At the gate", 7);
  Engine().SetSaveText("a comment");
  ASSERT_TRUE(Engine().SaveSlot(0));
  EXPECT_EQ(File().directory[0].offset, 7376u) << "the first record follows the header";
  ASSERT_EQ(disk->size(), 7376u + kSmallRecordBytes);

  // Byte by byte, against the record made from the layout alone.
  tool::save::RecordFixture expected = SmallRecord("At the gate", 7);
  expected.comment = "a comment";
  const std::vector<uint8_t> golden = SaveFileBuilder::Record(expected);
  const std::vector<uint8_t> saved = Bytes(7376, kSmallRecordBytes);
  const uint16_t time[8] = {1970, 1, 4, 1, 9, 7, 0, 0};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(LoadU16(saved.data() + 2 * i), time[i]) << "time word " << i;
  EXPECT_TRUE(std::equal(golden.begin() + 16, golden.begin() + 56, saved.begin() + 16)) << "bitmap header";
  for (size_t k = 0; k < 6912; ++k) {
    ASSERT_EQ(saved[56 + 3 * k], 0x10) << k;
    ASSERT_EQ(saved[57 + 3 * k], 0x20) << k;
    ASSERT_EQ(saved[58 + 3 * k], 0x30) << k;
  }
  EXPECT_TRUE(std::equal(golden.begin() + 20792, golden.end(), saved.begin() + 20792)) << "caption, stores, trailer";

  // A later slot goes behind it. Saving the first again writes its record anew behind them
  // and changes nothing else but the slot's entry: the earlier record is left as it was until
  // the entry names the new one. The next save of that slot goes into the place it left.
  ASSERT_TRUE(Engine().SaveSlot(5));
  EXPECT_EQ(File().directory[5].offset, 7376u + kSmallRecordBytes);
  SetStores("Later", 9);
  const std::vector<uint8_t> before = *disk;
  ASSERT_TRUE(Engine().SaveSlot(0));
  EXPECT_EQ(File().directory[0].offset, 7376u + 2 * kSmallRecordBytes);
  ASSERT_EQ(disk->size(), before.size() + kSmallRecordBytes);
  std::vector<uint8_t> kept(disk->begin(), disk->begin() + static_cast<long>(before.size()));
  std::copy_n(before.begin() + 3344, 4, kept.begin() + 3344);
  EXPECT_EQ(kept, before) << "the first record and slot 5 are untouched";
  SetStores("Later still", 11);
  ASSERT_TRUE(Engine().SaveSlot(0));
  EXPECT_EQ(File().directory[0].offset, 7376u);
  EXPECT_EQ(disk->size(), before.size() + kSmallRecordBytes) << "the file did not grow";
  SetStores("Later", 9);
  ASSERT_TRUE(Engine().SaveSlot(0));

  // After a restart each slot loads its own stores and restarts the story in "LOAD".
  EndRun();
  StartRun();
  SetStores("Now", 99);
  EXPECT_TRUE(Engine().LoadSlot(5));
  EXPECT_EQ(Engine().ScenarioName(), "LOAD");
  EXPECT_TRUE(HasStores("At the gate", 7));
  EXPECT_STREQ(Engine().saveInfo.comment, "a comment");
  EXPECT_TRUE(Engine().LoadSlot(0));
  EXPECT_TRUE(HasStores("Later", 9));
  EXPECT_TRUE(Messages().empty());

  // The player's option values go over the loaded variables, also when the load fails.
  Engine().GetOptionPages()[0] = std::make_unique<COptionPageDef>("Options");
  Engine().GetOptionPages()[0]->SetGroup(0, "Group");
  ASSERT_TRUE(Engine().AddOptionItem(0, 0, 0, std::make_unique<COptionCheckDef>("check", 0, 2)));
  File().systemBlock.optionValues[0][0][0] = 1;
  EXPECT_TRUE(Engine().LoadSlot(5));
  EXPECT_EQ(Var(2), 1) << "the option's value, not the saved 1000";
  EXPECT_EQ(Var(3), 7);
  File().directory[5].offset = static_cast<uint32_t>(disk->size() + 1);
  Engine().SetVariable(2, 5);
  EXPECT_TRUE(Engine().LoadSlot(5));
  EXPECT_EQ(Messages(), std::vector<std::string>{kLoadFailed});
  EXPECT_EQ(Var(2), 1) << "applied after a failed load too";
}

TEST_F(SlotTest, LoadingAnEmptyOrUnreachableSlotSaysSoAndLeavesTheStory) {
  SaveFileBuilder b = GoodFile();
  b.SetEntry(3, static_cast<uint32_t>(b.bytes.size()) + 100);  // past the end
  b.SetEntry(4, 200);                                           // inside the header
  const struct {
    int32_t slot;
    const char* message;
  } cases[] = {{2, kNoSavedData}, {-1, kNoSavedData}, {60, kNoSavedData}, {3, kLoadFailed}, {4, kLoadFailed}};
  for (const auto& c : cases) {
    SetDisk(b.bytes);
    StartRun();
    Engine().LoadScenario("START");
    SetStores("Now", 99);
    platform.messageBox.calls.clear();
    EXPECT_TRUE(Engine().LoadSlot(c.slot)) << c.slot;
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message}) << c.slot;
    for (const auto& box : platform.messageBox.calls) EXPECT_EQ(box.flags, plat::mb::IconStop) << c.slot;
    EXPECT_EQ(Engine().ScenarioName(), "START") << c.slot << ": no jump";
    EXPECT_TRUE(HasStores("Now", 99)) << c.slot;
  }
  EXPECT_EQ(*disk, b.bytes) << "loading writes nothing";
}

// Every damaged file: each slot that was whole loads its own stores, each damaged one loads or
// says it cannot, and saving into every slot leaves all the others loading as before.
TEST_F(SlotTest, DamagedFilesNeverLoseAGoodSlot) {
  for (const DamagedCase& c : DamagedCases()) {
    SaveFileBuilder b = GoodFile();
    c.damage(b);
    SetDisk(b.bytes);
    StartRun();
    std::vector<int> good;
    for (int slot = 0; slot < 60; ++slot)
      if (File().Piece(slot).state == S::Whole) good.push_back(slot);
    for (int slot = 0; slot < 60; ++slot) Engine().LoadSlot(slot);
    for (int slot = 0; slot < 60; ++slot) {
      if (File().Piece(slot).state == S::None) continue;
      SetStores("Saved", static_cast<uint8_t>(100 + slot));
      const bool pastEnd = File().Piece(slot).state == S::PastEnd;
      platform.messageBox.calls.clear();
      EXPECT_EQ(Engine().SaveSlot(slot), !pastEnd) << c.what << ", slot " << slot;
      if (pastEnd) {
        EXPECT_EQ(Messages(), std::vector<std::string>{kSaveFailed}) << c.what;
      }
    }
    EndRun();
    StartRun();
    for (int slot : good) {
      SetStores("x", 1);
      Engine().LoadSlot(slot);
      EXPECT_TRUE(HasStores("Saved", static_cast<uint8_t>(100 + slot))) << c.what << ", slot " << slot;
    }
    for (int slot = 0; slot < 60; ++slot)
      if (File().directory[slot].offset != 0) {
        EXPECT_GE(File().directory[slot].offset, 7376u) << c.what << ", slot " << slot << " is not in the header";
      }
  }
}

// The stores grow between saves: a record that no longer fits its place moves to the end of
// the file, and every slot saved before still loads (its stores as far as it reaches).
TEST_F(SlotTest, StoresThatGrowMoveTheRecordAndOlderSlotsStillLoad) {
  StartRun();
  SetStores("Small", 3);
  ASSERT_TRUE(Engine().SaveSlot(0));
  ASSERT_TRUE(Engine().SaveSlot(1));
  const std::vector<uint8_t> slot1 = Bytes(File().directory[1].offset, kSmallRecordBytes);
  Engine().Flags().SetSize(4096);
  Engine().Variables().SetSize(300);
  Engine().Flags().SetFlag(4000, 1);
  Engine().Variables().SetAt(299, -5);
  ASSERT_TRUE(Engine().SaveSlot(0));
  EXPECT_EQ(File().directory[0].offset, 7376u + 2 * kSmallRecordBytes) << "moved to the end";
  EXPECT_EQ(disk->size(), 7376u + 2 * kSmallRecordBytes + 21160 + 512 + 1200);
  EXPECT_EQ(Bytes(File().directory[1].offset, kSmallRecordBytes), slot1) << "its neighbour is untouched";

  EndRun();
  StartRun();
  Engine().Flags().SetSize(4096);
  Engine().Variables().SetSize(300);
  Engine().LoadSlot(0);
  EXPECT_TRUE(Engine().Flags().IsSet(4000));
  EXPECT_EQ(Var(299), -5);
  // Slot 1 was saved with the small stores: its bytes reach the small stores' part, and the
  // record's end leaves the rest of the stores as they were.
  Engine().Variables().SetAt(200, 42);
  Engine().LoadSlot(1);
  EXPECT_EQ(Var(200), 42) << "beyond the record's end";
  EXPECT_STREQ(Engine().saveInfo.title, "Small");
  EXPECT_TRUE(Messages().empty());
}

// A save that appends its record, failing at each write and flush: it says so, and the file,
// the directory and the slot's earlier record stay as they were.
TEST_F(SlotTest, AFailedSaveSaysSoAndKeepsTheSlotsEarlierRecord) {
  const std::vector<uint8_t> good = GoodFile().bytes;
  for (const WriteFault& c : AppendFaults(good.size(), 21160 + 4 + 400)) {
    SetDisk(good);
    plat::test::CMemoryRecordFile& h = StartRun();
    Engine().Variables().SetSize(100);  // slot 0's record grows: it is appended
    c.ApplyTo(h);
    const auto directory = File().directory;
    platform.messageBox.calls.clear();
    EXPECT_FALSE(Engine().SaveSlot(0)) << c.what;
    EXPECT_EQ(Messages(), std::vector<std::string>{kSaveFailed}) << c.what;
    EXPECT_EQ(std::memcmp(File().directory.data(), directory.data(), sizeof directory), 0) << c.what;
    EXPECT_EQ(*disk, good) << c.what;
    EndRun();
    StartRun();
    Engine().LoadSlot(0);
    EXPECT_TRUE(HasStores("First", 10)) << c.what;
  }
  // Refused before anything is written: slots outside 0-59 quietly, a file cut short before
  // the slot's directory entry, and a file that could not be opened, with the message.
  SetDisk(good);
  StartRun();
  platform.messageBox.calls.clear();
  EXPECT_FALSE(Engine().SaveSlot(-1));
  EXPECT_FALSE(Engine().SaveSlot(60));
  EXPECT_TRUE(Messages().empty());
  SaveFileBuilder cut;
  cut.bytes[tool::save::field::kEffectSpeed] = 30;  // a player's file, not a new one cut short
  cut.Truncate(3344 + 64 * 10 - 1);
  SetDisk(cut.bytes);
  StartRun();
  EXPECT_TRUE(Engine().SaveSlot(9)) << "its entry is in the file";
  SetDisk(cut.bytes);
  StartRun();
  EXPECT_FALSE(Engine().SaveSlot(10));
  EXPECT_EQ(*disk, cut.bytes);
  wnd.saveFile = std::make_unique<CSystemSaveFile>();
  EXPECT_FALSE(Engine().SaveSlot(0));
  EXPECT_EQ(Messages(), (std::vector<std::string>{kSaveFailed, kSaveFailed}));
}

// A disk that is full, or a file system that refuses every write (as a copy-on-write one does
// when an overwrite needs blocks it has not got): a save that cannot be made says so, and
// every slot saved before, the slot saved into too, loads as it was after a restart. The last
// record of the file, grown, is the one an overwrite in place would have cut.
TEST_F(SlotTest, ASaveOnAFullDiskOrARefusingFileSystemKeepsEverySlot) {
  SaveFileBuilder b;
  b.AppendRecord(0, SmallRecord("First", 10));
  b.AppendRecord(5, SmallRecord("Last", 77));
  const struct {
    const char* what;
    int32_t slot;
    int32_t variables;  // the stores of the save
    bool refuse;        // every write refused, else no byte more than the file holds
  } cases[] = {
      {"the last record, grown, on a full disk", 5, 100, false},
      {"the last record, grown, refused", 5, 100, true},
      {"the first record, refused", 0, 4, true},
      {"a new slot on a full disk", 7, 4, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetDisk(b.bytes);
    plat::test::CMemoryRecordFile& h = StartRun();
    Engine().Variables().SetSize(c.variables);
    SetStores("Now", 42);
    if (c.refuse) h.readOnly = true;
    else h.capacity = disk->size();
    platform.messageBox.calls.clear();
    EXPECT_FALSE(Engine().SaveSlot(c.slot));
    EXPECT_EQ(Messages(), std::vector<std::string>{kSaveFailed});
    EndRun();
    EXPECT_EQ(*disk, b.bytes) << "no byte of the file changed";
    StartRun();
    for (const auto& [slot, title, seed] : {std::tuple{0, "First", 10}, std::tuple{5, "Last", 77}}) {
      SetStores("x", 1);
      Engine().LoadSlot(slot);
      EXPECT_TRUE(HasStores(title, static_cast<uint8_t>(seed))) << "slot " << slot;
    }
    EXPECT_FALSE(IsSlotUsed(g_mainWnd->saveFile.get(), 7));
  }
}

TEST_F(SlotTest, PartsOfARecordAndTheSlotQueries) {
  SetDisk(GoodFile().bytes);
  StartRun();
  const uint32_t at = File().directory[1].offset;
  const struct {
    uint8_t kind;
    uint32_t offset;
  } kinds[] = {{1, at}, {2, at}, {3, at + 20792}, {4, at + 16}, {5, 0}, {6, at + 21112}, {7, at + 21116}, {0, 0}};
  for (const auto& k : kinds) {
    EXPECT_EQ(Engine().GetSlotBlockOffset(1, k.kind), k.offset) << int(k.kind);
    for (int32_t slot : {-1, 2, 60}) EXPECT_EQ(Engine().GetSlotBlockOffset(slot, k.kind), 0u) << slot;
  }

  // Slot 1 holds flag bytes {20, 1, 2, 3} (flags 2, 4, 8, 17, 24, 25) and variables
  // {20, -1, 1000, 7}.
  CScenarioEngine& e = Engine();
  for (int i = 0; i < 4; ++i) e.Flags().SetFlag(i, 1);
  e.CopyFlagsFromSlot(0, 1, 32 - 3, 10, 0);  // sources 29-31 (clear), then the store ends
  EXPECT_FALSE(e.Flags().IsSet(0) || e.Flags().IsSet(1) || e.Flags().IsSet(2));
  EXPECT_TRUE(e.Flags().IsSet(3)) << "only three copied";
  e.CopyFlagsFromSlot(0, 1, 2, 3, 1);  // saved flags 2, 3, 4 into variables 0-2
  EXPECT_EQ(Var(0), 1);
  EXPECT_EQ(Var(1), 0);
  EXPECT_EQ(Var(2), 1);
  e.CopyFlagsFromSlot(30, 1, 24, 10, 0);  // targets 30, 31, 32 (ignored), then 33 is past the count
  EXPECT_TRUE(e.Flags().IsSet(30) && e.Flags().IsSet(31));
  e.CopyFlagsFromSlot(3, 1, 0, 1, 2);  // another mode copies nothing
  EXPECT_TRUE(e.Flags().IsSet(3));
  e.CopyVariablesFromSlot(1, 1, 1, 10);  // saved 1-3 into 1-3, then source 4 is outside
  EXPECT_EQ(Var(1), -1);
  EXPECT_EQ(Var(2), 1000);
  EXPECT_EQ(Var(3), 7);
  e.Variables().SetAt(0, 55);
  e.CopyVariablesFromSlot(0, 2, 0, 4);  // an empty slot copies nothing
  EXPECT_EQ(Var(0), 55);

  e.Variables().SetSize(20);
  for (int i = 0; i < 20; ++i) e.Variables().SetAt(i, 9);
  e.MarkUsedSlots(10, 55, 10, 1);  // slots 55-59: five targets
  for (int i = 10; i < 15; ++i) EXPECT_EQ(Var(i), 0) << i;
  EXPECT_EQ(Var(15), 9) << "slot 60 ends the run";
  e.MarkUsedSlots(0, -1, 4, 1);
  EXPECT_EQ((std::vector<int>{Var(0), Var(1), Var(2), Var(3)}), (std::vector<int>{0, 1, 1, 0}));
  e.MarkUsedSlots(20, 0, 2, 0);
  EXPECT_TRUE(e.Flags().IsSet(20) && e.Flags().IsSet(21));
  e.StoreNewestSlot(19);
  EXPECT_EQ(Var(19), 0) << "equal times to the second keep the lower slot";
  EXPECT_TRUE(Messages().empty());
}

// The thumbnail of a page: each pixel the average of the page pixels it covers, against a box
// filter over the exact areas computed here.
TEST_F(SlotTest, ThumbnailsShrinkTheScreenAndDrawBackIntoPages) {
  std::vector<uint8_t> thumb(20736, 0xAA);
  wnd.stage->FillPage(0, 9, 9, 9);
  wnd.stage->displayOn = 0;
  wnd.stage->MakeThumbnail(thumb.data(), -1);
  EXPECT_EQ(thumb, std::vector<uint8_t>(20736, 0)) << "display off: all black";

  CSurface* page = wnd.stage->GetPage(0);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      uint8_t bgr[3];
      GradientAt(x, y, bgr);
      std::memcpy(page->ColourRow(y) + 4 * x, bgr, 3);
    }
  wnd.stage->ShowPage(0, 0, 0);
  wnd.stage->MakeThumbnail(thumb.data(), -1);
  int worst = 0;
  for (int ty = 0; ty < 72; ++ty)
    for (int tx = 0; tx < 96; ++tx) {
      // Thumbnail pixel (tx, ty) covers page x in [tx * 20 / 3, (tx + 1) * 20 / 3).
      double sum[3] = {0, 0, 0}, area = 0;
      const double x0 = tx * 20.0 / 3, x1 = (tx + 1) * 20.0 / 3, y0 = ty * 20.0 / 3, y1 = (ty + 1) * 20.0 / 3;
      for (int y = int(y0); y < y1; ++y)
        for (int x = int(x0); x < x1; ++x) {
          const double w = (std::min(x1, x + 1.0) - std::max(x0, double(x))) * (std::min(y1, y + 1.0) - std::max(y0, double(y)));
          uint8_t bgr[3];
          GradientAt(x, y, bgr);
          for (int c = 0; c < 3; ++c) sum[c] += w * bgr[c];
          area += w;
        }
      for (int c = 0; c < 3; ++c)
        worst = std::max(worst, std::abs(thumb[(ty * 96 + tx) * 3 + c] - int(sum[c] / area + 0.5)));
    }
  EXPECT_LE(worst, 2) << "the largest difference from the box filter";
  std::vector<uint8_t> page3(20736, 1);
  wnd.stage->MakeThumbnail(page3.data(), 3);
  EXPECT_EQ(page3, std::vector<uint8_t>(20736, 0)) << "an empty page";

  // Back into a page: one to one, clipped; an empty slot draws nothing.
  StartRun();
  ShowColour(0x40, 0x80, 0xC0);
  ASSERT_TRUE(Engine().SaveSlot(2));
  ASSERT_TRUE(wnd.stage->CreatePage(7, 50, 40));
  wnd.stage->FillPage(7, 0, 0, 255);
  EXPECT_TRUE(wnd.stage->DrawSaveThumbnail(2, 7, 10, 20));
  auto at = [&](int x, int y) {
    const uint8_t* p = wnd.stage->GetPage(7)->ColourRow(y) + 4 * x;
    return uint32_t{p[2]} << 16 | p[1] << 8 | p[0];
  };
  EXPECT_EQ(at(9, 20), 0x0000FFu);
  EXPECT_EQ(at(10, 20), 0x4080C0u);
  EXPECT_EQ(at(49, 39), 0x4080C0u);
  EXPECT_EQ(at(10, 19), 0x0000FFu);
  EXPECT_FALSE(wnd.stage->DrawSaveThumbnail(3, 7, 0, 0)) << "empty slot";
  EXPECT_FALSE(wnd.stage->DrawSaveThumbnail(2, 8, 0, 0)) << "empty page";
  EXPECT_EQ(at(0, 0), 0x0000FFu);

  // Into the screens' strip: slot n at rows 72n..
  wnd.screenManager = std::make_unique<CScreenManager>();
  wnd.screenManager->thumbnails = std::make_unique<CSurface>();
  ASSERT_TRUE(wnd.screenManager->thumbnails->Create32(96, 4320, 0));
  wnd.screenManager->thumbnails->Fill(1, 2, 3);
  EXPECT_TRUE(wnd.LoadAllSlotThumbnails());
  const uint8_t* strip = wnd.screenManager->thumbnails->ColourRow(72 * 2 + 71) + 4 * 95;
  EXPECT_EQ((std::vector<uint8_t>(strip, strip + 4)), (std::vector<uint8_t>{0xC0, 0x80, 0x40, 0}));
  strip = wnd.screenManager->thumbnails->ColourRow(72 * 3);
  EXPECT_EQ(strip[0], 3) << "an empty slot's rows are not read";
}

}  // namespace
