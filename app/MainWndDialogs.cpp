// The main window's dialogs: the screenshot dialog, the settings and the save/load sheets, run modally over the displayed picture.
#include <memory>

#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "audio/SoundManager.h"
#include "audio/SoundSystem.h"
#include "platform/Dialog.h"
#include "platform/Files.h"
#include "platform/GameFiles.h"
#include "platform/Keys.h"
#include "platform/Platform.h"
#include "resource/CursorManager.h"
#include "resource/PictureArchive.h"
#include "resource/Surface.h"
#include "save/QDTPSData.h"
#include "save/QDTPropertySheetSystem.h"
#include "save/ScreenShotDialog.h"
#include "savefile/SystemSaveFile.h"
#include "scenario/ScenarioEngine.h"
#include "stage/Stage.h"

namespace {

constexpr int kCmdLoad = 32773;
constexpr int kCmdSave = 32774;
constexpr int kCmdSettings = 32775;

}  // namespace

int CMainWnd::RunDialog(plat::IDialog& dialog) {
  plat::IDialogHost* host = plat::Sys().dialogs;
  if (!host) return plat::IdCancel;
  // The displayed picture stays behind the dialog.
  CSurface backdrop;
  const uint8_t* pixels = nullptr;
  if (stage && backdrop.Create32(plat::kScreenWidth, plat::kScreenHeight, 0)) {
    stage->PaintRect(plat::Rect{0, 0, plat::kScreenWidth, plat::kScreenHeight}, &backdrop, 0, 0);
    pixels = backdrop.ColourBits();
  }
  const uint8_t savedInput = inputEnabled;
  modalActive = 1;
  inputEnabled = 0;
  ModalStateHook(0);
  const int result = host->RunModal(dialog, pixels, plat::kScreenWidth * 4);
  ModalStateHook(1);
  inputEnabled = savedInput;
  modalActive = 0;
  if (engine) {
    plat::IEvents* events = plat::Sys().events;
    if (events && !events->IsPhysicallyDown(plat::vk::Control)) engine->SetCtrlSkip(0);
    if (events && !events->IsPhysicallyDown(plat::vk::Shift)) engine->SetShiftSkip(0);
  }
  InvalidateAndUpdate(plat::Rect{0, 0, plat::kScreenWidth, plat::kScreenHeight});
  return result;
}

void CMainWnd::OpenSaveLoadSheet(uint8_t flags, uint8_t mode, int32_t startPage) {
  if (!engine) return;
  const std::string saveFilePath = GetSaveFilePath();
  const bool load = (flags & 1) && !saveFilePath.empty() && plat::IsFile(saveFilePath);
  const bool save = (flags & 2) && quickSaveAllowed;
  CQDTPSData sheet(SheetHost(), *engine, GetThumbnailStrip());
  sheet.caption = "Data";
  for (int i = 0; i < CQDTPSData::kPages; ++i) {
    if (!load) sheet.RemovePage(CPPSaveLoadImg::kLoad, i);
    if (!save) sheet.RemovePage(CPPSaveLoadImg::kSave, i);
  }
  sheet.activePage = startPage + (load && save && mode == 2 ? CQDTPSData::kPages : 0);
  sheet.OnInitDialog();
  if (RunDialog(sheet) != CQDTPSData::kLoaded) return;
  // A slot was loaded and the story restarts from it: nothing of the old scene may go on.
  if (stage) stage->StopEffects(255);
  if (soundSystem && soundSystem->manager) {
    for (int ch = 0; ch <= SoundChannel::kVoice; ++ch) soundSystem->manager->StopChannel(ch, false);
    if (cursorManager) cursorManager->EndOverride();
  }
  if (IsMoviePlaying()) EndMovie(false);
  displaySwitchArmed = 0;
  engine->ResetStacks();
  // Without the scenario that takes a loaded game up there is no story to go on with.
  if (!engine->LoadScenario("LOAD")) {
    DestroyWindow();
    return;
  }
  engine->EndCommand();
}

void CMainWnd::OpenSettingsSheet() {
  if (!App()) return;
  CSoundManager* sound = soundSystem ? soundSystem->manager.get() : nullptr;
  CQDTPropertySheetSystem sheet(SheetHost(), *App(), sound, engine.get());
  sheet.caption = "Properties";
  RunDialog(sheet);
}

// Message 0x592 from the screenshot command: the dialog over the page of the engine's request,
// unless the program is ending or the story has ended.
void CMainWnd::OnScreenShotRequest(intptr_t request) {
  CGameApp* app = App();
  if (quitting || !app || app->ProgramEnded() || request == 0 || !engine) return;
  OpenScreenShotDialog(engine->screenshotRequest);
}

void CMainWnd::OpenScreenShotDialog(const ScreenShotRequest& request) {
  if (!App()) return;
  const std::string& game = App()->programFolder;
  const auto scenario = plat::ResolveExisting(game, App()->scenarioFolder);
  std::string folder = scenario ? *scenario : game;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  folder += "BMP/";
  const CSurface* page = stage ? stage->GetPage(((request.page % 128) + 128) % 128) : nullptr;
  CScreenShotDialog dialog(folder, page, request, pictureArchive.get());
  RunDialog(dialog);
}

bool CMainWnd::OnDialogCommand(int id) {
  switch (id) {
    case kCmdLoad: OpenSaveLoadSheet(1, 1, 0); return true;
    case kCmdSave: OpenSaveLoadSheet(2, 2, 0); return true;
    case kCmdSettings: OpenSettingsSheet(); return true;
    default: return false;
  }
}
