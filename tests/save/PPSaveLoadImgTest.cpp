// The thumbnail save/load page through its sheet host: the slot's caption read from the host's
// save file, and the saved or loaded slot's thumbnail copied into the strip by the host.
#include <gtest/gtest.h>

#include "SlotPageFixture.h"
#include "save/PPSaveLoadImg.h"
#include "support/FakeSheetHost.h"

namespace {

// The engine keeps its slot records in the main window's save file; the page is handed the
// fake host, which gives the same file unless a case takes it away.
class ImagePageTest : public SlotPageFixture {
 protected:
  void SetUp() override {
    SlotPageFixture::SetUp();
    host.saveFile = wnd.saveFile.get();
  }
  // Page `page` of `mode` on `sheetHost`, with slot k selected (k < 0: the page's own first
  // selection).
  CPPSaveLoadImg Page(ISheetHost* sheetHost, uint8_t mode, int page, int k) {
    CPPSaveLoadImg p(sheetHost, Engine(), mode, page, nullptr);
    p.OnInitDialog();
    if (k >= 0) p.selected = k;
    return p;
  }

  FakeSheetHost host;
};

TEST_F(ImagePageTest, SavingAndLoadingCopyTheSlotsThumbnailThroughTheHost) {
  Engine().SetSaveTitle("By the river");
  Engine().SetSaveText("");
  Engine().Variables().SetAt(2, 41);
  CPPSaveLoadImg save = Page(&host, CPPSaveLoadImg::kSave, 2, 3);
  ASSERT_TRUE(save.OnOK());
  EXPECT_EQ(host.thumbnailsLoaded, std::vector<int32_t>{23}) << "page 2, slot 3";
  EXPECT_EQ(save.ShowSlotInfo(3), " By the river ") << "the page reads the slot back after the save";

  Engine().Variables().SetAt(2, 0);
  CPPSaveLoadImg load = Page(&host, CPPSaveLoadImg::kLoad, 2, -1);
  EXPECT_EQ(load.selected, 3) << "the first used slot";
  ASSERT_TRUE(load.OnOK());
  EXPECT_EQ(Var(2), 41);
  EXPECT_EQ(host.thumbnailsLoaded, (std::vector<int32_t>{23, 23}));
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_TRUE(Messages().empty());
}

// A used slot whose caption cannot be read shows as without information: so it does when the
// host has no save file, and without a host, which also copies no thumbnail.
TEST_F(ImagePageTest, WithoutTheHostsSaveFileAUsedSlotShowsNoInfo) {
  Engine().SetSaveTitle("Kept");
  Engine().SetSaveText("");
  ASSERT_TRUE(Page(&host, CPPSaveLoadImg::kSave, 0, 1).OnOK());
  struct {
    const char* name;
    bool withHost;
    bool hostFile;
    const char* info;
  } cases[] = {{"the host's file", true, true, " Kept "},
               {"a host without a file", true, false, " *** No Info *** "},
               {"no host", false, false, " *** No Info *** "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.saveFile = c.hostFile ? wnd.saveFile.get() : nullptr;
    host.thumbnailsLoaded.clear();
    CPPSaveLoadImg page = Page(c.withHost ? &host : nullptr, CPPSaveLoadImg::kSave, 0, 1);
    EXPECT_TRUE(page.used[1]) << "the engine finds the slot used";
    EXPECT_EQ(page.ShowSlotInfo(1), c.info);
    EXPECT_EQ(page.ShowSlotInfo(2), " --- No Data --- ");
    ASSERT_TRUE(page.OnOK());
    EXPECT_EQ(host.thumbnailsLoaded, c.withHost ? std::vector<int32_t>{1} : std::vector<int32_t>{});
  }
}

}  // namespace
