// The slot directory of a save/load page, and the load or save of its selected slot.
#include "save/SaveLoadSlotPage.h"

#include "core/GameSettings.h"
#include "platform/MessageBox.h"
#include "savefile/SlotDirectory.h"
#include "save/SheetHost.h"
#include "savefile/SystemSaveFile.h"
#include "scenario/ScenarioEngine.h"
#include "scenario/SlotRecords.h"

CSaveLoadSlotPage::CSaveLoadSlotPage(ISheetHost* host, CScenarioEngine& engine, uint8_t modeIn, int page,
                                     uint32_t infoAt)
    : mode(modeIn), pageIndex(page), host_(host), engine_(engine), infoAt_(infoAt) {}

void CSaveLoadSlotPage::ReadSlotDirectory() {
  for (int k = 0; k < kSlots; ++k) {
    const int slot = pageIndex * kSlots + k;
    times[k] = {};
    infos[k] = {};
    used[k] = engine_.ReadSlotTime(slot, &times[k]);
    if (used[k] && !ReadSlotCaption(host_ ? host_->SaveFile() : nullptr, slot, infoAt_, &infos[k])) infos[k] = {};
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

bool CSaveLoadSlotPage::LoadOrSave(int32_t slot, bool (*write)(CScenarioEngine&, int32_t)) {
  if (mode == kLoad) {
    // Only the record is read here: the main window restarts the story from it once the sheet
    // has closed, and a record that cannot be read leaves the story where it is.
    const bool loaded = ReadSlotRecord(engine_, slot, infoAt_);
    engine_.ApplyOptionValues();
    if (!loaded) FrameworkMessageBox(kSlotLoadFailed, plat::mb::IconStop);
    return loaded;
  }
  const bool saved = write(engine_, slot);
  if (!saved) FrameworkMessageBox(kSlotSaveFailed, plat::mb::IconStop);
  return saved;
}
