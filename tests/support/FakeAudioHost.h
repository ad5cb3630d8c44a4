// An audio host for tests of the sound, CD and movie players without the main window: the
// answers are fields the test sets, the calls are recorded.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioHost.h"
#include "resource/ArchiveFile.h"
#include "resource/ArchiveSet.h"

class FakeAudioHost : public IAudioHost {
 public:
  CMixerControl* Mixer() override { return mixer; }
  void InvalidateAndUpdate(const plat::Rect& rect) override { repaints.push_back(rect); }
  bool ResumeDelayPending(bool onlyWithoutSheet) override {
    return resumeDelayPending && !(onlyWithoutSheet && sheetActive);
  }
  void ClearResumeDelay() override { resumeDelayPending = false; }
  CArchiveSet* MusicArchive() override { return musicArchive.get(); }
  std::unique_ptr<CArchiveFile> FindMusicEntry(const std::string& name) override {
    return musicArchive ? musicArchive->OpenEntryHandle(name) : nullptr;
  }

  CMixerControl* mixer = nullptr;
  bool resumeDelayPending = false;
  bool sheetActive = false;
  std::unique_ptr<CArchiveSet> musicArchive;
  std::vector<plat::Rect> repaints;
};
