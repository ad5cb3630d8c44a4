// What the property sheets and their pages need from the program around them: the sound
// objects the settings page plays and sets, the stage it tells the text speed, the save file
// the save/load pages read their slots from, the effect and voice archives of the test sounds,
// the player-facing message box and the thumbnail strip of the screens.
#pragma once
#include <cstdint>
#include <string>

class CArchiveFile;
class CArchiveSet;
class CCdAudio;
class CMixerControl;
class CSoundSystem;
class CStage;
class CSystemSaveFile;

// Every getter answers the object the program holds at the moment of the call (null when it
// has none), since objects are replaced while the program runs.
class ISheetHost {
 public:
  virtual ~ISheetHost() = default;

  virtual CSoundSystem* Sound() = 0;
  virtual CMixerControl* Mixer() = 0;
  virtual CCdAudio* CdPlayer() = 0;
  virtual CStage* Stage() = 0;
  virtual CSystemSaveFile* SaveFile() = 0;
  virtual CArchiveSet* EffectArchive() = 0;
  virtual CArchiveSet* VoiceArchive() = 0;
  // An entry of the effect or voice archive by sound name; null when absent or without the
  // archive. The entry stays open in its set until the set closes it.
  virtual CArchiveFile* OpenSoundEffectEntry(const std::string& name, bool silent) = 0;
  virtual CArchiveFile* OpenVoiceEntry(const std::string& name, bool silent) = 0;
  // A message box with the program's title (flags as plat::mb); the button pressed.
  virtual int ShowMessageBox(const std::string& text, unsigned flags) = 0;
  // Copies slot `slot`'s thumbnail from the save file into the screens' strip; false when it
  // was not read.
  virtual bool LoadSlotThumbnail(int32_t slot) = 0;
};
