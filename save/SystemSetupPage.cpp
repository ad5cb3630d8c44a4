// The "System set up" page of the settings sheet.
#include "save/SystemSetupPage.h"

#include <algorithm>

#include "app/GameApp.h"
#include "audio/SoundManager.h"
#include "scenario/ScenarioEngine.h"

namespace {

constexpr int kVoiceChannel = 32;
constexpr int kMusicChannel = 33;
constexpr int kEffectTestChannel = 34;
constexpr int kEffectChannels = 32;  // 0-31
// The sound groups' switches: voice, effects, music.
constexpr int kVoiceGroup = 0, kEffectGroup = 1, kMusicGroup = 2;

}  // namespace

CSystemSetupPage::CSystemSetupPage(CGameApp& app, CSoundManager* sound, CScenarioEngine* engine)
    : app_(app), sound_(sound), engine_(engine) {
  musicOn = app.musicOn;
  effectOn = app.effectOn;
  voiceOn = app.voiceOn;
  textShown = static_cast<uint8_t>(app.textOn);
  for (int i = 0; i < 6; ++i) switches[i] = app.settingsSwitches[i] ? 1 : 0;
  messageSpeed = static_cast<uint8_t>(3 - app.textSpeed);
  musicLevel = app.musicLevel;
  effectLevel = app.effectLevel;
  voiceLevel = app.voiceLevel;
  // The effect test sound is not loaded: the test is unavailable.
  switches[5] = 0;
  OnInitDialog();
}

CSystemSetupPage::Enabled CSystemSetupPage::Enabling() {
  const bool s = sound_ != nullptr;
  const uint32_t* group = app_.soundGroupSwitches;
  const bool voiceArchive = app_.voiceAvailable != 0;
  Enabled e{};
  e.voiceOnly = s && switches[1];
  e.text = switches[0];
  e.textAndVoice = s && switches[2] && voiceArchive;
  e.speed = switches[3];
  const uint8_t source = engine_ ? engine_->GetMusicSource() : 0;
  switch (source) {
    case 0:
    case 2:
    case 4:
      e.musicSlider = musicOn && group[kMusicGroup];
      e.musicCheck = group[kMusicGroup];
      // Streamed music needs the sound system; CD music plays through it here as well.
      if (!s) e.musicSlider = e.musicCheck = false;
      break;
    case 1: e.musicSlider = e.musicCheck = true; break;
    default: e.musicSlider = e.musicCheck = false; break;
  }
  e.effectSlider = s && effectOn && group[kEffectGroup];
  e.effectTest = e.effectSlider && switches[5];
  e.effectCheck = s && group[kEffectGroup];
  e.voiceSlider = voiceOn && group[kVoiceGroup] && voiceArchive;
  e.voiceTest = e.voiceSlider && switches[4];
  e.voiceCheck = s && group[kVoiceGroup] && voiceArchive;
  return e;
}

void CSystemSetupPage::OnInitDialog() {
  const bool s = sound_ != nullptr;
  const uint8_t source = engine_ ? engine_->GetMusicSource() : 0;
  if ((source == 2 || source == 4) && !s) musicOn = 0;
  if (!s) {
    effectOn = 0;
    voiceOn = 0;
    textShown = 1;
  }
  const Enabled e = Enabling();
  if (!e.textAndVoice && app_.messageMode == 1 && voiceOn && textShown) textShown = 0;
  mode = Mode::None;
  if (app_.messageMode != 2) {
    if (!textShown) mode = Mode::VoiceOnly;
    else if (voiceOn && s) mode = Mode::TextAndVoice;
    else mode = Mode::Text;
  }
  speedPosition_ = messageSpeed;
  musicPosition_ = musicLevel;
  effectPosition_ = effectLevel;
  voicePosition_ = voiceLevel;
  modified = false;
}

void CSystemSetupPage::OnMusicLevel() {
  musicLevel = static_cast<uint8_t>(std::min(musicPosition_, 255));
  if (sound_) sound_->SetChannelLevel(kMusicChannel, musicLevel);
}

void CSystemSetupPage::OnEffectLevel() {
  effectLevel = static_cast<uint8_t>(std::min(effectPosition_, 255));
  if (!sound_) return;
  for (int ch = 0; ch < kEffectChannels; ++ch)
    if (!sound_->IsFadingOut(ch)) sound_->SetChannelLevel(ch, effectLevel);
  sound_->SetChannelLevel(kEffectTestChannel, effectLevel);
}

void CSystemSetupPage::OnVoiceLevel() {
  voiceLevel = static_cast<uint8_t>(std::min(voicePosition_, 255));
  if (sound_ && sound_->IsChannelPlaying(kVoiceChannel)) sound_->SetChannelLevel(kVoiceChannel, voiceLevel);
}

void CSystemSetupPage::OnModeText() {
  mode = Mode::Text;
  textShown = 1;
  voiceOn = 0;
  if (sound_) sound_->StopChannel(kVoiceChannel, false);
}

void CSystemSetupPage::OnModeVoice(bool withText) {
  mode = withText ? Mode::TextAndVoice : Mode::VoiceOnly;
  textShown = withText ? 1 : 0;
  voiceOn = 1;
}

void CSystemSetupPage::OnMusicSwitch() {
  // Switching the music back on while the scenario plays it is left to the next music command.
  if (!musicOn && sound_) sound_->StopChannel(kMusicChannel, false);
}

void CSystemSetupPage::OnEffectSwitch() {
  if (!sound_) return;
  for (int ch = 0; ch < kEffectChannels; ++ch) {
    if (effectOn) {
      if (sound_->IsLooping(ch) && !sound_->IsChannelPlaying(ch) && !sound_->IsFadingOut(ch)) {
        sound_->SetChannelLevel(ch, effectLevel);
        sound_->ReplayIfLooping(ch);
        if (engine_) engine_->SetChannelState(ch, 2);
      }
    } else {
      if (sound_->IsLooping(ch)) sound_->StopLooping(ch);
      else sound_->StopChannel(ch, false);
      if (engine_) engine_->SetChannelState(ch, 0);
    }
  }
  if (!effectOn) sound_->StopChannel(kEffectTestChannel, false);
}

void CSystemSetupPage::OnVoiceSwitch() {
  if (voiceOn) {
    if (mode == Mode::Text) OnModeVoice(app_.messageMode != 1);
  } else {
    OnModeText();
  }
}

void CSystemSetupPage::Frame(plat::IDialogControls& ui, int top) {
  auto at = [top](int x, int y, int w, int h) { return plat::DuRect{x, y + top, w, h}; };
  const Enabled e = Enabling();
  const bool voiceOnlyLayout = app_.messageMode == 1;
  ui.GroupBox("Message Mode", at(7, 7, 221, 30));
  if (ui.RadioButton("Text", at(voiceOnlyLayout ? 115 : 15, 20, 60, 10), mode == Mode::Text, e.text)) {
    OnModeText();
    modified = true;
  }
  if (voiceOnlyLayout) {
    if (ui.RadioButton("Voice only", at(75, 20, 60, 10), mode == Mode::VoiceOnly, e.voiceOnly)) {
      OnModeVoice(false);
      modified = true;
    }
  } else if (ui.RadioButton("Text + Voice", at(115, 20, 80, 10), mode == Mode::TextAndVoice, e.textAndVoice)) {
    OnModeVoice(true);
    modified = true;
  }

  ui.GroupBox("Message Speed", at(7, 42, 221, 30));
  ui.Label("MIN", at(15, 56, 25, 10), plat::TextAlign::Left);
  ui.Label("MAX", at(195, 56, 25, 10), plat::TextAlign::Right);
  if (ui.Slider("speed", at(42, 54, 150, 14), speedPosition_, 0, 3, e.speed)) {
    messageSpeed = static_cast<uint8_t>(speedPosition_);
    modified = true;
  }

  ui.GroupBox("Sound Setting", at(7, 77, 221, 80));
  bool voice = voiceOn != 0, effects = effectOn != 0, music = musicOn != 0;
  if (ui.CheckBox("Voice", at(15, 92, 55, 10), voice, e.voiceCheck)) {
    voiceOn = voice ? 1 : 0;
    OnVoiceSwitch();
    modified = true;
  }
  if (ui.Slider("voice", at(72, 90, 105, 14), voicePosition_, 0, 256, e.voiceSlider)) {
    OnVoiceLevel();
    modified = true;
  }
  // The test sounds are not offered: their buttons stay disabled.
  ui.Button("Test##voice", at(182, 90, 40, 14), e.voiceTest, false);
  if (ui.CheckBox("Sound effects", at(15, 112, 55, 10), effects, e.effectCheck)) {
    effectOn = effects ? 1 : 0;
    OnEffectSwitch();
    modified = true;
  }
  if (ui.Slider("effects", at(72, 110, 105, 14), effectPosition_, 0, 256, e.effectSlider)) {
    OnEffectLevel();
    modified = true;
  }
  ui.Button("Test##effects", at(182, 110, 40, 14), e.effectTest, false);
  if (ui.CheckBox("BGM", at(15, 132, 55, 10), music, e.musicCheck)) {
    musicOn = music ? 1 : 0;
    OnMusicSwitch();
    modified = true;
  }
  if (ui.Slider("music", at(72, 130, 105, 14), musicPosition_, 0, 256, e.musicSlider)) {
    OnMusicLevel();
    modified = true;
  }
}

void CSystemSetupPage::OnOK() {
  if (sound_) {
    if (app_.voiceOn && !voiceOn) sound_->StopChannel(kVoiceChannel, false);
    if (app_.musicOn && !musicOn) sound_->StopChannel(kMusicChannel, false);
  }
  app_.voiceOn = voiceOn;
  app_.effectOn = effectOn;
  app_.musicOn = musicOn;
  app_.musicLevel = musicLevel;
  app_.effectLevel = effectLevel;
  app_.voiceLevel = voiceLevel;
  app_.textSpeed = static_cast<uint8_t>(3 - messageSpeed);
  app_.textOn = textShown;
  modified = false;
}

void CSystemSetupPage::OnCancel() {
  if (!sound_) return;
  sound_->SetChannelLevel(kMusicChannel, app_.musicLevel);
  for (int ch = 0; ch < kEffectChannels; ++ch)
    if (!sound_->IsFadingOut(ch)) sound_->SetChannelLevel(ch, app_.effectLevel);
  if (sound_->IsChannelPlaying(kVoiceChannel)) sound_->SetChannelLevel(kVoiceChannel, app_.voiceLevel);
}
