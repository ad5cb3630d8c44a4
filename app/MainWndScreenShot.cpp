// The main window's side of screenshots: the screenshot command's request goes to the
// screenshot dialog over the page it names.
#include <algorithm>

#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "save/ScreenShotDialog.h"
#include "save/ScreenShotRequest.h"
#include "scenario/ScenarioEngine.h"
#include "stage/Stage.h"

namespace {
constexpr int kPageCount = 128;
}  // namespace

void CMainWnd::OnScreenShotRequest(intptr_t request, intptr_t page) {
  CGameApp* app = App();
  if (quitting || !app || app->ProgramEnded() || request == 0 || !engine) return;
  const int index = static_cast<int>(((page % kPageCount) + kPageCount) % kPageCount);
  CSurface* surface = stage ? stage->GetPage(index) : nullptr;
  // The game's picture folder: the scenario folder's "BMP" subfolder, as a path of this system.
  std::string folder = app->scenarioFolder;
  std::replace(folder.begin(), folder.end(), '\\', '/');
  if (folder.empty()) folder = "./";
  if (folder.back() != '/') folder += '/';
  folder += "BMP/";
  RunScreenShotDialog(folder, surface, engine->screenshotRequest);
}

void CMainWnd::RunScreenShotDialog(const std::string& folder, CSurface* page, const ScreenShotRequest& request) {
  CScreenShotDialog dialog(folder, page, request, pictureArchive.get());
  dialog.OnInitDialog();
  // Modal, with the game's input suspended until it closes.
  RunDialog(dialog);
}
