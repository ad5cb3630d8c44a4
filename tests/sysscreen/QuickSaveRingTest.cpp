// The quick-save ring of slots 50-59 and the newest ordinary slot, read from a save file made
// in code: which slot a quick save takes, which one a quick load reads, and ties.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MainWnd.h"
#include "savefile/SlotDirectory.h"
#include "scenario/ScenarioEngine.h"
#include "support/AppHarness.h"
#include "tools/lib/save/SaveFileBuilder.h"

namespace {

struct Saved {
  int slot;
  uint16_t second, milliseconds;  // of 2024-05-03 17:12
};

// Starts a program whose save file holds records of the given slots at the given times.
void StartWith(AppHarness& h, const std::vector<Saved>& slots) {
  tool::save::SaveFileBuilder b;
  for (const Saved& s : slots) {
    tool::save::RecordFixture r;
    r.title = "slot " + std::to_string(s.slot);
    r.time[6] = s.second;
    r.time[7] = s.milliseconds;
    b.AppendRecord(s.slot, r);
  }
  h.folder.Write("PELIDRAV.SAV", std::string(b.bytes.begin(), b.bytes.end()));
  h.WriteScenario("START", "Halt\n");
  ASSERT_TRUE(h.Start());
}

TEST(QuickSaveRingTest, SaveTakesAFreeOrTheOldestSlotAndLoadTheNewest) {
  struct Case {
    const char* what;
    std::vector<Saved> slots;
    int32_t saveInto, loadFrom, newestOrdinary;
  };
  const std::vector<Case> cases = {
      {"an empty ring", {}, 50, -1, -1},
      {"the first free slot of the ring", {{50, 1, 0}, {51, 2, 0}, {53, 3, 0}}, 52, 53, -1},
      {"a full ring: the oldest is overwritten",
       {{50, 10, 0}, {51, 11, 0}, {52, 12, 0}, {53, 3, 0}, {54, 14, 0}, {55, 15, 0}, {56, 16, 0}, {57, 17, 0},
        {58, 18, 0}, {59, 19, 0}},
       53, 59, -1},
      {"milliseconds tell equal seconds apart",
       {{50, 5, 200}, {51, 5, 100}, {52, 5, 300}, {53, 6, 0}, {54, 6, 0}, {55, 6, 0}, {56, 6, 0}, {57, 6, 0},
        {58, 6, 0}, {59, 6, 0}},
       51, 53, -1},
      {"ties keep the first slot found",
       {{50, 7, 0}, {51, 7, 0}, {52, 7, 0}, {53, 7, 0}, {54, 7, 0}, {55, 7, 0}, {56, 7, 0}, {57, 7, 0}, {58, 7, 0},
        {59, 7, 0}},
       50, 50, -1},
      {"ordinary slots: the newest to the second, ties keep the lower slot, the ring not counted",
       {{3, 20, 0}, {7, 30, 100}, {9, 30, 900}, {55, 59, 0}}, 50, 55, 7},
  };
  for (const Case& c : cases) {
    AppHarness h;
    StartWith(h, c.slots);
    ASSERT_NE(g_mainWnd, nullptr);
    EXPECT_EQ(g_mainWnd->FindQuickSlot(1), c.saveInto) << c.what;
    EXPECT_EQ(g_mainWnd->FindQuickSlot(0), c.loadFrom) << c.what;
    EXPECT_EQ(g_mainWnd->HasQuickSave(), c.loadFrom != -1) << c.what;
    EXPECT_EQ(g_mainWnd->engine->FindNewestSlot(), c.newestOrdinary) << c.what;
    h.Exit();
  }
}

}  // namespace
