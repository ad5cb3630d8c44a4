// The settings sheet's fixed page "System set up": message mode, message speed, and the voice,
// effect and music switches with their volumes. Changes are heard at once; OK keeps them in the
// application's settings, Cancel restores the levels.
#pragma once
#include <cstdint>
#include <string>

#include "platform/Dialog.h"

class CGameApp;
class CSoundManager;
class CScenarioEngine;

class CSystemSetupPage {
 public:
  // Copies the settings from the application object. `sound` is null without a sound system.
  CSystemSetupPage(CGameApp& app, CSoundManager* sound, CScenarioEngine* engine);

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
  Mode mode = Mode::None;
  bool modified = false;

  // What the controls are enabled for now.
  struct Enabled {
    bool text, voiceOnly, textAndVoice, speed, musicCheck, musicSlider, effectCheck, effectSlider, effectTest,
        voiceCheck, voiceSlider, voiceTest;
  };
  Enabled Enabling();

 private:
  void OnMusicLevel();
  void OnEffectLevel();
  void OnVoiceLevel();
  void OnModeText();
  void OnModeVoice(bool withText);
  void OnMusicSwitch();
  void OnEffectSwitch();
  void OnVoiceSwitch();

  CGameApp& app_;
  CSoundManager* sound_;
  CScenarioEngine* engine_;
  int musicPosition_ = 0, effectPosition_ = 0, voicePosition_ = 0, speedPosition_ = 0;
};
