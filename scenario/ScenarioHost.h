// What the scenario engine reaches of the program around it: the objects it drives (stage,
// sound, archives, cursors, the save file, the popup windows), the game window and the system
// screens. The program implements it and hands it to the engine; every getter answers the
// object as it is at the moment of the call (archives and the sound system are replaced while
// the game runs), null while it does not exist.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Types.h"
#include "scenario/SystemScreenIds.h"

class CArchiveFile;
class CArchiveSet;
class CCdAudio;
class CCursorManager;
class CMixerControl;
class CMoviePlayer;
class CPictureArchive;
class CPopupMessageWnd;
class CPopupSelectWnd;
class CSoundSystem;
class CStage;
class CSystemSaveFile;

// The archive sets of sounds and data that the archive commands replace.
enum class SoundArchive { Midi, OggMusic, Effect, Voice, Data };

class IScenarioHost {
 public:
  virtual ~IScenarioHost() = default;

  // --- objects ------------------------------------------------------------------------------
  virtual CStage* Stage() = 0;
  virtual CSoundSystem* Sound() = 0;
  virtual CMixerControl* Mixer() = 0;
  virtual CCdAudio* CdPlayer() = 0;
  virtual CMoviePlayer* Movies() = 0;
  virtual CCursorManager* Cursors() = 0;
  virtual CSystemSaveFile* SaveFile() = 0;
  virtual CPictureArchive* Pictures() = 0;
  virtual CArchiveSet* Archive(SoundArchive which) = 0;
  // The archive commands: the new set takes the old one's place (null: none).
  virtual void ReplacePictures(std::unique_ptr<CPictureArchive> pictures) = 0;
  virtual void ReplaceArchive(SoundArchive which, std::unique_ptr<CArchiveSet> set) = 0;
  // An entry of the effect, voice or Ogg music archive by sound name (".WAV" looked up as
  // ".OGG"); null when absent or without the archive. It stays open in its set until closed.
  virtual CArchiveFile* OpenSoundEntry(SoundArchive which, const std::string& name, bool silent) = 0;
  // The popup choice window and popup text window 0-4; never null while the host exists.
  virtual CPopupSelectWnd* PopupChoice() = 0;
  virtual CPopupMessageWnd* PopupText(int window) = 0;
  // Plays the movie the player has opened in the window; false when it does not start.
  virtual bool PlayMovie() = 0;

  // --- the window -----------------------------------------------------------------------------
  virtual bool HasWindow() = 0;
  // The window is being closed (read by the colour-fade worker thread as well).
  virtual bool IsQuitting() = 0;
  virtual void InvalidateAndUpdate(const plat::Rect& rect) = 0;
  // A message box with game input suspended.
  virtual int ShowMessageBox(const std::string& text, unsigned flags) = 0;
  virtual void SetFullScreen(bool on, bool force) = 0;
  virtual void SetModalActive(uint8_t active) = 0;
  // One frame update of the window (the wait of a transition with music); false when the
  // story is gone afterwards.
  virtual bool UpdateFrame(uint32_t now) = 0;
  // 1 a message window is shown, 2 they are hidden by the player, 0 none is open.
  virtual int GetMessageWindowState() = 0;
  virtual void ShowMessageWindowsAndActivate(int mode) = 0;
  // The colour fade with music: the fade is marked busy and `work` started on the window's
  // worker thread; false (still busy) when no thread could be had, and the caller runs `work`
  // itself. `work` ends by calling EndColourFade.
  virtual bool StartColourFade(std::function<void()> work) = 0;
  // The fade's end, on the worker thread: the window repaints on its own thread unless it is
  // being closed, and the fade is no longer busy.
  virtual void EndColourFade() = 0;
  // The frame update ends the command once the music has stopped.
  virtual void RequestMusicStopWait() = 0;
  // Whether message skip shortens the effects.
  virtual bool IsMessageSkip() = 0;
  // The window's switch that lets the player open the message history (1 allowed).
  virtual uint8_t BacklogAllowed() = 0;
  virtual void SetBacklogAllowed(uint8_t allowed) = 0;

  // --- the system screens (ids are system_screen's) -------------------------------------------
  virtual bool IsSystemScreenActive() = 0;
  virtual bool OpenOptionScreen() = 0;
  virtual bool OpenSaveScreen() = 0;
  virtual bool OpenLoadScreen() = 0;
  virtual bool OpenTitleScreen(int32_t variable) = 0;
  virtual bool OpenConfirmScreen(const char* text, ConfirmCallback callback, uintptr_t value) = 0;
  virtual void SetScreenMode(int id, int32_t value) = 0;
  virtual void SetScreenPictureName(int id, int index, const char* name) = 0;
  virtual bool ApplyScreenSettings() = 0;
};
