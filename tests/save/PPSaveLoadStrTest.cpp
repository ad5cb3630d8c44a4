// The text-only save/load page: its records without a thumbnail block written and read back
// through the save file in memory, its slot lines, and the failures it tells.
#include <gtest/gtest.h>

#include <algorithm>

#include "SaveFixtures.h"
#include "SlotPageFixture.h"
#include "resource/LittleEndian.h"
#include "save/PPSaveLoadStr.h"

namespace {
using namespace save_test;
using tool::save::SaveFileBuilder;

// A new file holds just this many bytes, so the first record written to it starts here.
constexpr uint32_t kHeader = 7376;
// Time, caption, 4 flag bytes, 4 variables, 48 closing bytes.
constexpr uint32_t kTextRecordBytes = 16 + 320 + 4 + 16 + 48;

class TextPageTest : public SlotPageFixture {
 protected:
  // The stores and caption of SmallRecord(title, seed).
  void SetStores(const std::string& title, uint8_t seed) {
    const tool::save::RecordFixture r = SmallRecord(title, seed);
    for (int i = 0; i < 32; ++i) Engine().Flags().SetFlag(i, r.flagBytes[i / 8] >> (i % 8) & 1);
    for (int i = 0; i < 4; ++i) Engine().Variables().SetAt(i, r.variables[i]);
    Engine().SetSaveTitle(title.c_str());
    Engine().SetSaveText("");
  }
  std::vector<int32_t> Variables() {
    std::vector<int32_t> v;
    for (int i = 0; i < 4; ++i) v.push_back(Var(i));
    return v;
  }
  // Page 0 with slot k selected.
  CPPSaveLoadStr Page(uint8_t mode, int k) {
    CPPSaveLoadStr page(wnd.SheetHost(), Engine(), mode, 0);
    page.OnInitDialog();
    page.selected = k;
    return page;
  }
};

TEST_F(TextPageTest, ARecordWithoutThumbnailIsWrittenShownAndLoadedBack) {
  SetStores("At the gate", 7);
  CPPSaveLoadStr save = Page(CPPSaveLoadStr::kSave, 3);
  ASSERT_TRUE(save.OnOK());
  // A slot's number does not fix its place in the file: slot 3 is the first one saved, so its
  // record comes right behind the header.
  EXPECT_EQ(wnd.saveFile->directory[3].offset, kHeader);
  ASSERT_EQ(disk->size(), kHeader + kTextRecordBytes);

  // The full record's layout without its 20776 thumbnail bytes.
  const std::vector<uint8_t> full = SaveFileBuilder::Record(SmallRecord("At the gate", 7));
  const uint16_t time[8] = {1970, 1, 4, 1, 9, 7, 0, 0};
  // The words are year, month, day of the week, day, hour, minute and second, so the 4 stands for
  // Thursday. The eighth word, the milliseconds, is not compared.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(LoadU16(disk->data() + kHeader + 2 * i), time[i]) << "time word " << i;
  ASSERT_EQ(full.size() - 20776, kTextRecordBytes);
  // The full record has its caption at 16 + 20776 = 20792, behind the time and the thumbnail; here
  // it follows the 16 time bytes directly.
  EXPECT_TRUE(std::equal(full.begin() + 20792, full.end(), disk->begin() + kHeader + 16)) << "caption, stores, trailer";

  // The page shows the slot it saved; the others have no caption.
  EXPECT_EQ(save.CaptionLine(3), "At the gate");
  EXPECT_EQ(save.DateLine(3), "1970/ 1/ 1 09:07");
  EXPECT_EQ(save.CaptionLine(0), "");
  EXPECT_EQ(save.DateLine(0), "0000/00/00 00:00");

  // Different stores and title, so the load below has something to bring back.
  SetStores("Now", 99);
  CPPSaveLoadStr load = Page(CPPSaveLoadStr::kLoad, -1);
  // Page has just set the selection to -1, so this second call has to find the used slot again.
  load.OnInitDialog();
  EXPECT_EQ(load.selected, 3) << "the first used slot";
  ASSERT_TRUE(load.OnOK());
  EXPECT_EQ(Variables(), SmallRecord("", 7).variables);
  EXPECT_STREQ(Engine().saveInfo.title, "At the gate");
  EXPECT_TRUE(Messages().empty());
}

TEST_F(TextPageTest, FailuresAreToldAndChangeNothing) {
  SetStores("Kept", 5);
  ASSERT_TRUE(Page(CPPSaveLoadStr::kSave, 1).OnOK());
  const std::vector<int32_t> before = Variables();
  struct {
    const char* name;
    uint8_t mode;
    int slot;
    bool pastEnd;  // the slot's directory entry names a place beyond the file
    // Null means that no message is expected: OK with nothing selected just returns false.
    const char* box;
  } cases[] = {{"loading nothing selected", CPPSaveLoadStr::kLoad, -1, false, nullptr},
               {"loading an empty slot", CPPSaveLoadStr::kLoad, 2, false, "Loading saved data has failed."},
               {"loading a record beyond the file", CPPSaveLoadStr::kLoad, 1, true, "Loading saved data has failed."},
               {"saving over a record beyond the file", CPPSaveLoadStr::kSave, 1, true, "Saving has failed."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case compares the whole list of messages, so those of the case before must go.
    platform.messageBox.calls.clear();
    const uint32_t offset = wnd.saveFile->directory[1].offset;
    // One byte past the end. Only the directory in memory changes, and the true offset is put back
    // after the case, so the next one starts from a good record.
    if (c.pastEnd) wnd.saveFile->directory[1].offset = static_cast<uint32_t>(disk->size() + 1);
    const std::vector<uint8_t> file = *disk;
    CPPSaveLoadStr page = Page(c.mode, c.slot);
    EXPECT_FALSE(page.OnOK());
    EXPECT_EQ(Messages(), c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
    EXPECT_EQ(Variables(), before);
    // A refused save must leave the old record's bytes alone as well, not only report the failure.
    EXPECT_EQ(*disk, file);
    wnd.saveFile->directory[1].offset = offset;
  }
}

}  // namespace
