// The settings sheet's fixed page "System set up": message mode, message speed, and the voice,
// effect and music switches with their volumes and test sounds. Changes are heard at once; OK
// keeps them in the application's settings, Cancel gives the sound back its earlier state.
#pragma once
#include <cstdint>
#include <string>

#include "platform/Dialog.h"

class CCdAudio;
class CMixerControl;
class CSoundSystem;
class GameSettings;
class ISheetHost;
class CSoundManager;
class CScenarioEngine;

class CSystemSetupPage {
 public:
  // Copies the settings from the settings record and loads the effect test sound into
  // channel 34. `sound` is null without a sound system; `host` gives the sound system, the
  // mixer, the CD player, the stage and the test sounds' archives (null: none of them).
  CSystemSetupPage(ISheetHost* host, GameSettings& app, CSoundManager* sound, CScenarioEngine* engine);
  // Silences the test sounds the page played.
  ~CSystemSetupPage();
  CSystemSetupPage(const CSystemSetupPage&) = delete;
  CSystemSetupPage& operator=(const CSystemSetupPage&) = delete;

  std::string Caption() const { return "System set up"; }
  void OnInitDialog();
  void Frame(plat::IDialogControls& ui, int top);
  void OnOK();
  void OnCancel();

  // The message-mode radio buttons.
  enum class Mode { None, Text, VoiceOnly, TextAndVoice };

  // The page's fields, as the controls change them.
  uint32_t musicOn = 0, effectOn = 0, voiceOn = 0;
  uint8_t textShown = 0;
  uint8_t switches[6] = {};  // text, voice only, text and voice, speed slider, voice test, effect test
  uint8_t messageSpeed = 0;
  uint8_t musicLevel = 0, effectLevel = 0, voiceLevel = 0;
  uint8_t effectTested = 0, voiceTested = 0;  // set once a test sound was played
  Mode mode = Mode::None;
  bool modified = false;

  // What the controls are enabled for now.
  struct Enabled {
    bool text, voiceOnly, textAndVoice, speed, musicCheck, musicSlider, effectCheck, effectSlider, effectTest,
        voiceCheck, voiceSlider, voiceTest;
  };
  Enabled Enabling();

 private:
  void LoadEffectTest();
  void OnModeText();
  void OnModeVoice(bool withText);
  void OnVoiceSwitch();
  void OnEffectTest();
  void OnVoiceTest();
  // The sound as a music, effect or voice setting asks: used by the live controls, by OK and
  // by Cancel with the application's settings.
  void PutMusicLevel(uint8_t level);
  void PutEffectLevel(uint8_t level);
  void PutVoiceLevel(uint8_t level);
  // `stopCd`: a switch-off also stops the CD (OK and Cancel; the live check box leaves it).
  void PutMusicSwitch(bool on, uint8_t level, bool stopCd);
  void PutEffectSwitch(bool on, uint8_t level);
  // The music the engine counts as playing, started again at `level` when it is silent.
  void ResumeMusic(uint8_t level);
  // The host's objects as they are now; null without a host.
  CSoundSystem* SoundSystem() const;
  CMixerControl* Mixer() const;
  CCdAudio* CdPlayer() const;

  ISheetHost* host_;
  GameSettings& app_;
  CSoundManager* sound_;
  CScenarioEngine* engine_;
  int musicPosition_ = 0, effectPosition_ = 0, voicePosition_ = 0, speedPosition_ = 0;
};
