// What the two kinds of save/load page share: the ten slots of page i (slots 10i to 10i + 9),
// which of them are used with their saved times and captions, the selected one, and loading
// or saving it.
#pragma once
#include <cstdint>
#include <string>

#include "platform/Clock.h"
#include "savefile/SaveInfoBlock.h"

class CScenarioEngine;
class ISheetHost;

class CSaveLoadSlotPage {
 public:
  static constexpr uint8_t kLoad = 1;
  static constexpr uint8_t kSave = 2;
  static constexpr int kSlots = 10;

  // `infoAt`: where the caption lies in the page's records (save_file::kRecordInfo or
  // save_file::kTextRecordInfo). `host` gives the save file (null: no captions are read).
  CSaveLoadSlotPage(ISheetHost* host, CScenarioEngine& engine, uint8_t mode, int pageIndex, uint32_t infoAt);

  std::string Caption() const { return mode == kLoad ? "   Load   " : "   Save   "; }
  // Reads which slots are used, their times and captions.
  void ReadSlotDirectory();
  // The page's first selection: a load page its first used slot, a save page slot 0.
  void OnInitDialog();
  // The page comes to the front: the directory read again.
  void OnSetActive();

  bool used[kSlots] = {};
  plat::SystemTime times[kSlots] = {};
  SaveInfoBlock infos[kSlots] = {};
  int selected = -1;
  uint8_t mode;
  int pageIndex;
  bool modified = false;

 protected:
  // Loads slot `slot` (the player's option values then win over the loaded variables, loaded
  // or not) or, on a save page, writes it with `write`; true when it was done. A failure is
  // told to the player.
  bool LoadOrSave(int32_t slot, bool (*write)(CScenarioEngine&, int32_t));

  ISheetHost* host_;
  CScenarioEngine& engine_;

 private:
  uint32_t infoAt_;
};
