// The system screens over the game: the seven screens, the stack of the open ones with the top
// one ticked every frame and given the mouse and keys, the captured game frame they draw into,
// the strip of save thumbnails, and joystick 1 turned into key messages.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "platform/Types.h"
#include "scenario/SystemScreenIds.h"

class CScreenBase;
class CSurface;
class CConfirmScreen;
class CLoadScreen;
class ISystemScreenHost;
namespace plat {
class IWindow;
}

class CScreenManager {
 public:
  static constexpr int kStackSize = 8;
  static constexpr int kThumbnailWidth = 96;
  static constexpr int kThumbnailHeight = 72;
  static constexpr int kThumbnailSlots = 60;
  // The joystick's key repeat: a held state is posted again after 500 ms, then every 30 ms.
  static constexpr uint32_t kJoystickFirstRepeat = 500;
  static constexpr uint32_t kJoystickRepeat = 30;

  // `host` (may be null: the screens then work without the program's objects) is handed to
  // the screens that Init makes.
  explicit CScreenManager(ISystemScreenHost* host = nullptr);
  virtual ~CScreenManager();
  CScreenManager(const CScreenManager&) = delete;
  CScreenManager& operator=(const CScreenManager&) = delete;

  // Creates the screens and the thumbnail strip (filled from the save file) and probes the
  // joystick; false when something could not be made (what was made is kept).
  bool Init();

  // --- opening: the game frame is captured when the first screen of a stack opens; false (and
  // nothing opened) when that capture fails, the screen's start fails or the stack is full ---
  bool OpenOptionScreen();
  bool OpenSaveScreen();
  bool OpenLoadScreen();
  bool OpenConfirmScreen(const char* text, ConfirmCallback callback, uintptr_t userValue);
  bool OpenSystemMenu();
  bool OpenBacklogScreen();
  bool OpenTitleScreen(int32_t variable);

  // One frame at game-clock time `ms`: the joystick, then the top screen; true while a screen
  // remains open afterwards.
  bool Update(uint32_t ms);
  // The game-clock time of the next frame the screens need (a screen opening, animating,
  // closing or waiting for a deadline, a held joystick's repeat, a screen sound playing on);
  // false when nothing is due before the next input.
  bool NextUpdateAt(uint32_t ms, uint32_t* when);

  // --- input for the top screen (nothing when its slot is empty) --------------------------
  void OnLButtonDown(unsigned flags, const plat::Point* point);
  void OnLButtonUp(unsigned flags, const plat::Point* point);
  void OnRButtonDown(unsigned flags, const plat::Point* point);
  void OnRButtonUp(unsigned flags, const plat::Point* point);
  void OnMButtonDown(unsigned flags, const plat::Point* point);
  void OnMButtonUp(unsigned flags, const plat::Point* point);
  void OnMouseMove(unsigned flags, const plat::Point* point);
  void OnMouseWheel(unsigned flags, int delta, const plat::Point* point);
  void OnKeyDown(int vk, int repeat, unsigned flags);
  void OnKeyUp(int vk, int repeat, unsigned flags);

  // --- queries and small services ---------------------------------------------------------
  bool IsAnyScreenOpen() const;
  bool IsScreenOpen(int id) const;
  bool IsScreenIdle(int id) const;
  // True when every existing screen is idle: its idle flag set, and not opened and still opening.
  bool AreAllScreensIdle() const;
  bool WasGameLoaded() const;
  bool IsReturningToTitle() const;
  CScreenBase* GetTopScreen() const;
  CScreenBase* GetScreen(int id) const;
  void SetScreenMode(int id, int32_t value);
  void SetScreenPictureName(int id, int slot, const char* name);
  void ResetScreen(int id);
  bool ApplySettingsToGame();
  // Replaces the frame by a capture of the screen; false (and no frame) when it fails.
  bool CaptureGameFrame();
  // Copies the frame's part of the update rectangle to the window.
  void Paint(plat::IWindow* window, const plat::Rect* update);
  // The screen sounds' player, for the main window's own click sounds (needs the options screen).
  bool PlaySystemSound(const char* name, bool honourSkip, int volume);
  bool ProbeJoystick();

  // --- fields -----------------------------------------------------------------------------------
  std::array<std::unique_ptr<CScreenBase>, system_screen::kSlotCount> screens;
  std::array<int32_t, kStackSize> stack;
  int32_t top = -1;
  std::array<uint8_t, 6> soundLatches{};  // screen channels 35-40 seen playing with no screen open
  std::unique_ptr<CSurface> frame;        // the captured game frame: the screens' backdrop
  std::unique_ptr<CSurface> thumbnails;   // 96 x 4320: slot n in rows 72n to 72n + 71
  plat::Point cursor{0, 0};
  uint8_t joystickPresent = 0;
  uint16_t joystickLatch = 0;  // keys posted for the joystick since it was last released
  uint32_t nextJoystickPost = 0;

 private:
  ISystemScreenHost* host_ = nullptr;
  // The common steps of the openers; `start` begins a screen that is not open yet.
  template <typename Start>
  bool OpenScreen(int id, Start start);
  // Reads the joystick and has the host post its keys; frame time `ms`.
  void PollJoystick(uint32_t ms);
  // Sound channels 35-40 let go once they have stopped with no screen open.
  void ReleaseStoppedSounds();
  CLoadScreen* LoadScreen() const;
  // The flags that live as long as a stack: the load screen's game loaded and the options
  // screen's returning to title.
  void ClearStackFlags();
  // Drops the entries of screens that have all closed but are not popped yet, and their flags.
  void EndClosedStack();
};
