// The main window's answers to the system screens, and the work they post to it.
#include "app/MainWndSystemScreenHost.h"

#include "app/MainWnd.h"
#include "app/MainWndPost.h"
#include "platform/Platform.h"

// Answers the system screens from the window and carries their requests back to it. Queries and
// direct actions call the window at once; joystick keys, commands and closing are posted as small
// functions that receive the window when they run. The quick-save and quick-load permissions are
// the window's own bytes, shared with the scenario input adapter.
CScenarioEngine* CMainWndSystemScreenHost::Engine() { return wnd_.engine.get(); }
CStage* CMainWndSystemScreenHost::Stage() { return wnd_.stage.get(); }
CSoundSystem* CMainWndSystemScreenHost::Sound() { return wnd_.soundSystem.get(); }
CMixerControl* CMainWndSystemScreenHost::Mixer() { return wnd_.mixer.get(); }
CSystemSaveFile* CMainWndSystemScreenHost::SaveFile() { return wnd_.saveFile.get(); }
CScreenManager* CMainWndSystemScreenHost::Screens() { return wnd_.screenManager.get(); }
// Hands out the window's other adapter, the one that serves drawing and input state to the
// screens.
IScreenHost* CMainWndSystemScreenHost::ScreenHost() { return wnd_.ScreenHost(); }
CArchiveSet* CMainWndSystemScreenHost::EffectArchive() { return wnd_.effectArchive.get(); }
CArchiveSet* CMainWndSystemScreenHost::VoiceArchive() { return wnd_.voiceArchive.get(); }

CArchiveFile* CMainWndSystemScreenHost::OpenSoundEffectEntry(const std::string& name, bool silent) {
  return wnd_.OpenSoundEffectEntry(name, silent);
}

CArchiveFile* CMainWndSystemScreenHost::OpenVoiceEntry(const std::string& name, bool silent) {
  return wnd_.OpenVoiceEntry(name, silent);
}

void CMainWndSystemScreenHost::InvalidateAndUpdate(const plat::Rect& rect) { wnd_.InvalidateAndUpdate(rect); }

int CMainWndSystemScreenHost::ShowMessageBox(const std::string& text, unsigned flags) {
  return wnd_.ShowMessageBox(text, flags);
}

void CMainWndSystemScreenHost::InterruptOnClick() { wnd_.InterruptOnClick(); }

void CMainWndSystemScreenHost::ResetMessageWindowButtons(const plat::Point* point) {
  wnd_.ResetMessageWindowButtons(point);
}

void CMainWndSystemScreenHost::SetFullScreen(bool on, bool force) { wnd_.SetFullScreen(on, force); }
void CMainWndSystemScreenHost::ReturnToTitle() { wnd_.ReturnToTitle(); }
bool CMainWndSystemScreenHost::LeftLatch() { return wnd_.leftLatch != 0; }
// Comes back round to the screens: the window applies the engine's option values and then calls
// the screen manager.
bool CMainWndSystemScreenHost::ApplyScreenSettings() { return wnd_.ApplyScreenSettings(); }

void CMainWndSystemScreenHost::PostJoystickKey(int vk, bool down) {
  // Both values are captured by copy, because the function may run after this call has returned,
  // and it uses the window passed in as w, not wnd_. With vk 13, a press becomes OnKeyDown(13, 1,
  // kJoystickKey) and the release OnKeyUp with the same arguments.
  PostToMainWindow([vk, down](CMainWnd& w) {
    if (down) w.OnKeyDown(vk, 1, CMainWnd::kJoystickKey);
    else w.OnKeyUp(vk, 1, CMainWnd::kJoystickKey);
  });
}

void CMainWndSystemScreenHost::PostCommand(int id) {
  PostToMainWindow([id](CMainWnd& w) { w.OnCommand(id); });
}

void CMainWndSystemScreenHost::PostClose() {
  // Captures nothing, so it does not rely on the screen that asked for the close still existing.
  PostToMainWindow([](CMainWnd& w) { w.OnClose(); });
}

uint8_t CMainWndSystemScreenHost::QuickSaveAllowed() { return wnd_.quickSaveAllowed; }
uint8_t CMainWndSystemScreenHost::QuickLoadAllowed() { return wnd_.quickLoadAllowed; }
// Writes the same byte as CMainWndScenarioInput::SetQuickSaveAllowed, so the last writer wins.
void CMainWndSystemScreenHost::SetQuickSaveAllowed(uint8_t allowed) { wnd_.quickSaveAllowed = allowed; }
void CMainWndSystemScreenHost::SetQuickLoadAllowed(uint8_t allowed) { wnd_.quickLoadAllowed = allowed; }
bool CMainWndSystemScreenHost::HasQuickSave() { return wnd_.HasQuickSave(); }
void CMainWndSystemScreenHost::QuickLoad() { wnd_.QuickLoad(); }
// The quick-save confirm callbacks take the window itself.
IQuickSaves* CMainWndSystemScreenHost::QuickSaves() { return wnd_.QuickSaves(); }
bool CMainWndSystemScreenHost::LoadSlotThumbnail(int32_t slot) { return wnd_.LoadSlotThumbnail(slot); }
bool CMainWndSystemScreenHost::LoadAllSlotThumbnails() { return wnd_.LoadAllSlotThumbnails(); }
