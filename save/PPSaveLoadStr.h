// The text-only save/load page: ten slots (page i holds slots 10i to 10i + 9), each shown with
// its caption and its saved date, loading and saving records that carry no thumbnail block.
#pragma once
#include <cstdint>
#include <string>

#include "platform/Dialog.h"
#include "save/SaveLoadSlotPage.h"

class CPPSaveLoadStr : public CSaveLoadSlotPage {
 public:
  CPPSaveLoadStr(ISheetHost* host, CScenarioEngine& engine, uint8_t mode, int pageIndex);

  // The caption line of slot k (0-9): its title, "" without one.
  std::string CaptionLine(int k) const;
  // The date line of slot k: "yyyy/mm/dd hh:mm" (month and day padded with blanks), or
  // "0000/00/00 00:00" for a slot without a caption.
  std::string DateLine(int k) const;
  void Frame(plat::IDialogControls& ui, int top);
  // Loads or saves the selected slot; true when it was done. A failure is told to the player.
  bool OnOK();
};
