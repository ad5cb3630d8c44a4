// The settings sheet's tabs and buttons.
#include "save/QDTPropertySheetSystem.h"

#include "platform/MessageBox.h"
#include "scenario/OptionPageDef.h"
#include "scenario/ScenarioEngine.h"

namespace {

// Shows the system page and the script pages under tabs, and passes OK, Apply and Cancel on to
// them. Tab 0 is the system page and tab i + 1 is scriptPages[i]; shown_ uses the same numbering,
// and its flags decide which pages OnOK and OnCancel reach.
constexpr int kPageTop = 16;  // below the tabs

}  // namespace

CQDTPropertySheetSystem::CQDTPropertySheetSystem(ISheetHost* host, GameSettings& app, CSoundManager* sound,
                                                 CScenarioEngine* engine)
    : systemPage(host, app, sound, engine) {
  if (engine) {
    auto& pages = engine->GetOptionPages();
    for (int k = 0; k < static_cast<int>(pages.size()); ++k)
      if (pages[k]) scriptPages.push_back(std::make_unique<CMyPropertyPage4>(*engine, k));
  }
  shown_.assign(scriptPages.size() + 1, false);
}

void CQDTPropertySheetSystem::Frame(plat::IDialogControls& ui) {
  std::vector<std::string> captions{systemPage.Caption()};
  for (const auto& p : scriptPages) captions.push_back(p->Caption());
  if (activePage < 0 || activePage >= static_cast<int>(captions.size())) activePage = 0;
  ui.Tabs("pages", captions, activePage);
  shown_[activePage] = true;
  if (activePage == 0) systemPage.Frame(ui, kPageTop);
  else scriptPages[activePage - 1]->Frame(ui, kPageTop);

  // Gathered after the page has run, so a change made in this frame enables Apply at once.
  bool modified = systemPage.modified;
  for (const auto& p : scriptPages) modified = modified || p->modified;
  if (ui.Button("OK", {70, 202, 50, 14}, true, true)) {
    OnOK();
    ui.Close(plat::IdOk);
  }
  if (ui.Button("Cancel", {125, 202, 50, 14}, true, false)) {
    OnCancel();
    ui.Close(plat::IdCancel);
  }
  if (ui.Button("Apply", {180, 202, 50, 14}, modified, false)) OnOK();
}

void CQDTPropertySheetSystem::OnEscape(plat::IDialogControls& ui) {
  OnCancel();
  ui.Close(plat::IdCancel);
}

void CQDTPropertySheetSystem::OnOK() {
  if (shown_[0]) systemPage.OnOK();
  for (size_t i = 0; i < scriptPages.size(); ++i)
    if (shown_[i + 1]) scriptPages[i]->OnOK();
}

void CQDTPropertySheetSystem::OnCancel() {
  // Script pages are not told of a cancel; theirs are simply not passed to OnOK.
  if (shown_[0]) systemPage.OnCancel();
}
