// Start-up, setup file, frame loop and shut-down of the application object.
#include "app/GameApp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/MainWnd.h"
#include "app/ProgramIcon.h"
#include "audio/MidiPlayer.h"
#include "audio/MixerControl.h"
#include "core/KeyState.h"
#include "platform/Font.h"
#include "platform/GameFiles.h"
#include "platform/IconFile.h"
#include "platform/Keys.h"
#include "platform/Platform.h"
#include "platform/Profile.h"
#include "platform/Random.h"
#include "scenario/ScenarioEngine.h"

CMainWnd* g_mainWnd = nullptr;

namespace {
CGameApp* g_app = nullptr;

constexpr const char* kSetupFileName = "PELIDRAV.SUF";
constexpr const char* kStartUpSection = "StartUpInfo";
constexpr const char* kGameSection = "GameInfo";

struct FontSlotDefault {
  const char* face;
  uint32_t charSet;
};
// Slot 0 holds the Japanese face name as code page 932 bytes.
constexpr FontSlotDefault kFontSlotDefaults[4] = {
    {"\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e", 128},
    {"Times New Roman", 0},
    {"GulimChe", 129},
    {"MingLiU", 136},
};

// Reads up to nine comma-separated decimal integers the way "%d,%d,..." scanning does:
// the count read stops at the first field that is not a number.
int ScanNumbers(const std::string& text, int* values, int maxCount) {
  const char* p = text.c_str();
  int count = 0;
  while (count < maxCount) {
    while (*p == ' ' || *p == '\t') ++p;
    char* end = nullptr;
    const long v = std::strtol(p, &end, 10);
    // No digits were found, so the scan ends with the values read so far: "1,0,x" gives 2, and an
    // empty field as in "1,,5" gives 1. The entries after the count are left as the caller set
    // them.
    if (end == p) break;
    values[count++] = static_cast<int>(v);
    p = end;
    if (*p != ',') break;
    ++p;
  }
  return count;
}
}  // namespace

CGameApp* App() { return g_app; }

uint32_t CountFrames(uint32_t& frameTick, uint32_t now) {
  // Elapsed time, so that the frames go on across a clock wrap.
  const uint32_t elapsed = now - frameTick;
  // An early return leaves frameTick alone, so short passes add up until a frame is due.
  if (elapsed <= 17) return 0;
  // With frameTick 1000 and now 1040, 40 ms hold 2 frames and 6 ms over, so frameTick becomes 1034
  // and those 6 ms count towards the next frame.
  frameTick = now - elapsed % 17;
  return elapsed / 17;
}

CGameApp::CGameApp() {
  g_app = this;
  languageIndex = 1;
  fixedPitchText = 0;
  for (int slot = 0; slot < 4; ++slot) InitFontSlot(slot);
  if (plat::Sys().clock) plat::SeedRandom(plat::Sys().clock->Now());
}

CGameApp::~CGameApp() {
  if (g_app == this) g_app = nullptr;
  // Settings() ends with App(), not only once the record itself goes.
  UnregisterSettings();
}

void CGameApp::InitFontSlot(int slot) {
  if (slot < 0 || slot > 3) return;
  FontSlot& f = fontSlots[slot];
  // A face name longer than 29 bytes would be cut, and it stays terminated.
  std::snprintf(f.faceName, sizeof f.faceName, "%s", kFontSlotDefaults[slot].face);
  std::snprintf(f.secondFaceName, sizeof f.secondFaceName, "%s", kFontSlotDefaults[slot].face);
  f.charSet = kFontSlotDefaults[slot].charSet;
}

uint8_t CGameApp::ProbeMmx() {
#if defined(__x86_64__) || defined(__i386__)
  return 1;  // every x86-64 processor executes MMX instructions
#else
  return 0;
#endif
}

std::string CGameApp::GetProgramFolder() const {
  if (programFolderOverride_.empty()) return plat::ExecutableFolder();
  return plat::AbsoluteFolder(programFolderOverride_);
}

std::string CGameApp::GetSetupFilePath(size_t size) const {
  if (size > 260) size = 260;
  // The program folder must be set by now, as InitInstance does before it reads the settings. If
  // the path cannot be resolved, the folder and the name are simply joined.
  const auto resolved = plat::ResolveForWriting(programFolder, kSetupFileName);
  std::string path = resolved ? *resolved : programFolder + kSetupFileName;
  // Checked before size - 1 is formed, which would wrap for 0. A size of 5 keeps 4 characters,
  // leaving room for a terminator in a caller's buffer.
  if (size == 0) return std::string();
  if (path.size() > size - 1) path.resize(size - 1);
  return path;
}

bool CGameApp::ReadSetupFile() {
  const std::string file = GetSetupFilePath();
  // The window's icon: the named icon file of the game folder when it can be read, else the
  // program's own.
  const std::string icon = plat::GetProfileString(kStartUpSection, "ICON", "", 260, file);
  appIcon = ProgramIcon();
  if (!icon.empty()) {
    std::vector<uint8_t> loaded;
    const auto path = plat::ResolveExisting(programFolder, icon);
    if (path && plat::LoadIconFile(*path, &loaded)) appIcon = std::move(loaded);
  }
  helpFile = plat::GetProfileString(kStartUpSection, "HELP", "", 260, file);
  title = plat::GetProfileString(kStartUpSection, "TITLE", "NoTitle", 260, file);
  // The lowest of the three bits wins: 6 selects 2, the Ogg stream. With none of them set, as in
  // the default of 0, musicKind keeps the value it had.
  const int bgm = std::atoi(plat::GetProfileString(kStartUpSection, "BGMTYPE", "0", 256, file).c_str());
  if (bgm & 1) musicKind = 1;
  else if (bgm & 2) musicKind = 2;
  else if (bgm & 4) musicKind = 4;

  scenarioFolder = dataFolder = musicFolder = voiceFolder = ".\\";
  scenarioArchiveName = "ISF";
  pictureArchiveName = "QGD";
  midiArchiveName = "MIDI";
  oggMusicArchiveName = "WMSC";
  effectArchiveName = "SE";
  voiceArchiveName = "VOICE";
  dataArchiveName = "DATA";
  startScenario = "START";

  // Centred in window mode; the difference is halved as a signed number so that a desktop
  // narrower than 640 gives a negative offset instead of wrapping round.
  const plat::DisplayInfo desktop = plat::Sys().window ? plat::Sys().window->Desktop() : plat::DisplayInfo{};
  // On a 1920 by 1080 desktop the 640 by 480 screen gets x = 1280 / 2 - 2 = 638 and y = 600 / 2 -
  // 10 = 290.
  windowX = (desktop.width - plat::kScreenWidth) / 2 - 2;
  windowY = (desktop.height - plat::kScreenHeight) / 2 - 10;

  messageMode = 0;
  for (uint32_t& s : settingsSwitches) s = 1;
  textOn = 1;
  for (uint32_t& s : soundGroupSwitches) s = 1;
  clickCancelsSkip = 1;
  fullScreen = 0;
  musicOn = effectOn = voiceOn = 1;
  voiceLevel = effectLevel = musicLevel = 128;
  {
    // Probes for MIDI output and the system mixer: without MIDI output, MIDI music starts at
    // the level of the mixer's wave line.
    CMidiPlayer midiProbe;
    // Both probes live only in this block, so they are gone before play begins. The test needs
    // musicKind, which is why the music type is read further up.
    CMixerControl mixerProbe;
    if (!midiProbe.outputAvailable && musicKind == 1) musicLevel = static_cast<uint8_t>(mixerProbe.GetLevel(0));
  }
  textSpeed = 64;

  const std::string setup = plat::GetProfileString(kGameSection, "UserSetup", "", 256, file);
  if (!setup.empty()) {
    int v[9] = {};
    // The defaults above stand for each field the line lacks: "1,0" sets full screen and turns
    // voices off, and the other seven keep their values. The order must match the one
    // WriteSetupFile writes.
    const int n = ScanNumbers(setup, v, 9);
    if (n > 0) fullScreen = v[0] != 0;
    if (n > 1) voiceOn = v[1] != 0;
    if (n > 2) effectOn = v[2] != 0;
    if (n > 3) musicOn = v[3] != 0;
    if (n > 4) voiceLevel = static_cast<uint8_t>(v[4]);
    if (n > 5) effectLevel = static_cast<uint8_t>(v[5]);
    if (n > 6) musicLevel = static_cast<uint8_t>(v[6]);
    if (n > 7) textSpeed = static_cast<uint8_t>(v[7]);
    if (n > 8) textOn = v[8] != 0;
  }

  // This comes after the saved settings, so a stored "voices on" cannot survive a missing voice
  // archive. It also needs the data folder and archive name set above.
  if (!HasVoiceArchive()) {
    voiceFolder = dataFolder;
    voiceOn = 0;
    voiceAvailable = 0;
  }
  return true;
}

bool CGameApp::WriteSetupFile() {
  const std::string file = GetSetupFilePath();
  char buf[256];
  std::snprintf(buf, sizeof buf, "%d,%d", windowX, windowY);
  bool ok = plat::WriteProfileString(kGameSection, "WndPos", buf, file);
  std::snprintf(buf, sizeof buf, "%d,%u,%u,%u,%u,%u,%u,%u,%u", fullScreen ? 1 : 0, voiceOn, effectOn, musicOn,
                voiceLevel, effectLevel, musicLevel, textSpeed, textOn);
  // The write stands before the && so that it is tried even when the window position could not be
  // written; the result is true only if both were.
  ok = plat::WriteProfileString(kGameSection, "UserSetup", buf, file) && ok;
  return ok;
}

bool CGameApp::CheckSingleInstance(const std::string& name, bool bringForward) {
  instanceLock_ = std::make_unique<plat::CInstanceLock>(plat::Sys().lockFolder);
  // Note the sense: false means that this process got the lock and goes on, true that another
  // holds it. The lock object is kept in the member so that it stays held until ExitInstance.
  if (instanceLock_->Acquire(name, bringForward)) return false;
  instanceLock_.reset();
  return true;
}

bool CGameApp::RegisterWindowClass() {
  // The window system here has no classes; the name stays for the window's identity.
  return !windowClassName.empty();
}

bool CGameApp::FindFullScreenMode(int bitsPerPixel) {
  plat::IWindow* w = plat::Sys().window;
  if (!w || !w->HasMode(plat::kScreenWidth, plat::kScreenHeight, bitsPerPixel)) return false;
  // Stored only when the mode exists, so a failed search leaves the former displayMode as it was.
  displayMode = {plat::kScreenWidth, plat::kScreenHeight, bitsPerPixel};
  return true;
}

bool CGameApp::CheckDisplay() {
  plat::IEvents* events = plat::Sys().events;
  plat::IWindow* window = plat::Sys().window;
  if (events && (events->IsDownNow(plat::vk::Fn(8)) || events->IsDownNow(plat::vk::Letter('W'))))
    fullScreen = 0;
  const plat::DisplayInfo desktop = window ? window->Desktop() : plat::DisplayInfo{};
  if (desktop.bitsPerPixel < 16) {
    if (plat::Sys().messageBox)
      plat::Sys().messageBox->Show("Unable to start the application due to lack of color.", "Warning",
                                   plat::mb::Ok | plat::mb::IconExclamation);
    return false;
  }
  displayCaps = FindFullScreenMode(desktop.bitsPerPixel) ? 1 : 0;
  if (desktop.width > plat::kScreenWidth && desktop.height > plat::kScreenHeight) displayCaps |= 2;
  if (displayCaps == 0 || displayCaps == 1) fullScreen = 1;
  else if (displayCaps == 2) fullScreen = 0;
  return true;
}

bool CGameApp::InitInstance() {
  initialised_ = true;
  hasMmx = ProbeMmx();
  programFolder = GetProgramFolder();
  if (!programFolder.empty()) plat::SetCurrentFolder(programFolder);
  ReadSetupFile();
  setupRead_ = true;
  if (CheckSingleInstance(title, true)) {
    // Not a failure: the player finds the game running, in front.
    NoteEnd(0, "\"" + title + "\" is running already; its window was brought to the front");
    return false;
  }
  windowClassName = "Veltharn:" + title;
  if (!RegisterWindowClass()) return false;
  if (!CheckDisplay()) {
    NoteEnd(1, "the game could not start: the display shows fewer than 16 bits per pixel");
    return false;
  }
  arrowCursor = 1;
  keyState_ = std::make_unique<CKeyState>();
  g_keyState = keyState_.get();
  mainWnd_ = std::make_unique<CMainWnd>();
  g_mainWnd = mainWnd_.get();
  const int created = g_mainWnd->CreateGameWindow();
  if (created == 1) return true;
  NoteEnd(1, "the game could not start: " +
                 (g_mainWnd->refusal.empty() ? std::string("its window was refused") : g_mainWnd->refusal));
  EndMainWindow();
  EndKeyState();
  return created != 0;
}

uint32_t CGameApp::GameClock() const {
  plat::IClock* clock = plat::Sys().clock;
  const bool active = g_mainWnd && g_mainWnd->appActive && clock;
  return (active ? clock->Now() : lastIdleTime) - inactiveTime;
}

void CGameApp::NoteEnd(int code, const std::string& note) {
  exitCode_ = code;
  endNote_ = note;
}

void CGameApp::WakeBy(uint32_t when) {
  // The signed difference orders times across a clock wrap: a request for 5 against a held
  // 0xFFFFFFF0 differs by +21, so it is later and the held time stays.
  if (!wakeRequested_ || static_cast<int32_t>(when - wakeTime_) < 0) wakeTime_ = when;
  wakeRequested_ = true;
}

void CGameApp::KeepInactiveTime(uint32_t now) {
  // Whole frames are dropped and only the remainder is kept, so animations do not rush to catch up
  // after a pause.
  frameTick = now - (now - frameTick) % 17;
  // The same amount goes into inactiveTime and lastIdleTime, so their difference, GameClock,
  // stands still while inactive.
  inactiveTime += now - lastIdleTime;
  lastIdleTime = now;
}

void CGameApp::EndMainWindow() {
  // The global is cleared after the destructor has run, so code called during it still finds the
  // window there.
  mainWnd_.reset();
  g_mainWnd = nullptr;
}

void CGameApp::EndKeyState() {
  keyState_.reset();
  g_keyState = nullptr;
}

bool CGameApp::OnIdle(long /*idleCount*/) {
  wakeRequested_ = false;
  if (programEnded_) return false;
  plat::IClock* clock = plat::Sys().clock;
  CMainWnd* wnd = g_mainWnd;
  if (!wnd) return false;
  if (!wnd->appActive) {
    // Nothing runs while inactive: the loop sleeps until the next event, and the time up to it
    // is counted when it comes (DispatchEvent).
    KeepInactiveTime(clock->Now());
    return false;
  }
  lastIdleTime = clock->Now();
  wnd->ClearReleasedSkips();
  const uint32_t now = clock->Now();
  if (const uint32_t frames = CountFrames(frameTick, now)) wnd->TickAnimations(frames, now);
  wnd->UpdateFrame(now);
  if (wnd->IsWindowShown() && wnd->StepScenario(now) == 0) {
    // The story's end, or a stop: the first scenario that never loaded is a game that could
    // not start.
    if (const CScenarioEngine* engine = wnd->engine.get(); engine && engine->IsStopped()) {
      const std::string cause = engine->StopCause().empty() ? std::string("the story stopped") : engine->StopCause();
      NoteEnd(1, engine->ScenarioName().empty() ? "the game could not start: " + cause
                                                : "the story stopped in " + engine->ScenarioName() + ": " + cause);
    }
    wnd->DestroyWindow();
    programEnded_ = 1;
    return false;
  }
  // What the pass left running names its next deadline; the clock has moved on while the pass
  // ran (a transition blocks inside its command).
  uint32_t when = 0;
  if (wnd->NextPassTime(clock->Now(), &when)) WakeBy(when);
  return wakeRequested_;
}

int CGameApp::ExitInstance() {
  if (setupRead_) WriteSetupFile();
  // Skipped when the window was already destroyed during play. The settings are written first,
  // before anything is taken down.
  if (mainWnd_ && mainWnd_->HasWindow()) mainWnd_->DestroyWindow();
  EndMainWindow();
  instanceLock_.reset();
  EndKeyState();
  return 0;
}

void CGameApp::DispatchEvent(const plat::Event& e) {
  if (!g_mainWnd) return;
  // The time up to an event counts as active or inactive by the state before it: an event that
  // deactivates the game stops the game clock at its own time, not at the last pass's.
  const uint32_t now = plat::Sys().clock->Now();
  if (!g_mainWnd->appActive) KeepInactiveTime(now);
  else lastIdleTime = now;
  g_mainWnd->HandleEvent(e);
}

bool CGameApp::PumpOnce() {
  if (loopEnded_) return false;
  plat::IEvents* events = plat::Sys().events;
  plat::Event e;
  while (events->Poll(e)) {
    DispatchEvent(e);
    // Once the quit is posted, the events still waiting are left undelivered.
    if (quitPosted_) break;
  }
  if (quitPosted_ || !g_mainWnd) {
    loopEnded_ = true;
    return false;
  }
  uint32_t timeout = plat::kWaitForever;
  if (OnIdle(idleCount_++)) {
    // Until the time the pass asked for; a handler that asked for another pass without a time
    // gets it at once.
    const int32_t ahead = wakeRequested_ ? static_cast<int32_t>(wakeTime_ - plat::Sys().clock->Now()) : 0;
    // A time of 1050 asked for at 1040 waits 10 ms; one already past gives 0, so the loop looks
    // for an event and goes straight on.
    timeout = ahead > 0 ? static_cast<uint32_t>(ahead) : 0;
  } else {
    idleCount_ = 0;
  }
  // A quit posted during the idle pass skips the wait, which could otherwise last for ever; the
  // next call then ends the loop. An event that ends the wait is dispatched here, and those behind
  // it are taken by the next pass.
  if (!quitPosted_ && events->Wait(e, timeout)) DispatchEvent(e);
  return true;
}

int CGameApp::Run() {
  if (InitInstance()) {
    while (PumpOnce()) {
    }
  }
  const int code = ExitInstance();
  return code != 0 ? code : exitCode_;
}
