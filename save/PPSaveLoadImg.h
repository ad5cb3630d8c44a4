// One page of the save/load sheet: ten slots (page i holds slots 10i to 10i + 9) with a
// preview of the selected slot's thumbnail and its caption, for loading or for saving.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/Clock.h"
#include "platform/Dialog.h"
#include "scenario/ScenarioEngine.h"

class CSurface;

class CPPSaveLoadImg {
 public:
  static constexpr uint8_t kLoad = 1;
  static constexpr uint8_t kSave = 2;
  static constexpr int kSlots = 10;

  // `thumbnails` is the strip of the slots' 96x72 thumbnails (slot n in rows 72n..72n+71), or
  // null.
  CPPSaveLoadImg(CScenarioEngine& engine, uint8_t mode, int pageIndex, const CSurface* thumbnails);

  std::string Caption() const { return mode == kLoad ? "   Load   " : "   Save   "; }
  // Reads which slots are used, their times and captions.
  void ReadSlotDirectory();
  // The page's first selection: a load page its first used slot, a save page slot 0.
  void OnInitDialog();
  // The page comes to the front: the directory read again.
  void OnSetActive();
  void SelectSlot(int k);
  std::string ShowSlotInfo(int k) const;
  void Frame(plat::IDialogControls& ui, int top);
  // Loads or saves the selected slot; true when it was done. `showError` tells a failure.
  bool OnOK();

  bool used[kSlots] = {};
  plat::SystemTime times[kSlots] = {};
  SaveInfoBlock infos[kSlots] = {};
  int selected = -1;
  uint8_t mode;
  int pageIndex;
  bool modified = false;
  bool confirmed = false;  // a double click on the preview asks for OK

 private:
  CScenarioEngine& engine_;
  const CSurface* thumbnails_;
};
