// The save/load sheet "Data": six load pages and six save pages of ten slots each, of which
// the halves the player may use are shown.
#pragma once
#include <memory>
#include <vector>

#include "platform/Dialog.h"
#include "save/PPSaveLoadImg.h"

class CQDTPSData : public plat::IDialog {
 public:
  static constexpr int kPages = 6;
  // The sheet's result when a slot was loaded.
  static constexpr int kLoaded = 10;

  // `host` is handed to the pages.
  CQDTPSData(ISheetHost* host, CScenarioEngine& engine, const CSurface* thumbnails);

  // Takes page i of a half out of the sheet.
  void RemovePage(uint8_t mode, int i);
  // Chooses the newest used slot (on a save page the first empty one, when there is one) and
  // opens its page with it selected.
  void OnInitDialog();

  std::string Title() const override { return caption; }
  plat::DuRect Size() const override { return {0, 0, 236, 200}; }
  void Frame(plat::IDialogControls& ui) override;

  std::string caption = "Properties sheet";
  bool loadShown[kPages] = {true, true, true, true, true, true};
  bool saveShown[kPages] = {true, true, true, true, true, true};
  std::vector<std::unique_ptr<CPPSaveLoadImg>> loadPages, savePages;
  int activePage = 0;  // among the shown pages, load pages first

  // The shown pages in tab order.
  std::vector<CPPSaveLoadImg*> ShownPages();

 private:
  CScenarioEngine& engine_;
  int lastActive_ = -1;
};
