// The main window's input state as the scenario engine reads and sets it.
#include "app/MainWndScenarioInput.h"

#include "app/MainWnd.h"

// Gives the engine direct access to the window's click, key and permission fields, with nothing
// buffered in between. Reading a press does not consume it, so the caller has to reset it with one
// of the Clear methods before it can recognise a new one.
IScenarioInput* CMainWnd::ScenarioInput() { return scenarioInput_.get(); }

bool CMainWndScenarioInput::LeftLatch() { return wnd_.leftLatch != 0; }
bool CMainWndScenarioInput::ReturnHeld() { return wnd_.returnHeld != 0; }
bool CMainWndScenarioInput::LeftPressed() { return wnd_.leftPressed != 0; }
bool CMainWndScenarioInput::ReturnPressed() { return wnd_.returnPressed != 0; }
void CMainWndScenarioInput::ClearLeftPressed() { wnd_.leftPressed = 0; }
void CMainWndScenarioInput::ClearReturnPressed() { wnd_.returnPressed = 0; }
void CMainWndScenarioInput::ClearClickLatches() {
  // Also drops the latch and the held state, which ClearLeftPressed and ClearReturnPressed leave
  // standing.
  wnd_.leftLatch = wnd_.leftPressed = 0;
  wnd_.returnHeld = wnd_.returnPressed = 0;
}
uint32_t CMainWndScenarioInput::ReadJoystick() { return wnd_.ReadJoystick(); }
void CMainWndScenarioInput::SetInputEnabled(uint8_t enabled) { wnd_.inputEnabled = enabled; }
void CMainWndScenarioInput::SaveAndBlockInput() {
  // The save must come first, or it would store the 0. A second call while input is blocked saves
  // 0 over the earlier value.
  wnd_.savedInputEnabled = wnd_.inputEnabled;
  wnd_.inputEnabled = 0;
}
void CMainWndScenarioInput::SetQuickSaveAllowed(uint8_t allowed) { wnd_.quickSaveAllowed = allowed; }
void CMainWndScenarioInput::SetQuickLoadAllowed(uint8_t allowed) { wnd_.quickLoadAllowed = allowed; }
