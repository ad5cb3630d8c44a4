// The dialogs the main window opens, driven by scripted clicks: the save/load sheet (which
// halves it shows, the slot it starts on and the slots a load page offers) and the screenshot.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "app/MainWnd.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "scenario/ScreenShotRequest.h"
#include "stage/Stage.h"
#include "save/QDTPSData.h"
#include "savefile/SaveFileLayout.h"
#include "savefile/SystemSaveFile.h"
#include "scenario/ScenarioEngine.h"
#include "support/AppHarness.h"
#include "tools/lib/save/SaveFileBuilder.h"

namespace {

struct SaveLoadSheetTest : ::testing::Test {
  AppHarness h;
  void SetUp() override { ASSERT_TRUE(h.Start()); }
  plat::test::TestDialogHost& host() { return h.platform.dialogs; }
  // Slot records with their saved day of May 2024 (later day: newer).
  void Use(int slot, uint16_t day) {
    tool::save::RecordFixture r;
    r.time[3] = day;
    r.title = "Slot " + std::to_string(slot);
    const std::vector<uint8_t> record = tool::save::SaveFileBuilder::Record(r);
    ASSERT_TRUE(g_mainWnd->saveFile.get()->WritePiece(slot, record.data(), record.size()));
  }
  // The radio buttons' states on the shown page: 'x' selected, 'o' enabled, '-' disabled.
  std::string Slots(const plat::imgui::CImGuiDialogRunner& r, int page) {
    std::string s;
    for (int k = 0; k < 10; ++k) {
      char label[16];
      std::snprintf(label, sizeof label, "Data%02d", page * 10 + k + 1);
      const auto* c = r.Find(label);
      s += !c ? '?' : c->on ? 'x' : c->enabled ? 'o' : '-';
    }
    return s;
  }
};

TEST_F(SaveLoadSheetTest, SaveHalfStartsOnTheFirstEmptySlot) {
  for (int slot : {0, 1, 2, 4, 5, 6, 8, 9}) Use(slot, 10);
  host().Inspect([&](const plat::imgui::CImGuiDialogRunner& r) {
    EXPECT_EQ(Slots(r, 0), "oooxoooooo");
    ASSERT_NE(r.Find("   Save   "), nullptr);
    EXPECT_EQ(r.Find("   Load   "), nullptr);
    EXPECT_NE(r.Find(" --- No Data --- "), nullptr);
  });
  host().Click("Data02");
  host().Inspect([&](const plat::imgui::CImGuiDialogRunner& r) { EXPECT_NE(r.Find(" Slot 1 "), nullptr); });
  host().Click("Cancel");
  g_mainWnd->quickSaveAllowed = 1;
  g_mainWnd->OpenSaveLoadSheet(2, 2, 0);
  EXPECT_EQ(host().titles, std::vector<std::string>{"Data"});
  EXPECT_TRUE(host().missing.empty());
}

TEST_F(SaveLoadSheetTest, LoadHalfStartsOnTheNewestSlotAndOffersOnlyUsedOnes) {
  Use(3, 10);
  Use(12, 20);  // the newest
  Use(17, 5);
  host().Inspect([&](const plat::imgui::CImGuiDialogRunner& r) { EXPECT_EQ(Slots(r, 1), "--x----o--"); });
  host().Click("Cancel");
  g_mainWnd->quickSaveAllowed = 0;  // no save half now
  g_mainWnd->OpenSaveLoadSheet(3, 1, 0);
  EXPECT_TRUE(host().missing.empty());
}

TEST_F(SaveLoadSheetTest, WithoutSaveFileOrSavingNoPageIsShown) {
  std::remove(GetSaveFilePath().c_str());
  g_mainWnd->quickSaveAllowed = 0;
  host().Inspect([&](const plat::imgui::CImGuiDialogRunner& r) { EXPECT_EQ(r.Find("Data01"), nullptr); });
  g_mainWnd->OpenSaveLoadSheet(1, 1, 0);
  EXPECT_EQ(host().titles.size(), 1u);
}

// Loading through the sheet: a record read whole restarts the story at LOAD with the slot's
// variables and no message; a record cut short before its caption says so once, and the story
// stays where it was.
TEST(SaveLoadSheetLoadTest, ARecordReadWholeRestartsAtLoadAndOneCutShortLeavesTheStory) {
  constexpr uint32_t kCaptionAt = 16 + 20776;
  for (const bool cut : {false, true}) {
    SCOPED_TRACE(cut ? "cut short" : "whole");
    AppHarness h;
    h.WriteScenario("LOAD", "Halt\n");
    tool::save::SaveFileBuilder b;
    tool::save::RecordFixture r;
    r.title = "Saved";
    r.variables[5] = 77;
    const uint32_t at = b.AppendRecord(4, r);
    if (cut) b.Truncate(at + kCaptionAt - 8);  // the thumbnail is there, the caption is not
    h.folder.Write("PELIDRAV.SAV", std::string(b.bytes.begin(), b.bytes.end()));
    ASSERT_TRUE(h.Start());
    CScenarioEngine& engine = *g_mainWnd->engine;
    const std::string before = engine.ScenarioName();
    h.platform.dialogs.Click("OK");
    g_mainWnd->quickSaveAllowed = 0;
    g_mainWnd->OpenSaveLoadSheet(1, 1, 0);
    std::vector<std::string> boxes;
    for (const auto& call : h.platform.messageBox.calls) boxes.push_back(call.text);
    // The sheet ends as loaded only when the record was read.
    EXPECT_EQ(h.platform.dialogs.results, std::vector<int>{cut ? plat::IdOk : CQDTPSData::kLoaded});
    if (cut) {
      EXPECT_EQ(boxes, std::vector<std::string>{"Loading saved data has failed."});
      EXPECT_EQ(engine.ScenarioName(), before);
      EXPECT_EQ(engine.Variables().GetAt(5), 0);
    } else {
      EXPECT_TRUE(boxes.empty());
      EXPECT_EQ(engine.ScenarioName(), "LOAD");
      EXPECT_EQ(engine.Variables().GetAt(5), 77);
    }
  }
}

// A save the file cannot take (the slot's entry points past its end) is reported once.
TEST(SaveLoadSheetLoadTest, AFailedSaveSaysSoOnce) {
  AppHarness h;
  tool::save::SaveFileBuilder b;
  b.SetEntry(0, static_cast<uint32_t>(b.bytes.size()) + 100);
  h.folder.Write("PELIDRAV.SAV", std::string(b.bytes.begin(), b.bytes.end()));
  ASSERT_TRUE(h.Start());
  h.platform.dialogs.Click("OK");
  g_mainWnd->quickSaveAllowed = 1;
  g_mainWnd->OpenSaveLoadSheet(2, 2, 0);
  std::vector<std::string> boxes;
  for (const auto& call : h.platform.messageBox.calls) boxes.push_back(call.text);
  EXPECT_EQ(boxes, std::vector<std::string>{"Saving has failed."});
}

}  // namespace

namespace {

// The screenshot dialog the main window opens for a request: the page it pictures (modulo 128)
// goes into the scenario folder's BMP folder.
TEST(ScreenShotFromMainWindowTest, PicturesTheRequestedPageIntoTheBmpFolder) {
  AppHarness h;
  ASSERT_TRUE(h.Start());
  CStage& stage = *g_mainWnd->stage;
  ASSERT_TRUE(stage.CreatePage(3, 8, 4));
  ScreenShotRequest request;
  request.page = 131;  // page 3
  std::strcpy(request.prefix, "SHOT");
  request.digits = 2;
  std::string proposed;
  h.platform.dialogs.Inspect([&](const plat::imgui::CImGuiDialogRunner& r) { proposed = r.Find("path")->text; });
  h.platform.dialogs.Click("OK");
  g_mainWnd->OpenScreenShotDialog(request);
  ASSERT_FALSE(proposed.empty());
  EXPECT_EQ(proposed.substr(proposed.size() - 15), "/BMP/SHOT00.bmp");
  EXPECT_EQ(plat::FileSize(proposed).value_or(0), 54u + 8 * 3 * 4);
}

}  // namespace
