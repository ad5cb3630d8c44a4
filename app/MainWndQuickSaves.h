// The main window as what the quick save's and quick load's confirmation answers act on.
#pragma once
#include "save/QuickSaveHost.h"

class CMainWnd;

class CMainWndQuickSaves final : public IQuickSaves {
 public:
  explicit CMainWndQuickSaves(CMainWnd& wnd) : wnd_(wnd) {}

  void QuickSave() override;
  void QuickLoad() override;
  void ResumeClickWait() override;

 private:
  CMainWnd& wnd_;
};
