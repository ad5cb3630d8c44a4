// The settings sheet "Properties": the page "System set up" followed by a page for each
// script-defined option page, with OK, Cancel and Apply.
#pragma once
#include <memory>
#include <vector>

#include "platform/Dialog.h"
#include "save/MyPropertyPage4.h"
#include "save/SystemSetupPage.h"

class CQDTPropertySheetSystem : public plat::IDialog {
 public:
  // Script pages are made for the engine's defined option pages only; without an engine there
  // are none. `host` is handed to the system page.
  CQDTPropertySheetSystem(ISheetHost* host, GameSettings& app, CSoundManager* sound, CScenarioEngine* engine);

  std::string Title() const override { return caption; }
  plat::DuRect Size() const override { return {0, 0, 235, 220}; }
  void Frame(plat::IDialogControls& ui) override;
  void OnEscape(plat::IDialogControls& ui) override;

  // OK and Apply: every page that was shown keeps its changes; Cancel undoes the live ones.
  void OnOK();
  void OnCancel();

  std::string caption = "Properties";
  int activePage = 0;
  CSystemSetupPage systemPage;
  std::vector<std::unique_ptr<CMyPropertyPage4>> scriptPages;

 private:
  std::vector<bool> shown_;  // per page (system page first): shown at least once
};
