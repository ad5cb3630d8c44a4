// The application object: start-up checks, the setup file, single instance, the idle-time
// frame loop and shut-down; between them the program's settings record, read by every part.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/InstanceLock.h"

class CKeyState;
class CMainWnd;
namespace plat {
struct Event;
class IFont;
}

// One language's font record.
struct FontSlot {
  char faceName[30] = {};
  char secondFaceName[30] = {};
  uint32_t charSet = 0;
};

// Language index: 0 Japanese, 1 English, 2 Korean, 3 Traditional Chinese. Always 1.
extern uint32_t languageIndex;
// When set, English text is measured as fixed pitch.
extern uint32_t fixedPitchText;
// Stores a new fixed-pitch flag and returns the former one.
uint32_t SetFixedPitchText(uint32_t value);
// A font of the current font slot's first face and character set; none without a slot or
// when the font service cannot make it.
std::unique_ptr<plat::IFont> MakeCurrentSlotFont(int height, int weight, bool italic);

class CGameApp {
 public:
  CGameApp();
  virtual ~CGameApp();
  CGameApp(const CGameApp&) = delete;
  CGameApp& operator=(const CGameApp&) = delete;

  // The framework around the object: InitInstance, the message loop with OnIdle, ExitInstance.
  // Returns the exit code: ExitCode() once the base exit has given 0.
  int Run();
  // One pass of the message loop: every waiting event, then one idle pass, then a wait for the
  // next event or until the time the pass asked for (WakeBy). False once the loop has ended.
  bool PumpOnce();

  virtual bool InitInstance();
  // One idle pass; true when it asked for another (WakeBy), false to wait for the next event.
  virtual bool OnIdle(long idleCount);
  virtual int ExitInstance();

  // Asks for the next idle pass no later than clock time `when` (ms, wrap-safe; `now` or earlier
  // means at once). The pass asks it once, at its end, for the earliest deadline the main
  // window collects (CMainWnd::NextPassTime); a pass that asks for none sleeps until the next
  // event.
  void WakeBy(uint32_t when);

  // The game folder to use instead of the executable's folder (the command-line argument).
  void SetProgramFolderOverride(const std::string& folder) { programFolderOverride_ = folder; }

  const FontSlot* GetFontSlot(int slot) const;
  const FontSlot* GetCurrentFontSlot() const { return GetFontSlot(static_cast<int>(languageIndex)); }
  bool HasVoiceArchive() const;
  bool HasOggMusicArchive();
  // The setup file's path cut to `size` - 1 characters (at most 260).
  std::string GetSetupFilePath(size_t size = 260) const;
  // The clock of the screens and the play timer: the millisecond clock less the inactive time.
  // While the game is active it is read from the clock itself, so that it is current also in
  // an event handler or after a blocking command; while inactive it stands where it stopped.
  uint32_t GameClock() const;
  // The message loop ends after the current pass (the main window was destroyed).
  void PostQuit() { quitPosted_ = true; }
  bool ProgramEnded() const { return programEnded_ != 0; }
  // How the run ended, for the program's exit status and its line on standard error: 1 when the
  // game could not start or its story stopped on an error, else 0 (the story's end, the
  // player's quit, another copy of the game already running). EndNote() names the cause when
  // there is one to tell, in a few words without a final full stop; empty otherwise.
  int ExitCode() const { return exitCode_; }
  const std::string& EndNote() const { return endNote_; }

  // Start-up and exit steps.
  uint8_t ProbeMmx();
  std::string GetProgramFolder() const;
  bool ReadSetupFile();
  bool WriteSetupFile();
  bool CheckSingleInstance(const std::string& name, bool bringForward);
  bool RegisterWindowClass();
  bool CheckDisplay();
  bool FindFullScreenMode(int bitsPerPixel);
  void InitFontSlot(int slot);

  // --- settings and state, read and written by every subsystem -------------------------
  std::string programFolder;  // ends with a separator
  int arrowCursor = 0;
  std::vector<uint8_t> appIcon;  // the window's icon: kIconSize square, B, G, R, A (platform/IconFile.h)
  uint8_t hasMmx = 0;
  uint8_t fullScreen = 1;
  int32_t cdDriveIndex = -1;
  uint8_t voiceLevel = 0;
  uint8_t musicLevel = 0;
  uint8_t effectLevel = 0;
  uint8_t voicePercent = 100;
  uint8_t musicPercent = 100;
  uint8_t effectPercent = 100;
  uint8_t messageMode = 0;
  uint8_t musicKind = 1;  // 1 MIDI, 2 Ogg Vorbis stream, 4 CD audio
  uint32_t musicOn = 0;
  uint32_t effectOn = 0;
  uint32_t voiceOn = 0;
  uint32_t settingsSwitches[6] = {};
  uint32_t textOn = 0;
  uint32_t soundGroupSwitches[4] = {};
  uint32_t clickCancelsSkip = 0;
  uint8_t scriptSaveLoad = 0;
  uint8_t rightClickClears = 1;
  uint8_t frameVariant = 0;
  uint8_t textSpeed = 64;
  std::string startScenario;
  std::string helpFile;
  std::string scenarioFolder;
  std::string dataFolder;
  std::string musicFolder;
  std::string voiceFolder;
  std::string scenarioArchiveName;
  std::string pictureArchiveName;
  std::string midiArchiveName;
  std::string oggMusicArchiveName;
  std::string effectArchiveName;
  std::string voiceArchiveName;
  std::string dataArchiveName;
  int32_t windowX = 0;
  int32_t windowY = 0;
  struct DisplayMode {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
  } displayMode;
  uint8_t displayCaps = 0;  // bit 0: a 640x480 mode at the desktop depth; bit 1: desktop larger
  uint8_t moviesOn = 1;
  std::string title;
  std::string windowClassName;
  uint8_t voiceAvailable = 1;
  uint8_t messageAsSaveTitle = 0;
  uint8_t historyOn = 1;
  uint32_t frameTick = 0;
  uint32_t inactiveTime = 0;
  uint32_t lastIdleTime = 0;
  FontSlot fontSlots[4];
  uint32_t systemVoiceVariants = 7;
  uint32_t oggMusicChecked = 0;
  uint32_t oggMusicFound = 0;

 private:
  // Delete the object and clear its global.
  void EndMainWindow();
  void EndKeyState();

  std::string programFolderOverride_;
  std::unique_ptr<plat::CInstanceLock> instanceLock_;
  // The key state and the main window, reached through their globals; ExitInstance ends
  // them in a fixed order (the window, the instance lock, the key state).
  std::unique_ptr<CKeyState> keyState_;
  std::unique_ptr<CMainWnd> mainWnd_;
  bool setupRead_ = false;
  uint32_t programEnded_ = 0;
  int exitCode_ = 0;
  std::string endNote_;
  // Notes that the game could not start (1) or, with code 0, something else worth telling.
  void NoteEnd(int code, const std::string& note);
  bool quitPosted_ = false;
  bool initialised_ = false;
  bool loopEnded_ = false;
  long idleCount_ = 0;
  bool wakeRequested_ = false;
  uint32_t wakeTime_ = 0;

  // Counts the time since the last pass as inactive and keeps the frame phase (the pass of an
  // inactive application, also run before an event reaches an inactive one).
  void KeepInactiveTime(uint32_t now);
  void DispatchEvent(const plat::Event& event);
};

// Whole 17 ms frames between `frameTick` and `now` (a frame counts only once more than 17 ms
// have passed); moves `frameTick` on by those frames, keeping the remainder. Wrap-safe.
uint32_t CountFrames(uint32_t& frameTick, uint32_t now);

// The application object in use (the one constructed last), and the main window.
CGameApp* App();
// The framework's message box: the program's title as its caption ("" without an application
// object). The answer, or IdOk when no box can be shown.
int FrameworkMessageBox(const std::string& text, unsigned flags);
extern CMainWnd* g_mainWnd;
