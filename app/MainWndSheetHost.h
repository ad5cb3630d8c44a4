// The main window as the property sheets' host: each answer reads the window's member when it
// is asked.
#pragma once
#include "save/SheetHost.h"

class CMainWnd;

class CMainWndSheetHost final : public ISheetHost {
 public:
  explicit CMainWndSheetHost(CMainWnd& wnd) : wnd_(wnd) {}

  CSoundSystem* Sound() override;
  CMixerControl* Mixer() override;
  CCdAudio* CdPlayer() override;
  CStage* Stage() override;
  CSystemSaveFile* SaveFile() override;
  CArchiveSet* EffectArchive() override;
  CArchiveSet* VoiceArchive() override;
  CArchiveFile* OpenSoundEffectEntry(const std::string& name, bool silent) override;
  CArchiveFile* OpenVoiceEntry(const std::string& name, bool silent) override;
  int ShowMessageBox(const std::string& text, unsigned flags) override;
  bool LoadSlotThumbnail(int32_t slot) override;

 private:
  CMainWnd& wnd_;
};
