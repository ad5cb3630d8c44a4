// The main window's input state as the scenario engine reads and sets it.
#pragma once
#include "scenario/ScenarioInput.h"

// Declares the adapter through which the engine polls and changes the window's input fields
// without depending on the window's header.
class CMainWnd;

class CMainWndScenarioInput final : public IScenarioInput {
 public:
  explicit CMainWndScenarioInput(CMainWnd& wnd) : wnd_(wnd) {}

  bool LeftLatch() override;
  bool ReturnHeld() override;
  bool LeftPressed() override;
  bool ReturnPressed() override;
  void ClearLeftPressed() override;
  void ClearReturnPressed() override;
  void ClearClickLatches() override;
  uint32_t ReadJoystick() override;
  void SetInputEnabled(uint8_t enabled) override;
  // Copies the current switch before blocking, so the value from before the call is kept in the
  // window.
  void SaveAndBlockInput() override;
  void SetQuickSaveAllowed(uint8_t allowed) override;
  void SetQuickLoadAllowed(uint8_t allowed) override;

 private:
  // Borrowed, so the window must outlive this object.
  CMainWnd& wnd_;
};
