// The game window as the screens and message windows see it.
#pragma once
#include "screen/ScreenHost.h"

// Declares the adapter that presents the window to the screens and message windows as an
// IScreenHost, so they need not know CMainWnd itself. It stores only a reference and forwards the
// calls.
class CMainWnd;

class CMainWndScreenHost final : public IScreenHost {
 public:
  explicit CMainWndScreenHost(CMainWnd& wnd) : wnd_(wnd) {}

  bool HasWindow() const override;
  void InvalidateAndUpdate(const plat::Rect& rect) override;
  int ShowMessageBox(const std::string& text, unsigned flags) override;
  void OnCommand(int id) override;
  bool OpenSystemMenu() override;
  bool IsSystemScreenActive() const override;
  int GetMessageWindowState() const override;
  void InterruptOnClick() override;
  uint8_t InputEnabled() const override;
  void SetInputEnabled(uint8_t on) override;
  // A snapshot by value, to be fetched again for newer button states.
  ButtonLatches Latches() const override;
  bool KeyboardClick() const override;
  CStage* Stage() override;
  CPictureArchive* Pictures() override;
  CSoundSystem* Sound() override;
  CCursorManager* Cursors() override;
  CArchiveSet* EffectArchive() override;
  CArchiveSet* VoiceArchive() override;
  CArchiveFile* OpenSoundEffectEntry(const std::string& name, bool silent) override;
  CArchiveFile* OpenVoiceEntry(const std::string& name, bool silent) override;
  CSurface* ScreenBackdrop() override;
  CSurface* ThumbnailStrip() override;
  // Const, so the save file can be read but not changed through this pointer.
  const CSystemSaveFile* SaveFile() const override;
  int EffectSpeed() const override;
  bool ReadSlotTime(int32_t slot, plat::SystemTime* out) const override;
  // False means *out was not written.
  bool ReadSlotComment(int32_t slot, std::string* out) const override;

 private:
  // Borrowed; the window must live longer than this host.
  CMainWnd& wnd_;
};
