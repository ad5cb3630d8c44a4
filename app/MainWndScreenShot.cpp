// The main window's side of screenshots: the screenshot command's request goes to the
// screenshot dialog over the page it names.
#include "app/GameApp.h"
#include "app/MainWnd.h"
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
  std::string folder = app->scenarioFolder;
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  folder += "BMP\\";
  // The dialog is modal: the game takes no input until it closes.
  const uint8_t wasModal = modalActive, hadInput = inputEnabled;
  modalActive = 1;
  inputEnabled = 0;
  RunScreenShotDialog(folder, surface, engine->screenshotRequest);
  modalActive = wasModal;
  inputEnabled = hadInput;
}

// STAND-IN: the screenshot dialog joins here; until then nothing is saved.
void CMainWnd::RunScreenShotDialog(const std::string& folder, CSurface* page, const ScreenShotRequest& request) {
  lastScreenShot.folder = folder;
  lastScreenShot.page = page;
  lastScreenShot.requestPage = request.page;
  ++lastScreenShot.calls;
}
