// The main window as the scenario engine's host: its objects, the window and the system
// screens, each read from the window at the moment of the call.
#pragma once
#include "scenario/ScenarioHost.h"

// Declares the adapter through which the engine reaches the main window by way of IScenarioHost
// alone. Requests arrive as virtual calls and are passed on to the window the object was built
// with, and no copy of the window's state is kept. A forward declaration is enough because the
// header uses the window only by reference.
class CMainWnd;

class CMainWndScenarioHost final : public IScenarioHost {
 public:
  explicit CMainWndScenarioHost(CMainWnd& wnd) : wnd_(wnd) {}

  CStage* Stage() override;
  CSoundSystem* Sound() override;
  CMixerControl* Mixer() override;
  CCdAudio* CdPlayer() override;
  CMoviePlayer* Movies() override;
  CCursorManager* Cursors() override;
  CSystemSaveFile* SaveFile() override;
  CPictureArchive* Pictures() override;
  // The pointer is borrowed from the window and ends with the next ReplaceArchive for the same
  // kind.
  CArchiveSet* Archive(SoundArchive which) override;
  void ReplacePictures(std::unique_ptr<CPictureArchive> pictures) override;
  void ReplaceArchive(SoundArchive which, std::unique_ptr<CArchiveSet> set) override;
  CArchiveFile* OpenSoundEntry(SoundArchive which, const std::string& name, bool silent) override;
  CPopupSelectWnd* PopupChoice() override;
  CPopupMessageWnd* PopupText(int window) override;
  bool PlayMovie() override;

  bool HasWindow() override;
  bool IsQuitting() override;
  void InvalidateAndUpdate(const plat::Rect& rect) override;
  int ShowMessageBox(const std::string& text, unsigned flags) override;
  void SetFullScreen(bool on, bool force) override;
  void SetModalActive(uint8_t active) override;
  // Returns whether the window still has an engine after the frame, not whether anything was
  // drawn.
  bool UpdateFrame(uint32_t now) override;
  int GetMessageWindowState() override;
  void ShowMessageWindowsAndActivate(int mode) override;
  bool StartColourFade(std::function<void()> work) override;
  void EndColourFade() override;
  void RequestMusicStopWait() override;
  bool IsMessageSkip() override;
  uint8_t BacklogAllowed() override;
  void SetBacklogAllowed(uint8_t allowed) override;

  bool IsSystemScreenActive() override;
  bool OpenOptionScreen() override;
  bool OpenSaveScreen() override;
  bool OpenLoadScreen() override;
  bool OpenTitleScreen(int32_t variable) override;
  bool OpenConfirmScreen(const char* text, ConfirmCallback callback, uintptr_t value) override;
  void SetScreenMode(int id, int32_t value) override;
  void SetScreenPictureName(int id, int index, const char* name) override;
  bool ApplyScreenSettings() override;

 private:
  // The window must outlive this object; as a reference it cannot be pointed at another window
  // later.
  CMainWnd& wnd_;
};
