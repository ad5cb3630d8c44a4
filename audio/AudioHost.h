// What the sound, CD and movie players need from the program around them: the mixer, a
// repaint of the window, the resume delay of the voice and music levels, and the music
// archive. Every answer is read when asked: the objects behind it are replaced at run time.
#pragma once
#include <memory>
#include <string>

#include "platform/Types.h"

class CArchiveFile;
class CArchiveSet;
class CMixerControl;

class IAudioHost {
 public:
  virtual ~IAudioHost() = default;

  // The mixer whose CD line group the CD fades move; null without one.
  virtual CMixerControl* Mixer() = 0;
  // Paints the window's rectangle now.
  virtual void InvalidateAndUpdate(const plat::Rect& rect) = 0;
  // A resume has armed the one-time wait before the next voice or music level change; with
  // `onlyWithoutSheet` not while a dialog sheet is open.
  virtual bool ResumeDelayPending(bool onlyWithoutSheet) = 0;
  virtual void ClearResumeDelay() = 0;
  // The Ogg music archive; null without one.
  virtual CArchiveSet* MusicArchive() = 0;
  // A music entry as a file of the caller's own; null when absent or without the archive.
  virtual std::unique_ptr<CArchiveFile> FindMusicEntry(const std::string& name) = 0;
};
