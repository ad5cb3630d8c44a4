// The single 640x480 game window: owner of every engine object, receiver of all input,
// window and full-screen switching, and the services the other subsystems call.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "scenario/ChoiceRegion.h"
#include "scenario/RegionNeighbours.h"
#include "core/KeyState.h"
#include "platform/Events.h"
#include "platform/Thread.h"
#include "platform/Types.h"

class CScenarioEngine;
class CArchiveFile;
class CCdAudio;
class CMainWndQuickSaves;
class CMainWndSheetHost;
class CMixerControl;
class CMoviePlayer;
class CArchiveSet;
class CCursorManager;
class CPictureArchive;
class CPopupBackLogWnd;
class CPopupMessageWnd;
class CPopupSelectWnd;
class CSoundSystem;
class CStage;
class CSystemSaveFile;
class CSurface;
class IQuickSaves;
class ISheetHost;
class IAudioHost;
class IMessageWindowLayer;
class IStageHost;
class CMessageWindowSet;
namespace plat { class IDialog; }
struct PopupSettings;
struct ScreenShotRequest;
class CScreenManager;
class ISystemScreenHost;
class CMainWndScreenHost;
class CMainWndTextHost;
class IScreenHost;
class ITextHost;
class CMainWndRegionChoices;
class CMainWndScenarioHost;
class CMainWndScenarioInput;
class IRegionChoices;
class IScenarioHost;
class IScenarioInput;
using ConfirmCallback = int32_t (*)(int32_t result, uintptr_t userValue);

class CMainWnd {
 public:
  CMainWnd();
  virtual ~CMainWnd();
  CMainWnd(const CMainWnd&) = delete;
  CMainWnd& operator=(const CMainWnd&) = delete;

  // Creates the window (running OnCreate); 1 success, 0 failure (`refusal` says why).
  int CreateGameWindow();
  // The window creation: builds the engine objects; 0, or -1 to refuse the creation.
  int OnCreate();
  // Destroys the window: OnDestroy, then the platform window; the message loop then ends.
  void DestroyWindow();

  // --- hosts for screen/: what the screens and message windows are handed ---------------------
  IScreenHost* ScreenHost() const;
  ITextHost* TextHost() const;
  bool HasWindow() const { return hasWindow_; }
  // Visible and not minimised.
  bool IsWindowShown() const;

  // Routes one event of the platform to its handler.
  void HandleEvent(const plat::Event& event);

  // --- frame loop ----------------------------------------------------------------------
  void TickAnimations(uint32_t frames, uint32_t now);
  void UpdateFrame(uint32_t now);
  // Lets the scenario finish a wait and run one command; 0 when the story has ended.
  int StepScenario(uint32_t now);
  // When the loop must run its next pass, asked after every pass: everything whose state
  // changes without input (the view and shake, animations, the movie, fades, the end of the
  // sounds a wait or the cursor depends on, the screens, the message windows, the scenario)
  // names its next deadline here, as the pass left it; the earliest one counts. False when
  // nothing is due before the next event. Times are clock ms; `now` or earlier means at once.
  bool NextPassTime(uint32_t now, uint32_t* when);
  // Clears the Ctrl and Shift skips whose keys are no longer down.
  void ClearReleasedSkips();
  bool StopVoice();
  bool CheckVoiceEnded();
  void UpdateCursorShape();

  // --- window and display; activation, size and move (MainWndDisplay.cpp) ----------------
  int ChangeDisplayMode(bool fullScreen, bool force);  // 0 success
  void SetFullScreen(bool on, bool force);
  void SetTaskbarTopmost(bool show, bool withBaseBars);
  void MoveBaseBars(bool show);
  void SwitchDisplayOnActivate(bool active);
  void PauseOrResume(bool resume);
  void SetActiveState(uint8_t value) { displaySwitchArmed = value; }
  uint8_t GetActiveState() const { return displaySwitchArmed; }

  void OnClose();
  void OnDestroy();
  void OnSize(bool minimizing);
  void OnMove(plat::Point pos);
  void OnActivate(bool active);
  void OnActivateApp(bool active);
  void OnPaint(const plat::Rect& updateRect);
  void OnCommand(int id);
  // Input (MainWndInput.cpp). Points are client coordinates; buttons 1 left, 2 right, 3 middle.
  void OnKeyDown(int key, int repeat, unsigned flags = 0);
  void OnKeyUp(int key, int repeat = 1, unsigned flags = 0);
  void OnSysKeyDown(int key);
  void OnButtonDown(int button, plat::Point pos);
  void OnButtonUp(int button, plat::Point pos);
  void OnLButtonDown(unsigned flags, plat::Point pos);
  void OnLButtonUp(unsigned flags, plat::Point pos);
  void OnRButtonDown(unsigned flags, plat::Point pos);
  void OnRButtonUp(unsigned flags, plat::Point pos);
  void OnMButtonDown(unsigned flags, plat::Point pos);
  void OnMButtonUp(unsigned flags, plat::Point pos);
  void OnMouseMove(plat::Point pos);
  void OnMouseWheel(unsigned flags, int delta, plat::Point pos);
  void HandleWheelForBacklog(int delta);
  void HandleKeyForBacklog(int key);
  void TryOpenBacklog(int argument);
  // The message that sets the user-interface thread's priority (wParam: its index); nothing in
  // the program sends it.
  static constexpr uint32_t kThreadPriorityMessage = 0x405;
  void OnMessage(uint32_t message, intptr_t wparam, intptr_t lparam);
  // A CD play's completion notice (how it ended, the device it came from).
  void OnMciNotify(intptr_t code, intptr_t device);

  // --- input routing: skip modes, hiding the message windows (MainWndInput.cpp) ---------
  // The commands of the message windows' buttons and the keys: 2002, 32802, 32803, 32811,
  // 32812; false for any other identifier.
  bool OnInputCommand(int id);
  // Hides all message windows when one is shown, else restores them (command 2002).
  void OnClearWindow();
  // 0: message skip on or off; above 0: Ctrl pressed; below 0: Ctrl released.
  void SetSkipMode(int mode);
  // 1 a message window is shown, 2 they are hidden by the player, 0 none is open.
  int GetMessageWindowState() const;
  // A click that is no region choice: stops the voice or the effect the scenario waits on.
  // Within one left-button release it acts once, whoever of the message windows and the main
  // window asks first.
  void InterruptOnClick();
  // How many clicks InterruptOnClick has handled.
  uint32_t clicksInterrupted = 0;
  // Mode 2 hides every message window as the player's "Clear the Window" does, any other mode
  // restores them; then the window is raised.
  void ShowMessageWindowsAndActivate(int mode);
  // From the options screen: the game's effects, texts and choices end and the "TITLE"
  // scenario starts.
  void ReturnToTitle();

  // --- services ------------------------------------------------------------------------
  // Paints the rectangle now; an empty rectangle does nothing.
  void InvalidateAndUpdate(const plat::Rect& rect, bool erase = false);
  // Message boxes with game input suspended; the caption is the title, or the one given.
  int ShowMessageBox(const std::string& text, unsigned flags);
  int ShowMessageBoxCaption(const std::string& text, const std::string& caption, unsigned flags);
  void ContinueScenario();
  uint8_t IsActive() const { return appActive; }
  uint8_t IsQuickSaveAllowed() const { return quickSaveAllowed ? 1 : 0; }
  uint8_t IsQuickLoadAllowed() const { return quickLoadAllowed ? 1 : 0; }
  void ResetClickEdges() { ClearAdvanceKeyEdges(); }
  void ClearAdvanceKeyEdges();
  void ClearPressedBit(int key);
  void ClearReleasedBit(int key);
  int ClickHook(unsigned flags, int x, int y) { (void)flags; (void)x; (void)y; return 0; }
  void ModalStateHook(int entering) { (void)entering; }
  // The user-interface thread's priority by index: 0 lowest, 1 below normal, 2 normal, 3 above
  // normal, 4 highest, any other normal.
  static void SetThreadPriorityIndex(intptr_t index);
  static bool ReturnFalse() { return false; }
  static bool ReturnTrue() { return true; }
  static int ReturnOne() { return 1; }
  // --- dialogs (MainWndDialogs.cpp) -----------------------------------------------------
  // Runs a dialog modally over the displayed picture with game input suspended, repaints the
  // window afterwards and ends a Ctrl or Shift skip whose key was let go meanwhile.
  int RunDialog(plat::IDialog& dialog);
  // The save/load sheet of commands 32773 (load) and 32774 (save): bit 0 of flags asks for
  // the load half, bit 1 for the save half; mode 2 opens on the save half.
  void OpenSaveLoadSheet(uint8_t flags, uint8_t mode, int32_t startPage);
  // The settings sheet of command 32775.
  void OpenSettingsSheet();
  // The screenshot dialog for a request of the screenshot command (message 0x592): the page
  // (taken modulo 128) pictured into the scenario folder's "BMP" folder.
  void OpenScreenShotDialog(const ScreenShotRequest& request);
  // Handles the dialog commands; false for another command.
  bool OnDialogCommand(int id);

  // --- the system screens (MainWndScreens.cpp): each forwards to the screen manager and
  // does nothing, or answers false, 0 or none, without it. Ids are system_screen's.
  bool OpenOptionScreen();
  bool OpenSaveScreen();
  bool OpenLoadScreen();
  bool OpenConfirmScreen(const char* text, ConfirmCallback callback, uintptr_t value);
  bool OpenSystemMenu();
  bool OpenBacklogScreen();
  bool OpenTitleScreen(int32_t variable);
  // The message-history screen, when there is history to show.
  void OpenBacklog(int argument);
  bool IsSystemScreenActive() const;
  bool IsSystemScreenOpen(int id) const;
  // No system screen is open, or all open ones are idle.
  bool CanClearWindow() const;
  bool IsLoadScreenDone() const;
  bool IsReturningToTitle() const;
  // The screen manager's captured game frame and thumbnail strip; none without it.
  CSurface* GetScreenBackBuffer() const;
  CSurface* GetThumbnailStrip() const;
  // Joystick 1 (bits 0-3 directions, 4-11 buttons 1-8); 0 without the screen manager.
  uint32_t ReadJoystick() const;
  bool ApplyScreenSettings();
  void SetScreenMode(int id, int32_t value);
  void SetScreenPictureName(int id, int index, const char* name);
  bool PlaySystemSound(const char* name, bool honourSkip, int volume);
  void ResetMessageWindowButtons(const plat::Point* point);
  // The key flag of the keys the screen manager posts for the joystick: a Return among them is
  // kept while a system screen is open, though the Return key itself is not down.
  static constexpr unsigned kJoystickKey = 0x80000000u;
  // --- save slots for the screens and the quick-save ring (app/MainWndSaveSlots.cpp) ---
  // Copies a slot's thumbnail from the save file into the screens' strip; all used slots.
  bool LoadSlotThumbnail(int32_t slot);
  bool LoadAllSlotThumbnails();
  // Mode 1: the ring slot to save into (the first empty one, else the oldest); mode 0: the
  // newest one to load; -1 when there is none.
  int32_t FindQuickSlot(int32_t mode) const;
  void QuickSave();
  void QuickLoad();
  // A slot of the ring holds a record.
  bool HasQuickSave() const;
  // No movie plays (the keys F3 and F4 wait for a movie's end).
  bool NoMoviePlaying() const;
  // The release of F3 (save) or F4 (load): the quick save or load, asked first unless the
  // player has switched the question off.
  void OnQuickKey(bool save);
  // Sound names: ".WAV" in any case becomes ".OGG" before an archive lookup.
  static std::string SoundEntryName(const std::string& name);
  // Entries of the effect, voice and Ogg music archives by sound name (CArchiveSet::OpenEntry);
  // null when absent or without the archive. The entry stays open in its set until closed.
  CArchiveFile* OpenSoundEffectEntry(const std::string& name, bool silent);
  CArchiveFile* OpenVoiceEntry(const std::string& name, bool silent);
  CArchiveFile* OpenMusicEntry(const std::string& name, bool silent);
  // A music entry as a file of the caller's own (CArchiveSet::OpenEntryHandle); null when
  // absent or without the archive.
  std::unique_ptr<CArchiveFile> FindMusicEntry(const std::string& name);

  // --- hosts for audio/ and stage/ (MainWndAudioHost, MainWndStageHost) -------------------
  IAudioHost* AudioHost() const { return audioHost_.get(); }
  IStageHost* StageHost() const { return stageHost_.get(); }
  // The stage's message windows (MainWndMessageWindows.cpp): the set made for a stage (null
  // when it cannot be made), and the stage's set itself for those that look inside it.
  std::unique_ptr<IMessageWindowLayer> MakeMessageWindows();
  CMessageWindowSet* MessageWindowSet() const;

  // --- movies (MainWndMovie.cpp) ------------------------------------------------------------
  // The movie's notice (message 0x713): its events are drained; once it has completed it stops
  // and the movie command ends. Only while the window is shown and a movie plays.
  void OnMovieNotify();
  // A playing movie ends (a click, its completion, a return to the title): the next
  // deactivation keeps the display, the movie stops, the command in progress ends (only the
  // movie command when `onlyMovieCommand`), the cursor override ends and the window takes the
  // focus.
  void EndMovie(bool onlyMovieCommand);
  bool IsMoviePlaying() const;

  // --- screenshots (MainWndDialogs.cpp) ---------------------------------------------------
  // The message the screenshot command posts to the window.
  static constexpr uint32_t kScreenShotMessage = 0x592;
  // Message 0x592 (`request` not 0: the engine's screenshotRequest holds what to picture):
  // nothing while quitting, after the story ended or without a request; else the dialog.
  void OnScreenShotRequest(intptr_t request);

  // Bytes of one slot record for the engine's current stores; 60 of them when `all60`.
  uint32_t GetSlotRecordSize(bool all60) const;
  CCdAudio* GetCdPlayer() const { return cdPlayer.get(); }

  // --- region choices and the hit map (MainWndRegions.cpp) --------------------------------
  static constexpr int kRegionCount = 64;
  static constexpr int kHitMapWidth = 640, kHitMapHeight = 480;
  // The first enabled region among 0..regionCount-1 whose rectangle holds the client point or
  // whose number the hit map holds there; -1 for none.
  int HitTestRegion(int x, int y) const;
  // The region's flag is set or its variable is not 0; false outside 0-63.
  bool IsRegionEnabled(int region) const;
  // The same, and false outside 0..regionCount-1 (the non-blocking poll's form).
  bool IsRegionInChoice(int region) const;
  // A choice that keeps the scenario command waiting until CommitChoice.
  void BeginChoice(uint32_t resultVar, uint32_t howVar, int count, bool rightCancels);
  // One poll of a choice that does not wait: the region and how it was taken go into the two
  // variables (result -2 with the pointer outside, -1 for none; how 2 taken, -1 cancelled, 0
  // nothing yet).
  void UpdateChoice(uint32_t resultVar, uint32_t howVar, int count, bool cancelAllowed, bool edgeMode);
  // how: 1 the left button, -1 the right button's cancel.
  void CommitChoice(int x, int y, int how);
  void ResetChoice(int value);
  // The region's rectangle filled by exclusive or on the displayed page: twice restores it.
  void DrawChoiceHighlight(int region);
  // The explicit neighbour of `current` for an arrow key; false when it has no valid record.
  bool FindNeighbour(int current, int vk, int* next) const;
  int FindRegionInDirection(int current, int vk) const;
  // An arrow key's move of the current region (nothing is drawn).
  void MoveRegionSelection(int vk);
  // The pointer's move while a region choice runs: the highlight follows it.
  void FollowChoicePointer(plat::Point p);
  // The 8-bit mask picture's pixel values at (x, y) of the map (parts outside it are left out).
  bool LoadHitMap(const char* name, int x, int y);
  // Map bytes of the rectangle from the page's pixels: value where a pixel is not zero, 0 where
  // it is (left alone with opaqueOnly).
  void PaintHitMap(int page, int x, int y, int width, int height, int startColumn, int startRow, int value,
                   int opaqueOnly);
  void FreeHitMap();
  // The map byte, or -1 without a map or outside 640x480.
  int GetHitMapValue(int x, int y) const;

  std::array<ChoiceRegion, kRegionCount> choiceRegions{};
  std::array<RegionNeighbours, kRegionCount> regionNeighbours{};
  uint8_t regionCount = 0;
  uint32_t resultVariable = 0;
  uint32_t howVariable = 0;
  int8_t choiceCurrent = -1;
  int8_t choiceDefault = 0;
  uint8_t keyboardSelection = 0;
  int32_t lastMouseX = -1, lastMouseY = -1;

  // --- hosts for scenario/: made first with the window, they outlive every object ---------
  IScenarioHost* ScenarioHost();
  IScenarioInput* ScenarioInput();
  IRegionChoices* RegionChoices();
  std::unique_ptr<CMainWndScenarioHost> scenarioHost_;
  std::unique_ptr<CMainWndScenarioInput> scenarioInput_;
  std::unique_ptr<CMainWndRegionChoices> regionChoices_;

  // --- hosts for save/ (made first, so they outlive every object they are handed to) -------
  // The property sheets' host, and the value of the quick save's and load's confirmations.
  ISheetHost* SheetHost();
  IQuickSaves* QuickSaves();

 private:
  std::unique_ptr<CMainWndSheetHost> sheetHost_;
  std::unique_ptr<CMainWndQuickSaves> quickSaves_;

 public:
  // --- the popup windows, made with the main window and never null --------------------------
  // What commands 16-20 and 34-36 set for them.
  std::unique_ptr<PopupSettings> popupSettings;
  // The popup choice window, kept on its settings record (commands 16-20 reach it).
  std::unique_ptr<CPopupSelectWnd> popupChoice;
  // The popup history and the five popup text windows that log into it.
  std::unique_ptr<CPopupBackLogWnd> popupHistory;
  static constexpr int kPopupTextWindows = 5;  // PopupSettings::kTextWindows
  std::array<std::unique_ptr<CPopupMessageWnd>, kPopupTextWindows> popupText;

  // --- fields ----------------------------------------------------------------------------
  uint8_t created = 0;
  std::string refusal;  // why the window's creation failed, in a few words; empty while it stands
  int8_t displayModeState = -1;  // 1 full-screen mode, 0 desktop mode, -1 none yet
  uint8_t displaySwitchArmed = 1;
  uint8_t leftLatch = 0;
  uint8_t rightLatch = 0;
  uint8_t middleLatch = 0;
  uint8_t returnHeld = 0;
  // A press of the left latch, or of Return, since the click waits last looked: a press and its
  // release may both come between two passes (a tap), and the wait still sees the click.
  uint8_t leftPressed = 0;
  uint8_t returnPressed = 0;
  std::atomic<uint8_t> quitting{0};  // read by the colour-fade worker
  uint8_t choiceActive = 0;
  const plat::Rect* cursorClip = nullptr;
  plat::Rect cursorClipRect{};
  uint8_t modalActive = 0;
  uint8_t inputEnabled = 0;
  uint8_t sheetActive = 0;
  uint8_t backlogAllowed = 0;
  uint8_t quickLoadAllowed = 1;
  uint8_t quickSaveAllowed = 0;
  uint8_t keyboardClick = 0;
  uint8_t escReleased = 0;
  // Which keys are down as the key messages tell it (never wiped by the pointer leaving).
  CKeyState::BitSet messageKeys;
  uint8_t resumeDelayPending = 0;
  std::atomic<uint8_t> colourFadeBusy{0};  // set by the colour-fade worker thread
  uint8_t savedInputEnabled = 0;
  uint8_t musicStopWait = 0;
  uint8_t appActive = 1;
  uint8_t screenMouseReset = 1;
  uint8_t restorePending = 1;
  uint8_t windowActive = 0;
  uint8_t minimized = 0;
  uint8_t sizedOnce = 0;
  uint8_t resumed = 0;

  // --- hosts for sysscreen/: made with the window, so that they outlive every engine object
  ISystemScreenHost* SystemScreenHost() const { return systemScreenHost_.get(); }
  std::unique_ptr<ISystemScreenHost> systemScreenHost_;
  // --- hosts for screen/, made with the window and declared before the engine objects, so
  // that they outlive every object they are handed to.
  std::unique_ptr<CMainWndScreenHost> screenHost_;
  std::unique_ptr<CMainWndTextHost> textHost_;

 private:
  // The hosts for audio/ and stage/: made with the window and declared before the engine
  // objects, so that they outlive every one of them.
  std::unique_ptr<IAudioHost> audioHost_;
  std::unique_ptr<IStageHost> stageHost_;

 public:
  // --- the engine objects the window owns ----------------------------------------------
  // The destructor clears these one by one in the window's fixed destruction order, and the
  // block is declared in its reverse: engine, settings sheet, stage, picture archive, sound
  // system, the MIDI, Ogg music, effect, voice and data archives, movie player, cursor manager,
  // CD player, mixer, popup menu, hit map, screen manager, and at the very end the save file,
  // whose header is written back as it goes. An object added later takes its place in this list
  // and in the destructor's. Each is null until OnCreate builds it. The popup windows, declared
  // above, go after all of these with the window's own members (text windows 4 to 0, history,
  // choice window, settings).
  std::unique_ptr<CSystemSaveFile> saveFile;
  std::unique_ptr<uint8_t[]> hitMap;  // 640 x 480 region numbers, allocated on first use
  std::unique_ptr<CScreenManager> screenManager;
  std::unique_ptr<CMixerControl> mixer;  // gives the user's levels back when it goes
  std::unique_ptr<CCdAudio> cdPlayer;    // stops the CD when it goes
  std::unique_ptr<CCursorManager> cursorManager;
  std::unique_ptr<CMoviePlayer> moviePlayer;  // stops its movie when it goes
  std::unique_ptr<CArchiveSet> dataArchive;
  std::unique_ptr<CArchiveSet> voiceArchive;
  std::unique_ptr<CArchiveSet> effectArchive;
  std::unique_ptr<CArchiveSet> oggMusicArchive;
  std::unique_ptr<CArchiveSet> midiArchive;
  std::unique_ptr<CSoundSystem> soundSystem;  // its manager is null when there is no sound
  std::unique_ptr<CPictureArchive> pictureArchive;
  std::unique_ptr<CStage> stage;
  std::unique_ptr<CScenarioEngine> engine;
  // The colour-fade worker, declared last so that it is joined before any object it draws
  // through goes; colourFadeBusy tells whether its fade still runs.
  plat::CThread colourFadeWorker;

 private:
  // After a pause: the mixer's music lines read again and set to the music level, the CD resumed.
  void ResumeSound();
  // After a pause: the sound, a paused movie, the pointer's confinement and the play timer go on.
  void ResumePlay();
  void PaintBlank(const plat::Rect& rect);
  void RunPostedTasks();

  bool hasWindow_ = false;
  bool destroying_ = false;
  // A left-button release is being handled, and InterruptOnClick has run for it.
  bool releasing_ = false;
  bool releaseInterrupted_ = false;
  // The playing movie's next picture (clock ms), as the last frame update found it.
  bool movieNextPictureDue_ = false;
  uint32_t movieNextPicture_ = 0;
};

// A message box with the program's title as caption: the main window's (game input suspended)
// while it exists, else the framework's.
int WindowMessageBox(const std::string& text, unsigned flags);

// The main window, created by the application object at start-up (null before and after).
extern CMainWnd* g_mainWnd;
