// The main window as the host of the sound, CD and movie players.
#pragma once
#include "audio/AudioHost.h"

class CMainWnd;

class CMainWndAudioHost final : public IAudioHost {
 public:
  explicit CMainWndAudioHost(CMainWnd& wnd) : wnd_(wnd) {}

  CMixerControl* Mixer() override;
  void InvalidateAndUpdate(const plat::Rect& rect) override;
  bool ResumeDelayPending(bool onlyWithoutSheet) override;
  void ClearResumeDelay() override;
  CArchiveSet* MusicArchive() override;
  std::unique_ptr<CArchiveFile> FindMusicEntry(const std::string& name) override;

 private:
  CMainWnd& wnd_;
};
