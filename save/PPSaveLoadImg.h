// One page of the save/load sheet: ten slots (page i holds slots 10i to 10i + 9) with a
// preview of the selected slot's thumbnail and its caption, for loading or for saving.
#pragma once
#include <cstdint>
#include <string>

#include "platform/Dialog.h"
#include "save/SaveLoadSlotPage.h"

class CSurface;

class CPPSaveLoadImg : public CSaveLoadSlotPage {
 public:
  // `thumbnails` is the strip of the slots' 96x72 thumbnails (slot n in rows 72n..72n+71), or
  // null; `host` reloads a slot's thumbnail into it after a save.
  CPPSaveLoadImg(ISheetHost* host, CScenarioEngine& engine, uint8_t mode, int pageIndex, const CSurface* thumbnails);

  void SelectSlot(int k);
  std::string ShowSlotInfo(int k) const;
  void Frame(plat::IDialogControls& ui, int top);
  // Loads or saves the selected slot; true when it was done. A failure is told to the player.
  bool OnOK();

 private:
  const CSurface* thumbnails_;
};
