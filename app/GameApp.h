// The application object: start-up checks, the setup file, single instance, the idle-time
// frame loop and shut-down. It is the program's settings record (core/GameSettings.h).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "core/GameSettings.h"
#include "platform/InstanceLock.h"

class CKeyState;
class CMainWnd;
namespace plat {
struct Event;
}

class CGameApp : public GameSettings {
 public:
  CGameApp();
  ~CGameApp() override;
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

  // The setup file's path cut to `size` - 1 characters (at most 260).
  std::string GetSetupFilePath(size_t size = 260) const;
  // The game clock (GameSettings::GameClock): while the game is active it is read from the clock
  // itself, so that it is current also in an event handler or after a blocking command; while
  // inactive it stands where it stopped.
  uint32_t GameClock() const override;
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

// The application object in use (the one constructed last); it is also the settings record
// that Settings() answers.
CGameApp* App();
