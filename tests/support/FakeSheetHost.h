// A property sheets' host for tests: it hands out the objects a test gives it, answers as the
// test sets it, and records the message boxes, thumbnail loads and archive entries asked.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "save/SheetHost.h"

struct FakeSheetHost final : ISheetHost {
  CSoundSystem* Sound() override { return sound; }
  CMixerControl* Mixer() override { return mixer; }
  CCdAudio* CdPlayer() override { return cdPlayer; }
  CStage* Stage() override { return stage; }
  CSystemSaveFile* SaveFile() override { return saveFile; }
  CArchiveSet* EffectArchive() override { return effectArchive; }
  CArchiveSet* VoiceArchive() override { return voiceArchive; }
  CArchiveFile* OpenSoundEffectEntry(const std::string& name, bool) override {
    entriesAsked.push_back("effect " + name);
    return effectEntry;
  }
  CArchiveFile* OpenVoiceEntry(const std::string& name, bool) override {
    entriesAsked.push_back("voice " + name);
    return voiceEntry;
  }
  int ShowMessageBox(const std::string& text, unsigned) override {
    boxes.push_back(text);
    return boxAnswer;
  }
  bool LoadSlotThumbnail(int32_t slot) override {
    thumbnailsLoaded.push_back(slot);
    return thumbnailAnswer;
  }

  // What the host hands out (null: the program has none).
  CSoundSystem* sound = nullptr;
  CMixerControl* mixer = nullptr;
  CCdAudio* cdPlayer = nullptr;
  CStage* stage = nullptr;
  CSystemSaveFile* saveFile = nullptr;
  CArchiveSet* effectArchive = nullptr;
  CArchiveSet* voiceArchive = nullptr;
  CArchiveFile* effectEntry = nullptr;
  CArchiveFile* voiceEntry = nullptr;
  int boxAnswer = 1;
  bool thumbnailAnswer = true;

  // What it was asked.
  std::vector<std::string> boxes;
  std::vector<int32_t> thumbnailsLoaded;
  std::vector<std::string> entriesAsked;
};
