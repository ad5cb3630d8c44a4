// The save/load sheet's tabs, its first selection and its buttons.
#include "save/QDTPSData.h"

#include <tuple>

#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "scenario/ScenarioEngine.h"

namespace {

// Builds the load and save pages, picks the slot to start on, and runs the tabs and buttons around
// the active page. Activity is tracked as an index into ShownPages(), not as a page number, so
// hiding a page shifts the tabs after it. Pages are therefore to be removed before OnInitDialog,
// which brings the index into range; Frame uses it as it is.
constexpr int kPageTop = 16;

}  // namespace

CQDTPSData::CQDTPSData(ISheetHost* host, CScenarioEngine& engine, const CSurface* thumbnails) : engine_(engine) {
  for (int i = 0; i < kPages; ++i) {
    loadPages.push_back(std::make_unique<CPPSaveLoadImg>(host, engine, CPPSaveLoadImg::kLoad, i, thumbnails));
    savePages.push_back(std::make_unique<CPPSaveLoadImg>(host, engine, CPPSaveLoadImg::kSave, i, thumbnails));
  }
}

void CQDTPSData::RemovePage(uint8_t mode, int i) {
  if (i < 0 || i >= kPages) return;
  (mode == CPPSaveLoadImg::kLoad ? loadShown : saveShown)[i] = false;
}

std::vector<CPPSaveLoadImg*> CQDTPSData::ShownPages() {
  std::vector<CPPSaveLoadImg*> pages;
  for (int i = 0; i < kPages; ++i)
    if (loadShown[i]) pages.push_back(loadPages[i].get());
  for (int i = 0; i < kPages; ++i)
    if (saveShown[i]) pages.push_back(savePages[i].get());
  return pages;
}

void CQDTPSData::OnInitDialog() {
  std::vector<CPPSaveLoadImg*> pages = ShownPages();
  if (pages.empty()) return;
  // Each page first makes its own default selection; only the target page's is replaced below, and
  // all defaults stay when no slot is found.
  for (CPPSaveLoadImg* p : pages) p->OnInitDialog();
  if (activePage < 0 || activePage >= static_cast<int>(pages.size())) activePage = 0;
  CPPSaveLoadImg* active = pages[activePage];
  // The newest used slot of all 60 by date and time (to the minute's second), ties to the lower.
  int slot = -1;
  std::tuple<int, int, int, int, int, int> newest{};
  for (int s = 0; s < 60; ++s) {
    plat::SystemTime t;
    if (!engine_.ReadSlotTime(s, &t)) continue;
    const auto key = std::make_tuple(t.year, t.month, t.day, t.hour, t.minute, t.second);
    if (slot < 0 || key > newest) {
      slot = s;
      newest = key;
    }
  }
  // A save page prefers the first empty slot; with all 60 used, the newest one found above stands.
  if (active->mode == CPPSaveLoadImg::kSave) {
    plat::SystemTime t;
    for (int s = 0; s < 60; ++s)
      if (!engine_.ReadSlotTime(s, &t)) {
        slot = s;
        break;
      }
  }
  if (slot < 0) return;
  // The page holding that slot, counted from the active page.
  const int target = activePage + slot / CPPSaveLoadImg::kSlots - active->pageIndex;
  if (target >= 0 && target < static_cast<int>(pages.size()) && pages[target]->mode == active->mode) {
    activePage = target;
    pages[target]->selected = slot % CPPSaveLoadImg::kSlots;
  }
}

void CQDTPSData::Frame(plat::IDialogControls& ui) {
  std::vector<CPPSaveLoadImg*> pages = ShownPages();
  if (pages.empty()) {
    if (ui.Button("Cancel", {180, 182, 50, 14}, true, false)) ui.Close(plat::IdCancel);
    return;
  }
  std::vector<std::string> captions;
  for (CPPSaveLoadImg* p : pages) captions.push_back(p->Caption());
  ui.Tabs("pages", captions, activePage);
  CPPSaveLoadImg* page = pages[activePage];
  // lastActive_ starts at -1, so the first frame also reads the page's directory; the selection is
  // left alone.
  if (activePage != lastActive_) {
    page->OnSetActive();
    lastActive_ = activePage;
  }
  page->Frame(ui, kPageTop);
  if (ui.Button("OK", {125, 182, 50, 14}, page->selected >= 0, true)) {
    const bool done = page->OnOK();
    // The sheet closes even after a failure; only a completed load gives kLoaded, so the caller
    // can tell it from a save.
    ui.Close(done && page->mode == CPPSaveLoadImg::kLoad ? kLoaded : plat::IdOk);
  }
  if (ui.Button("Cancel", {180, 182, 50, 14}, true, false)) ui.Close(plat::IdCancel);
}
