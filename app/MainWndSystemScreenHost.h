// The main window as the system screens' host: each answer reads the window's member at the
// moment of the call, since the window replaces some of its objects while it runs.
#pragma once
#include "sysscreen/SystemScreenHost.h"

// Declares the adapter from ISystemScreenHost to the main window. Calls either act on the window
// directly or, for the Post methods, hand it work to run, so a caller must not count on the effect
// of a Post call being there on return.
class CMainWnd;

class CMainWndSystemScreenHost final : public ISystemScreenHost {
 public:
  explicit CMainWndSystemScreenHost(CMainWnd& wnd) : wnd_(wnd) {}

  // Null while the window has no engine; ask again instead of keeping the pointer.
  CScenarioEngine* Engine() override;
  CStage* Stage() override;
  CSoundSystem* Sound() override;
  CMixerControl* Mixer() override;
  CSystemSaveFile* SaveFile() override;
  CScreenManager* Screens() override;
  IScreenHost* ScreenHost() override;
  CArchiveSet* EffectArchive() override;
  CArchiveSet* VoiceArchive() override;
  CArchiveFile* OpenSoundEffectEntry(const std::string& name, bool silent) override;
  CArchiveFile* OpenVoiceEntry(const std::string& name, bool silent) override;

  void InvalidateAndUpdate(const plat::Rect& rect) override;
  int ShowMessageBox(const std::string& text, unsigned flags) override;
  void InterruptOnClick() override;
  void ResetMessageWindowButtons(const plat::Point* point) override;
  void SetFullScreen(bool on, bool force) override;
  void ReturnToTitle() override;
  bool LeftLatch() override;
  bool ApplyScreenSettings() override;

  // A true down stands for a press and false for a release, so a caller has to send both to
  // complete a keystroke.
  void PostJoystickKey(int vk, bool down) override;
  void PostCommand(int id) override;
  void PostClose() override;

  uint8_t QuickSaveAllowed() override;
  uint8_t QuickLoadAllowed() override;
  void SetQuickSaveAllowed(uint8_t allowed) override;
  void SetQuickLoadAllowed(uint8_t allowed) override;
  bool HasQuickSave() override;
  void QuickLoad() override;
  IQuickSaves* QuickSaves() override;
  bool LoadSlotThumbnail(int32_t slot) override;
  bool LoadAllSlotThumbnails() override;

 private:
  // Borrowed; the window must outlive this host.
  CMainWnd& wnd_;
};
