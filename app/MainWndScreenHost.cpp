// The screens' host: every answer read from the window when asked, since the window replaces
// its archives and sound system while the game runs.
#include "app/MainWndScreenHost.h"

#include <cstring>

#include "app/MainWnd.h"
#include "resource/ArchiveSet.h"
#include "resource/CursorManager.h"
#include "resource/PictureArchive.h"
#include "savefile/OptionBytes.h"
#include "savefile/SaveInfoBlock.h"
#include "savefile/SystemSaveFile.h"
#include "scenario/ScenarioEngine.h"
#include "stage/Stage.h"

// Serves the screens and message windows from the main window: drawing, commands, input state,
// archives and save slots. Members are looked up per call, so a screen should ask again rather
// than keep a pointer. Slot queries go on to the scenario engine and fail while the window has
// none.
bool CMainWndScreenHost::HasWindow() const { return wnd_.HasWindow(); }
void CMainWndScreenHost::InvalidateAndUpdate(const plat::Rect& rect) { wnd_.InvalidateAndUpdate(rect); }
int CMainWndScreenHost::ShowMessageBox(const std::string& text, unsigned flags) {
  return wnd_.ShowMessageBox(text, flags);
}
void CMainWndScreenHost::OnCommand(int id) { wnd_.OnCommand(id); }
bool CMainWndScreenHost::OpenSystemMenu() { return wnd_.OpenSystemMenu(); }
bool CMainWndScreenHost::IsSystemScreenActive() const { return wnd_.IsSystemScreenActive(); }
int CMainWndScreenHost::GetMessageWindowState() const { return wnd_.GetMessageWindowState(); }
void CMainWndScreenHost::InterruptOnClick() { wnd_.InterruptOnClick(); }
uint8_t CMainWndScreenHost::InputEnabled() const { return wnd_.inputEnabled; }
// Writes the same byte that CMainWndScenarioInput sets and blocks, so the screens and the scenario
// share one input switch.
void CMainWndScreenHost::SetInputEnabled(uint8_t on) { wnd_.inputEnabled = on; }
ButtonLatches CMainWndScreenHost::Latches() const {
  // Filled by position, so left, right, middle must match the order of the fields in
  // ButtonLatches.
  return ButtonLatches{wnd_.leftLatch, wnd_.rightLatch, wnd_.middleLatch};
}
bool CMainWndScreenHost::KeyboardClick() const { return wnd_.keyboardClick != 0; }

CStage* CMainWndScreenHost::Stage() { return wnd_.stage.get(); }
CPictureArchive* CMainWndScreenHost::Pictures() { return wnd_.pictureArchive.get(); }
CSoundSystem* CMainWndScreenHost::Sound() { return wnd_.soundSystem.get(); }
CCursorManager* CMainWndScreenHost::Cursors() { return wnd_.cursorManager.get(); }
CArchiveSet* CMainWndScreenHost::EffectArchive() { return wnd_.effectArchive.get(); }
CArchiveSet* CMainWndScreenHost::VoiceArchive() { return wnd_.voiceArchive.get(); }
CArchiveFile* CMainWndScreenHost::OpenSoundEffectEntry(const std::string& name, bool silent) {
  return wnd_.OpenSoundEffectEntry(name, silent);
}
CArchiveFile* CMainWndScreenHost::OpenVoiceEntry(const std::string& name, bool silent) {
  return wnd_.OpenVoiceEntry(name, silent);
}
CSurface* CMainWndScreenHost::ScreenBackdrop() { return wnd_.GetScreenBackBuffer(); }
CSurface* CMainWndScreenHost::ThumbnailStrip() { return wnd_.GetThumbnailStrip(); }
const CSystemSaveFile* CMainWndScreenHost::SaveFile() const { return wnd_.saveFile.get(); }
// The pointer goes on unchecked, so a missing save file is for EffectSpeedOption to deal with.
int CMainWndScreenHost::EffectSpeed() const { return EffectSpeedOption(wnd_.saveFile.get()); }

bool CMainWndScreenHost::ReadSlotTime(int32_t slot, plat::SystemTime* out) const {
  return wnd_.engine && wnd_.engine->ReadSlotTime(slot, out);
}

bool CMainWndScreenHost::ReadSlotComment(int32_t slot, std::string* out) const {
  SaveInfoBlock info;
  // The tests run left to right, so no slot is read without a target or an engine, and on failure
  // *out keeps its old text.
  if (!out || !wnd_.engine || !wnd_.engine->ReadSlotInfo(slot, &info)) return false;
  // The length is bounded by the array, so a comment that fills it with no terminating zero is
  // still read within bounds; "ab" followed by a zero gives 2 characters.
  out->assign(info.comment, strnlen(info.comment, sizeof info.comment));
  return true;
}
