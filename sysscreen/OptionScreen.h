// The options screen: a working copy of the player's settings edited with buttons, radio
// groups, switches, two test sounds and five sliders; sound volumes and mutes are heard at once,
// OK writes everything to the settings, the save file and three script variables, back restores.
#pragma once
#include <array>
#include <cstdint>

#include "screen/ScreenBase.h"

class ISystemScreenHost;

class GameSettings;
class COptionScreen : public CScreenBase {
 public:
  // Items.
  static constexpr int32_t kHelp = 0;
  static constexpr int32_t kReturnToTitle = 1;
  static constexpr int32_t kQuit = 2;
  static constexpr int32_t kOk = 3;
  static constexpr int32_t kBack = 4;
  static constexpr int32_t kFullScreen = 5;
  static constexpr int32_t kWindow = 6;
  static constexpr int32_t kEffectSpeed100 = 7;
  static constexpr int32_t kEffectSpeed50 = 8;
  static constexpr int32_t kEffectSpeed0 = 9;
  static constexpr int32_t kSkipAll = 10;
  static constexpr int32_t kSkipRead = 11;
  static constexpr int32_t kEffectTest = 12;
  static constexpr int32_t kVoiceTest = 13;
  static constexpr int32_t kSwitchA = 14;
  static constexpr int32_t kMusicSwitch = 15;
  static constexpr int32_t kEffectsSwitch = 16;
  static constexpr int32_t kVoiceSwitch = 17;
  static constexpr int32_t kFirstSpeaker = 18;  // 18-21: the voices of speakers 0-3
  static constexpr int32_t kLastSpeaker = 21;
  static constexpr int32_t kAutoForwardSlider = 26;
  static constexpr int32_t kTextSpeedSlider = 27;
  static constexpr int32_t kMusicSlider = 28;
  static constexpr int32_t kEffectSlider = 29;
  static constexpr int32_t kVoiceSlider = 30;
  static constexpr int32_t kNoQuickConfirm = 31;
  static constexpr int32_t kSwitchBOff = 32;
  static constexpr int32_t kSwitchBOn = 33;
  static constexpr int kItemCount = 34;
  static constexpr int kLookCount = 50;
  static constexpr int kNavRecords = 40;
  static constexpr int kTrackLength = 232;  // pixels of a slider's track

  // The settings being edited.
  struct Values {
    uint8_t fullScreen = 0;
    int32_t textSpeed = 0;  // 0-128: 128 - the application's text speed
    uint8_t effectsMuted = 0;
    int32_t effectVolume = 0;
    uint8_t musicMuted = 0;
    int32_t musicVolume = 0;
    uint8_t voiceMuted = 0;
    int32_t voiceVolume = 0;
    int32_t skipKind = 0;  // 0 all messages, 1 read messages only
    uint8_t switchA = 0;   // mirrored into script variable 21
    uint8_t switchB = 0;   // mirrored into script variable 19
    uint8_t noQuickConfirm = 0;
    int32_t autoForwardSpeed = 0;  // 0-25: 26 - the save file's wait factor
    int32_t effectSpeed = 0;       // 0, 50 or 100
    std::array<uint8_t, 255> speakerVoices{};  // bit 1: the speaker's voice is played
  };

  // `host` may be null: the screen then works without the program's objects.
  explicit COptionScreen(ISystemScreenHost* host = nullptr);
  ~COptionScreen() override;

  void Reset() override;
  bool Load() override;
  bool ApplySettings() override;
  void OnOpening() override;
  void OnBusy() override;
  void OnClosing() override;
  int32_t FilterItem(int32_t item) override;
  void OnLButtonDown(unsigned flags, const plat::Point* point) override;
  void OnLButtonUp(unsigned flags, const plat::Point* point) override;
  void OnRButtonDown(unsigned flags, const plat::Point* point) override;
  void OnMouseMove(unsigned flags, const plat::Point* point) override;
  void OnEscPressed(int vk, int repeat, unsigned flags) override;
  void OnLeftPressed(int vk, int repeat, unsigned flags) override;
  void OnRightPressed(int vk, int repeat, unsigned flags) override;
  void OnEnterReleased(int vk, int repeat, unsigned flags) override;
  void OnPageUpPressed(int vk, int repeat, unsigned flags) override;
  void OnPageDownPressed(int vk, int repeat, unsigned flags) override;
  void OnTabPressed(int vk, int repeat, unsigned flags) override;
  void OnHomePressed(int vk, int repeat, unsigned flags) override;
  void OnEndPressed(int vk, int repeat, unsigned flags) override;
  void OnItemSelected(int32_t item) override;
  void DrawItemNormal(int32_t item, bool userAction) override;
  void DrawItemHover(int32_t item, bool userAction) override;
  void DrawItemPressed(int32_t item, bool userAction) override;

  // The slider's value for a mouse x (clamped to the track), and its knob's x for a value.
  static int32_t SliderValueAt(int32_t item, int x);
  static int32_t KnobX(int32_t item, int32_t value);
  // Writes the working values to the settings, the save file and the variables; OK's work.
  void Apply();
  // Puts back what back or a confirmed return to title must undo: the display, the text speed
  // and the sound settings, which were applied while editing.
  void Restore();
  // A confirmed return to title (result 1) restores, starts the title scenario and closes.
  static int32_t OptionReturnToTitleCallback(int32_t result, uintptr_t screen);

  std::array<ScreenButton, kLookCount> looks{};
  uint8_t returningToTitle = 0;
  uint8_t okPressed = 0;
  int32_t draggedSlider = kNoItem;
  uint8_t windowSwitchPossible = 0;
  uint8_t effectsDevice = 0, musicDevice = 0, voiceDevice = 0;
  Values working;
  Values saved;
  int32_t shownCaption = -1;

 private:
  ISystemScreenHost* host_ = nullptr;
  // The look an item is drawn in for the asked look 0-3 with its current value; -1 not drawn.
  int LookFor(int32_t item, int look) const;
  // The look record of an item for its current value; -1 none.
  int RecordFor(int32_t item) const;
  // Draws the item in look 0-3 into `slot` (0 the screen, 5 the opening picture); false when
  // nothing was drawn.
  bool DrawItemInto(int32_t item, int look, int slot);
  void DrawSlider(int32_t item, int look, int slot);
  void DrawItemLook(int32_t item, int look, bool userAction);
  int32_t& SliderValue(int32_t item);
  // Sets a slider (clamped), draws it in `look`, applies a volume at once and flushes.
  void MoveSlider(int32_t item, int32_t value, int look);
  void StepSlider(int vk);
  void PlayClick();
  // The sound settings of `v` to the sound system and the application's settings.
  void PutSound(GameSettings& app, const Values& v);
  void PutTextSpeed(GameSettings& app, int32_t value);
  bool ClassDisabled(int32_t item) const;
};
