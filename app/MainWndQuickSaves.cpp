// The quick saves over the main window.
#include "app/MainWndQuickSaves.h"

#include "app/MainWnd.h"
#include "scenario/ScenarioEngine.h"

// Forwards saving and loading straight to the window, while resuming the click wait goes to its
// engine and does nothing without one.
void CMainWndQuickSaves::QuickSave() { wnd_.QuickSave(); }
void CMainWndQuickSaves::QuickLoad() { wnd_.QuickLoad(); }

void CMainWndQuickSaves::ResumeClickWait() {
  if (wnd_.engine) wnd_.engine->SetClickWaitActive(1);
}

IQuickSaves* CMainWnd::QuickSaves() { return quickSaves_.get(); }
