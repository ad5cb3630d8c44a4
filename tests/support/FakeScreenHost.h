// A screen host for tests that make screens or message windows without starting the program:
// it records what the screens ask of the window and answers what the test sets.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "screen/ScreenHost.h"

// Stands in for the window behind a screen: the getters answer from public fields, and requests
// such as repaints, boxes and commands are only appended to a vector or counted. InputEnabled and
// SetInputEnabled share one field, so a screen reads back what it last wrote. The pointers are
// borrowed and null until the test sets them, so their objects must outlive the screen's use of
// them.
struct FakeScreenHost : IScreenHost {
  bool HasWindow() const override { return hasWindow; }
  void InvalidateAndUpdate(const plat::Rect& rect) override { repaints.push_back(rect); }
  // The answer is 0 for every box and the flags are dropped; a test can check the text alone.
  int ShowMessageBox(const std::string& text, unsigned) override {
    boxes.push_back(text);
    return 0;
  }
  void OnCommand(int id) override { commands.push_back(id); }
  // Reports success without touching systemScreenActive, so a test that needs the screen to count
  // as open sets that field too.
  bool OpenSystemMenu() override {
    ++systemMenuOpens;
    return true;
  }
  bool IsSystemScreenActive() const override { return systemScreenActive; }
  int GetMessageWindowState() const override { return messageWindowState; }
  void InterruptOnClick() override { ++interrupts; }
  uint8_t InputEnabled() const override { return inputEnabled; }
  void SetInputEnabled(uint8_t on) override { inputEnabled = on; }
  ButtonLatches Latches() const override { return latches; }
  bool KeyboardClick() const override { return keyboardClick; }
  CStage* Stage() override { return stage; }
  CPictureArchive* Pictures() override { return pictures; }
  CSoundSystem* Sound() override { return sound; }
  CCursorManager* Cursors() override { return cursors; }
  CArchiveSet* EffectArchive() override { return nullptr; }
  CArchiveSet* VoiceArchive() override { return nullptr; }
  CArchiveFile* OpenSoundEffectEntry(const std::string&, bool) override { return nullptr; }
  CArchiveFile* OpenVoiceEntry(const std::string&, bool) override { return nullptr; }
  CSurface* ScreenBackdrop() override { return backdrop; }
  CSurface* ThumbnailStrip() override { return thumbnails; }
  const CSystemSaveFile* SaveFile() const override { return nullptr; }
  int EffectSpeed() const override { return effectSpeed; }
  // A slot missing from the map gives false and leaves *out as it was. With only slot 3 filled,
  // slot 3 gives its time and true, slot 4 gives false.
  bool ReadSlotTime(int32_t slot, plat::SystemTime* out) const override {
    const auto it = slotTimes.find(slot);
    if (it == slotTimes.end()) return false;
    *out = it->second;
    return true;
  }
  // Looked up apart from slotTimes, so a slot can have a time but no comment.
  bool ReadSlotComment(int32_t slot, std::string* out) const override {
    const auto it = slotComments.find(slot);
    if (it == slotComments.end()) return false;
    *out = it->second;
    return true;
  }

  // Answers.
  bool hasWindow = true;
  bool systemScreenActive = false;
  int messageWindowState = 0;
  uint8_t inputEnabled = 0;
  ButtonLatches latches;
  bool keyboardClick = false;
  CStage* stage = nullptr;
  CPictureArchive* pictures = nullptr;
  CSoundSystem* sound = nullptr;
  CCursorManager* cursors = nullptr;
  CSurface* backdrop = nullptr;
  CSurface* thumbnails = nullptr;
  int effectSpeed = 0;
  std::map<int32_t, plat::SystemTime> slotTimes;
  std::map<int32_t, std::string> slotComments;
  // Records.
  std::vector<plat::Rect> repaints;
  std::vector<std::string> boxes;
  std::vector<int> commands;
  int systemMenuOpens = 0;
  int interrupts = 0;
};
