// The stage host's answers, read from the window when asked.
#include "app/MainWndStageHost.h"

#include "app/MainWnd.h"
#include "app/MainWndPost.h"
#include "platform/Events.h"
#include "platform/Platform.h"
#include "resource/ArchiveSet.h"
#include "resource/PictureArchive.h"
#include "savefile/SystemSaveFile.h"
#include "scenario/ScenarioEngine.h"
#include "stage/MessageWindowLayer.h"

// Connects the stage to the main window and, through it, to the scenario engine. Drawing and
// message boxes go to the window, while variables and the skip state go to the engine and fall
// back to 0 or false without one.
bool CMainWndStageHost::IsQuitting() { return wnd_.quitting != 0; }

void CMainWndStageHost::InvalidateAndUpdate(const plat::Rect& rect) { wnd_.InvalidateAndUpdate(rect); }

// The :: selects the free function; unqualified, the call would resolve to this member and
// recurse.
void CMainWndStageHost::PostRepaint(const plat::Rect& rect) { ::PostRepaint(rect); }

int CMainWndStageHost::ShowMessageBox(const std::string& text, unsigned flags) {
  return wnd_.ShowMessageBox(text, flags);
}

void CMainWndStageHost::ContinueScenario() { wnd_.ContinueScenario(); }

bool CMainWndStageHost::IsMessageSkip() { return wnd_.engine && wnd_.engine->IsMessageSkip(1); }

int32_t CMainWndStageHost::GetVariable(int32_t variable) {
  // The 0 given without an engine cannot be told from a variable that holds 0.
  return wnd_.engine ? wnd_.engine->Variables().GetAt(variable) : 0;
}

void CMainWndStageHost::SetVariable(int32_t variable, int32_t value) {
  // Goes through the engine's own SetVariable, while CMainWndTextHost writes to the variable table
  // directly.
  if (wnd_.engine) wnd_.engine->SetVariable(variable, value);
}

CPictureArchive* CMainWndStageHost::Pictures() { return wnd_.pictureArchive.get(); }

CArchiveSet* CMainWndStageHost::DataArchive() { return wnd_.dataArchive.get(); }

const CSystemSaveFile* CMainWndStageHost::SaveFile() { return wnd_.saveFile.get(); }

CSurface* CMainWndStageHost::ScreenBackdrop() { return wnd_.GetScreenBackBuffer(); }

// The caller becomes the owner of the layer.
std::unique_ptr<IMessageWindowLayer> CMainWndStageHost::MakeMessageWindows() { return wnd_.MakeMessageWindows(); }
