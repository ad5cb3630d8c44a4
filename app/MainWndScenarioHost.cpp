// The main window as the scenario engine's host.
#include "app/MainWndScenarioHost.h"

#include "app/MainWnd.h"
#include "app/MainWndPost.h"
#include "audio/MoviePlayer.h"
#include "platform/Events.h"
#include "platform/Platform.h"
#include "popup/PopupMessageWnd.h"
#include "popup/PopupSelectWnd.h"
#include "resource/ArchiveSet.h"
#include "resource/PictureArchive.h"
#include "savefile/SystemSaveFile.h"
#include "scenario/ScenarioEngine.h"
#include "scenario/ScreenShotRequest.h"
#include "stage/Stage.h"

// Answers the scenario engine's requests by passing them to the main window, whose members are
// looked up on each call, so an object replaced a moment ago is already the one returned. Nothing
// is kept here but the window reference, and the getters lend raw pointers that are null while the
// member is empty. The Replace methods hand new archives to the window, and the colour fade pair
// brackets work on a worker with a busy flag. The assertion below stops the build if the request's
// message number and the window's drift apart.
static_assert(ScreenShotRequest::kMessage == CMainWnd::kScreenShotMessage);

namespace {
// The window's member holding an archive set.
std::unique_ptr<CArchiveSet>& ArchiveMember(CMainWnd& wnd, SoundArchive which) {
  // The result refers to the smart pointer itself, so Archive can read through it and
  // ReplaceArchive can assign through it, with one mapping for both. Since there is no default
  // label, compilers that warn about unhandled enumerators point here when a kind is added.
  switch (which) {
    case SoundArchive::Midi: return wnd.midiArchive;
    case SoundArchive::OggMusic: return wnd.oggMusicArchive;
    case SoundArchive::Effect: return wnd.effectArchive;
    case SoundArchive::Voice: return wnd.voiceArchive;
    case SoundArchive::Data: break;
  }
  // Data arrives here by its break, and so would a value outside the five listed.
  return wnd.dataArchive;
}
}  // namespace

IScenarioHost* CMainWnd::ScenarioHost() { return scenarioHost_.get(); }

CStage* CMainWndScenarioHost::Stage() { return wnd_.stage.get(); }
CSoundSystem* CMainWndScenarioHost::Sound() { return wnd_.soundSystem.get(); }
CMixerControl* CMainWndScenarioHost::Mixer() { return wnd_.mixer.get(); }
CCdAudio* CMainWndScenarioHost::CdPlayer() { return wnd_.GetCdPlayer(); }
CMoviePlayer* CMainWndScenarioHost::Movies() { return wnd_.moviePlayer.get(); }
CCursorManager* CMainWndScenarioHost::Cursors() { return wnd_.cursorManager.get(); }
CSystemSaveFile* CMainWndScenarioHost::SaveFile() { return wnd_.saveFile.get(); }
CPictureArchive* CMainWndScenarioHost::Pictures() { return wnd_.pictureArchive.get(); }
CArchiveSet* CMainWndScenarioHost::Archive(SoundArchive which) { return ArchiveMember(wnd_, which).get(); }

void CMainWndScenarioHost::ReplacePictures(std::unique_ptr<CPictureArchive> pictures) {
  // The move destroys the archive held until now, so a pointer obtained earlier from Pictures()
  // must not be used afterwards. Passing null leaves the window without a picture archive.
  wnd_.pictureArchive = std::move(pictures);
}
void CMainWndScenarioHost::ReplaceArchive(SoundArchive which, std::unique_ptr<CArchiveSet> set) {
  ArchiveMember(wnd_, which) = std::move(set);
}

CArchiveFile* CMainWndScenarioHost::OpenSoundEntry(SoundArchive which, const std::string& name, bool silent) {
  switch (which) {
    case SoundArchive::OggMusic: return wnd_.OpenMusicEntry(name, silent);
    case SoundArchive::Effect: return wnd_.OpenSoundEffectEntry(name, silent);
    case SoundArchive::Voice: return wnd_.OpenVoiceEntry(name, silent);
    // Midi and Data end here: only the three kinds above are opened by name, so Midi gives null
    // even when its archive set exists.
    default: return nullptr;
  }
}

CPopupSelectWnd* CMainWndScenarioHost::PopupChoice() { return wnd_.popupChoice.get(); }
CPopupMessageWnd* CMainWndScenarioHost::PopupText(int window) {
  // The range test comes before the cast because a negative number would turn into a huge index:
  // -1 gives null, 0 the first window, and kPopupTextWindows itself null again. A slot within
  // range may be empty, which is null too.
  return window >= 0 && window < CMainWnd::kPopupTextWindows ? wnd_.popupText[static_cast<size_t>(window)].get()
                                                             : nullptr;
}
bool CMainWndScenarioHost::PlayMovie() { return wnd_.moviePlayer && wnd_.moviePlayer->Play(wnd_.AudioHost()); }

bool CMainWndScenarioHost::HasWindow() { return wnd_.HasWindow(); }
bool CMainWndScenarioHost::IsQuitting() { return wnd_.quitting != 0; }
void CMainWndScenarioHost::InvalidateAndUpdate(const plat::Rect& rect) { wnd_.InvalidateAndUpdate(rect); }
int CMainWndScenarioHost::ShowMessageBox(const std::string& text, unsigned flags) {
  return wnd_.ShowMessageBox(text, flags);
}
void CMainWndScenarioHost::SetFullScreen(bool on, bool force) { wnd_.SetFullScreen(on, force); }
void CMainWndScenarioHost::SetModalActive(uint8_t active) { wnd_.modalActive = active; }
bool CMainWndScenarioHost::UpdateFrame(uint32_t now) {
  wnd_.UpdateFrame(now);
  // Read after the frame has run, so false reports an engine that is gone by now, and the caller
  // must not go on using it.
  return wnd_.engine != nullptr;
}
int CMainWndScenarioHost::GetMessageWindowState() { return wnd_.GetMessageWindowState(); }
void CMainWndScenarioHost::ShowMessageWindowsAndActivate(int mode) { wnd_.ShowMessageWindowsAndActivate(mode); }

bool CMainWndScenarioHost::StartColourFade(std::function<void()> work) {
  // Raised before the worker starts: if the work ended and EndColourFade ran first, a later store
  // of 1 would leave the window marked busy with no fade running.
  wnd_.colourFadeBusy = 1;
  return wnd_.colourFadeWorker.Start(std::move(work));
}

void CMainWndScenarioHost::EndColourFade() {
  // The repaint runs on the window's own thread and looks the window up when it runs.
  if (!wnd_.quitting) PostRepaint(ScreenRect);
  wnd_.colourFadeBusy = 0;
}

void CMainWndScenarioHost::RequestMusicStopWait() { wnd_.musicStopWait = 1; }
uint8_t CMainWndScenarioHost::BacklogAllowed() { return wnd_.backlogAllowed; }
void CMainWndScenarioHost::SetBacklogAllowed(uint8_t allowed) { wnd_.backlogAllowed = allowed; }
// The 1 is the argument that CMainWndTextHost calls ignoreCtrl. Without an engine the answer is
// false.
bool CMainWndScenarioHost::IsMessageSkip() { return wnd_.engine && wnd_.engine->IsMessageSkip(1); }

bool CMainWndScenarioHost::IsSystemScreenActive() { return wnd_.IsSystemScreenActive(); }
bool CMainWndScenarioHost::OpenOptionScreen() { return wnd_.OpenOptionScreen(); }
bool CMainWndScenarioHost::OpenSaveScreen() { return wnd_.OpenSaveScreen(); }
bool CMainWndScenarioHost::OpenLoadScreen() { return wnd_.OpenLoadScreen(); }
bool CMainWndScenarioHost::OpenTitleScreen(int32_t variable) { return wnd_.OpenTitleScreen(variable); }
bool CMainWndScenarioHost::OpenConfirmScreen(const char* text, ConfirmCallback callback, uintptr_t value) {
  return wnd_.OpenConfirmScreen(text, callback, value);
}
void CMainWndScenarioHost::SetScreenMode(int id, int32_t value) { wnd_.SetScreenMode(id, value); }
void CMainWndScenarioHost::SetScreenPictureName(int id, int index, const char* name) {
  wnd_.SetScreenPictureName(id, index, name);
}
bool CMainWndScenarioHost::ApplyScreenSettings() { return wnd_.ApplyScreenSettings(); }
