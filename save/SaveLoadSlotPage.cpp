// The slot directory of a save/load page.
#include "save/SaveLoadSlotPage.h"

#include "save/SlotSaveLoad.h"

CSaveLoadSlotPage::CSaveLoadSlotPage(CScenarioEngine& engine, uint8_t modeIn, int page, uint32_t infoAt)
    : mode(modeIn), pageIndex(page), engine_(engine), infoAt_(infoAt) {}

void CSaveLoadSlotPage::ReadSlotDirectory() {
  for (int k = 0; k < kSlots; ++k) {
    const int slot = pageIndex * kSlots + k;
    times[k] = {};
    infos[k] = {};
    used[k] = engine_.ReadSlotTime(slot, &times[k]);
    if (used[k] && !ReadSlotCaption(slot, infoAt_, &infos[k])) infos[k] = {};
  }
}

void CSaveLoadSlotPage::OnInitDialog() {
  ReadSlotDirectory();
  selected = -1;
  if (mode == kSave) {
    selected = 0;
  } else {
    for (int k = 0; k < kSlots && selected < 0; ++k)
      if (used[k]) selected = k;
  }
}

void CSaveLoadSlotPage::OnSetActive() {
  ReadSlotDirectory();
  if (mode == kLoad) modified = false;
}
