// What the system screens and their manager need from the program that runs them: the engine
// objects they work on, the window's services, the quick-save ring and the work posted to the
// window. The program implements it and hands it to the screen manager, which hands it on.
#pragma once
#include <cstdint>
#include <string>

#include "platform/Types.h"

class CArchiveFile;
class CArchiveSet;
class CMixerControl;
class CScenarioEngine;
class CScreenManager;
class CSoundManager;
class CSoundSystem;
class CStage;
class CSystemSaveFile;
class IQuickSaves;
class IScreenHost;

class ISystemScreenHost {
 public:
  virtual ~ISystemScreenHost() = default;

  // --- the objects, as they are at the moment of the call (each may be null) ------------------
  virtual CScenarioEngine* Engine() = 0;
  virtual CStage* Stage() = 0;
  virtual CSoundSystem* Sound() = 0;
  virtual CMixerControl* Mixer() = 0;
  virtual CSystemSaveFile* SaveFile() = 0;
  virtual CScreenManager* Screens() = 0;
  // The host the screens (and their base) reach the window through.
  virtual IScreenHost* ScreenHost() = 0;
  virtual CArchiveSet* EffectArchive() = 0;
  virtual CArchiveSet* VoiceArchive() = 0;
  // Entries of the effect and voice archives by sound name; null when absent or without the
  // archive. The entry stays open in its set until the set closes it.
  virtual CArchiveFile* OpenSoundEffectEntry(const std::string& name, bool silent) = 0;
  virtual CArchiveFile* OpenVoiceEntry(const std::string& name, bool silent) = 0;

  // --- the window -----------------------------------------------------------------------------
  virtual void InvalidateAndUpdate(const plat::Rect& rect) = 0;
  virtual int ShowMessageBox(const std::string& text, unsigned flags) = 0;
  // A click that ends a wait of the story (joystick button 1 let go).
  virtual void InterruptOnClick() = 0;
  virtual void ResetMessageWindowButtons(const plat::Point* point) = 0;
  virtual void SetFullScreen(bool on, bool force) = 0;
  virtual void ReturnToTitle() = 0;
  // Whether the left button is held as the window's input saw it.
  virtual bool LeftLatch() = 0;
  // After the screens have changed the game: the script-defined options' values and the
  // screens' own settings; false when a screen refused.
  virtual bool ApplyScreenSettings() = 0;

  // --- work handled after the current message, as a posted message is (nothing once the
  // window has gone) ---------------------------------------------------------------------------
  // A key message of joystick 1, marked as the joystick's.
  virtual void PostJoystickKey(int vk, bool down) = 0;
  // A menu command of the window (help, the skip modes).
  virtual void PostCommand(int id) = 0;
  // The window's close request, as the close box gives it.
  virtual void PostClose() = 0;

  // --- saves ----------------------------------------------------------------------------------
  virtual uint8_t QuickSaveAllowed() = 0;
  virtual uint8_t QuickLoadAllowed() = 0;
  virtual void SetQuickSaveAllowed(uint8_t allowed) = 0;
  virtual void SetQuickLoadAllowed(uint8_t allowed) = 0;
  // A slot of the quick-save ring holds a record.
  virtual bool HasQuickSave() = 0;
  virtual void QuickLoad() = 0;
  // The quick save and load the confirmations act on (their callbacks' value).
  virtual IQuickSaves* QuickSaves() = 0;
  // Copies a slot's thumbnail from the save file into the screens' strip; all used slots.
  virtual bool LoadSlotThumbnail(int32_t slot) = 0;
  virtual bool LoadAllSlotThumbnails() = 0;
};

// The channel manager of the host's sound system; null without a host, a sound system or sound.
CSoundManager* SoundManagerOf(ISystemScreenHost* host);
