// What the screens and the message windows need from the program that owns them: the game
// window, its input latches, and the objects they draw through and play on. The program hands
// one in right after making a screen; a screen without one draws nothing outside itself, plays
// nothing and reports no window.
#pragma once
#include <cstdint>
#include <string>

#include "platform/Clock.h"
#include "platform/Types.h"

class CArchiveFile;
class CArchiveSet;
class CCursorManager;
class CPictureArchive;
class CSoundSystem;
class CStage;
class CSurface;
class CSystemSaveFile;

// The window's mouse-button latches: 1 while the button is held on the window.
struct ButtonLatches {
  uint8_t left = 0;
  uint8_t right = 0;
  uint8_t middle = 0;
};

class IScreenHost {
 public:
  virtual ~IScreenHost() = default;

  // --- the window ----------------------------------------------------------------------------
  virtual bool HasWindow() const = 0;
  virtual void InvalidateAndUpdate(const plat::Rect& rect) = 0;
  virtual int ShowMessageBox(const std::string& text, unsigned flags) = 0;
  // A menu command of the window, as if the player had chosen it.
  virtual void OnCommand(int id) = 0;
  virtual bool OpenSystemMenu() = 0;
  virtual bool IsSystemScreenActive() const = 0;
  // 0 none, 1 text mode, 2 choice mode (the message windows' state as the window routes input).
  virtual int GetMessageWindowState() const = 0;
  // A click that may break a wait of the story.
  virtual void InterruptOnClick() = 0;
  // The window's input-enabled byte.
  virtual uint8_t InputEnabled() const = 0;
  virtual void SetInputEnabled(uint8_t on) = 0;
  virtual ButtonLatches Latches() const = 0;
  // The left button's release being handled came from the keyboard (Return or Space).
  virtual bool KeyboardClick() const = 0;

  // --- objects, read when asked (they may be replaced while the game runs); each may be null --
  virtual CStage* Stage() = 0;
  virtual CPictureArchive* Pictures() = 0;
  virtual CSoundSystem* Sound() = 0;
  virtual CCursorManager* Cursors() = 0;
  virtual CArchiveSet* EffectArchive() = 0;
  virtual CArchiveSet* VoiceArchive() = 0;
  // An open entry of the effect or voice archive (closed through its archive); null when missing.
  virtual CArchiveFile* OpenSoundEffectEntry(const std::string& name, bool silent) = 0;
  virtual CArchiveFile* OpenVoiceEntry(const std::string& name, bool silent) = 0;
  // The screen manager's frame surface and the strip of save thumbnails.
  virtual CSurface* ScreenBackdrop() = 0;
  virtual CSurface* ThumbnailStrip() = 0;
  // The save file whose system block holds the player's options.
  virtual const CSystemSaveFile* SaveFile() const = 0;
  // The player's effect speed, 0-100 (percent of every duration cut away).
  virtual int EffectSpeed() const = 0;

  // --- save slots as the screens show them (slot -1: the game as it stands) -----------------
  // The slot's saved time; false when it cannot be read.
  virtual bool ReadSlotTime(int32_t slot, plat::SystemTime* out) const = 0;
  // The comment of the slot's save caption, as stored (at most 160 bytes, no terminator kept).
  virtual bool ReadSlotComment(int32_t slot, std::string* out) const = 0;
};
