// The audio host's answers, read from the window when asked.
#include "app/MainWndAudioHost.h"

#include "app/MainWnd.h"
#include "audio/MixerControl.h"
#include "resource/ArchiveFile.h"
#include "resource/ArchiveSet.h"

// Forwards every call to the window behind wnd_ and keeps no state itself; the mixer and archive
// pointers stay owned by the window.
CMixerControl* CMainWndAudioHost::Mixer() { return wnd_.mixer.get(); }

void CMainWndAudioHost::InvalidateAndUpdate(const plat::Rect& rect) { wnd_.InvalidateAndUpdate(rect); }

// An active sheet hides the pending delay only from callers passing true: with both fields at 1,
// true yields false and false yields true.
bool CMainWndAudioHost::ResumeDelayPending(bool onlyWithoutSheet) {
  return wnd_.resumeDelayPending == 1 && !(onlyWithoutSheet && wnd_.sheetActive != 0);
}

void CMainWndAudioHost::ClearResumeDelay() { wnd_.resumeDelayPending = 0; }

CArchiveSet* CMainWndAudioHost::MusicArchive() { return wnd_.oggMusicArchive.get(); }

std::unique_ptr<CArchiveFile> CMainWndAudioHost::FindMusicEntry(const std::string& name) {
  return wnd_.FindMusicEntry(name);
}
