// The main window as the host of the stage.
#pragma once
#include "stage/StageHost.h"

// Declares the stage's view of the main window, an IStageHost that forwards to the window
// reference it was built with and has no state of its own.
class CMainWnd;

class CMainWndStageHost final : public IStageHost {
 public:
  explicit CMainWndStageHost(CMainWnd& wnd) : wnd_(wnd) {}

  bool IsQuitting() override;
  void InvalidateAndUpdate(const plat::Rect& rect) override;
  void PostRepaint(const plat::Rect& rect) override;
  int ShowMessageBox(const std::string& text, unsigned flags) override;
  void ContinueScenario() override;
  bool IsMessageSkip() override;
  int32_t GetVariable(int32_t variable) override;
  void SetVariable(int32_t variable, int32_t value) override;
  CPictureArchive* Pictures() override;
  CArchiveSet* DataArchive() override;
  const CSystemSaveFile* SaveFile() override;
  CSurface* ScreenBackdrop() override;
  // Ownership passes to the caller, unlike the borrowed pointers above.
  std::unique_ptr<IMessageWindowLayer> MakeMessageWindows() override;

 private:
  CMainWnd& wnd_;
};
