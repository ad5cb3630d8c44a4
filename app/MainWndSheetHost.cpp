// The property sheets' host over the main window.
#include "app/MainWndSheetHost.h"

#include "app/MainWnd.h"
#include "audio/CdAudio.h"
#include "audio/MixerControl.h"
#include "audio/SoundSystem.h"
#include "resource/ArchiveSet.h"
#include "savefile/SystemSaveFile.h"
#include "stage/Stage.h"

// Lets the property sheets work on the live window: sound objects, stage, save file and archives
// are fetched at the time of the call and lent as raw pointers. Opening sound entries, showing
// message boxes and loading slot thumbnails are left to the window's own methods.
CSoundSystem* CMainWndSheetHost::Sound() { return wnd_.soundSystem.get(); }
CMixerControl* CMainWndSheetHost::Mixer() { return wnd_.mixer.get(); }
CCdAudio* CMainWndSheetHost::CdPlayer() { return wnd_.GetCdPlayer(); }
CStage* CMainWndSheetHost::Stage() { return wnd_.stage.get(); }
CSystemSaveFile* CMainWndSheetHost::SaveFile() { return wnd_.saveFile.get(); }
CArchiveSet* CMainWndSheetHost::EffectArchive() { return wnd_.effectArchive.get(); }
CArchiveSet* CMainWndSheetHost::VoiceArchive() { return wnd_.voiceArchive.get(); }

CArchiveFile* CMainWndSheetHost::OpenSoundEffectEntry(const std::string& name, bool silent) {
  return wnd_.OpenSoundEffectEntry(name, silent);
}

CArchiveFile* CMainWndSheetHost::OpenVoiceEntry(const std::string& name, bool silent) {
  return wnd_.OpenVoiceEntry(name, silent);
}

int CMainWndSheetHost::ShowMessageBox(const std::string& text, unsigned flags) {
  return wnd_.ShowMessageBox(text, flags);
}

bool CMainWndSheetHost::LoadSlotThumbnail(int32_t slot) { return wnd_.LoadSlotThumbnail(slot); }

// The window keeps ownership; callers must neither delete the host nor use it after the window is
// gone.
ISheetHost* CMainWnd::SheetHost() { return sheetHost_.get(); }
