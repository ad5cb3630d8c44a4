// A system-screen host for tests that need the screens or their manager without the whole
// program: the objects and answers are set by the test, the calls are recorded.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "sysscreen/SystemScreenHost.h"

// Lets system screens run against plain fields: object getters return borrowed pointers that stay
// null until the test sets them, and actions are counted or appended to vectors instead of being
// carried out. Posted keys, commands and closes are never delivered, so a test that wants their
// effect must cause it itself. The two quick-save permissions are both input and record, since the
// setters overwrite the fields the test preset.
class FakeSystemScreenHost : public ISystemScreenHost {
 public:
  struct PostedKey {
    int vk;
    bool down;
    // Lets a test compare recorded keys with expected ones. A press and a release of one key
    // differ: {65, true} is not equal to {65, false}.
    bool operator==(const PostedKey& o) const { return vk == o.vk && down == o.down; }
  };

  CScenarioEngine* Engine() override { return engine; }
  CStage* Stage() override { return stage; }
  CSoundSystem* Sound() override { return sound; }
  CMixerControl* Mixer() override { return mixer; }
  CSystemSaveFile* SaveFile() override { return saveFile; }
  CScreenManager* Screens() override { return screens; }
  IScreenHost* ScreenHost() override { return screenHost; }
  CArchiveSet* EffectArchive() override { return effectArchive; }
  CArchiveSet* VoiceArchive() override { return voiceArchive; }
  // The name is recorded before openEffect is asked, so an open that yields null still shows up.
  // The check for an unset openEffect matters because calling an empty std::function throws.
  CArchiveFile* OpenSoundEffectEntry(const std::string& name, bool silent) override {
    openedEffects.push_back(name);
    return openEffect ? openEffect(name, silent) : nullptr;
  }
  // Recorded apart from the effects, so the order between an effect and a voice can't be read
  // back.
  CArchiveFile* OpenVoiceEntry(const std::string& name, bool silent) override {
    openedVoices.push_back(name);
    return openVoice ? openVoice(name, silent) : nullptr;
  }

  void InvalidateAndUpdate(const plat::Rect& rect) override { invalidated.push_back(rect); }
  int ShowMessageBox(const std::string& text, unsigned) override {
    messageBoxes.push_back(text);
    return messageBoxAnswer;
  }
  void InterruptOnClick() override { ++interrupts; }
  void ResetMessageWindowButtons(const plat::Point*) override { ++buttonResets; }
  // Keeps the requested mode of each call in order; the second argument is dropped.
  void SetFullScreen(bool on, bool) override { fullScreenCalls.push_back(on); }
  void ReturnToTitle() override { ++returnsToTitle; }
  bool LeftLatch() override { return leftLatch; }
  // The call is counted even when applyAnswer makes it fail.
  bool ApplyScreenSettings() override {
    ++settingsApplied;
    return applyAnswer;
  }

  // Presses and releases go into one list, which keeps their order relative to each other.
  void PostJoystickKey(int vk, bool down) override { postedKeys.push_back({vk, down}); }
  void PostCommand(int id) override { postedCommands.push_back(id); }
  void PostClose() override { ++postedCloses; }

  uint8_t QuickSaveAllowed() override { return quickSaveAllowed; }
  uint8_t QuickLoadAllowed() override { return quickLoadAllowed; }
  void SetQuickSaveAllowed(uint8_t allowed) override { quickSaveAllowed = allowed; }
  void SetQuickLoadAllowed(uint8_t allowed) override { quickLoadAllowed = allowed; }
  bool HasQuickSave() override { return hasQuickSave; }
  // Counts the call without looking at hasQuickSave or quickLoadAllowed; holding back a forbidden
  // load is up to the caller.
  void QuickLoad() override { ++quickLoads; }
  IQuickSaves* QuickSaves() override { return nullptr; }
  // Succeeds for any slot number, and no picture is loaded.
  bool LoadSlotThumbnail(int32_t slot) override {
    thumbnailLoads.push_back(slot);
    return true;
  }
  bool LoadAllSlotThumbnails() override {
    ++allThumbnailLoads;
    return true;
  }

  // --- set by the test ---
  CScenarioEngine* engine = nullptr;
  CStage* stage = nullptr;
  CSoundSystem* sound = nullptr;
  CMixerControl* mixer = nullptr;
  CSystemSaveFile* saveFile = nullptr;
  CScreenManager* screens = nullptr;
  IScreenHost* screenHost = nullptr;
  CArchiveSet* effectArchive = nullptr;
  CArchiveSet* voiceArchive = nullptr;
  std::function<CArchiveFile*(const std::string& name, bool silent)> openEffect;
  std::function<CArchiveFile*(const std::string& name, bool silent)> openVoice;
  int messageBoxAnswer = 0;
  bool leftLatch = false;
  bool applyAnswer = true;
  bool hasQuickSave = false;
  // Starts at 0 while loading starts at 1, so a test that needs saving allowed must set it first.
  uint8_t quickSaveAllowed = 0;
  uint8_t quickLoadAllowed = 1;

  // --- recorded ---
  std::vector<std::string> openedEffects;
  std::vector<std::string> openedVoices;
  std::vector<plat::Rect> invalidated;
  std::vector<std::string> messageBoxes;
  int interrupts = 0;
  int buttonResets = 0;
  std::vector<bool> fullScreenCalls;
  int returnsToTitle = 0;
  int settingsApplied = 0;
  std::vector<PostedKey> postedKeys;
  std::vector<int> postedCommands;
  int postedCloses = 0;
  int quickLoads = 0;
  std::vector<int32_t> thumbnailLoads;
  int allThumbnailLoads = 0;
};
