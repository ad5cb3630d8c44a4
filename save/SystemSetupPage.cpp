// The "System set up" page of the settings sheet.
#include "save/SystemSetupPage.h"

#include <algorithm>
#include <cstdio>

#include "audio/CdAudio.h"
#include "audio/MixerControl.h"
#include "audio/SoundManager.h"
#include "audio/SoundSystem.h"
#include "core/GameSettings.h"
#include "platform/Random.h"
#include "resource/ArchiveFile.h"
#include "resource/ArchiveSet.h"
#include "save/SheetHost.h"
#include "scenario/ScenarioEngine.h"
#include "stage/Stage.h"

namespace {

constexpr int kVoiceChannel = SoundChannel::kVoice;
constexpr int kMusicChannel = SoundChannel::kMusic;
constexpr int kEffectTestChannel = SoundChannel::kSettingsTest;
constexpr int kEffectChannels = SoundChannel::kEffectCount;
// The sound groups' switches: voice, effects, music.
constexpr int kVoiceGroup = 0, kEffectGroup = 1, kMusicGroup = 2;
// The settings switches of the two tests.
constexpr int kVoiceTestSwitch = 4, kEffectTestSwitch = 5;
// The mixer's music lines: the synthesizer and the CD group.
constexpr int kMixerSynth = 1, kMixerCd = 2;
constexpr const char* kEffectTestName = "SETEST";
constexpr const char* kVoiceTestName = "VTEST";
constexpr int kVoiceTestVariants = 7;  // VTEST0 .. VTEST6
constexpr const char* kEffectLoadFailed = "Loading sound effects files has failed.";
constexpr const char* kVoiceLoadFailed = "Loading voice files has failed.";

// Loads the archive's open entry into `channel` and closes the entry; false when it was not
// loaded.
bool LoadOpenEntry(CSoundSystem& sound, CArchiveSet* archive, CArchiveFile* entry, int channel) {
  // The result is held in a variable so that the entry is closed whether or not the sound loaded.
  // The size is taken from the entry while it is still open.
  const bool loaded = sound.LoadSound(entry, static_cast<uint32_t>(entry->EntrySize()), channel);
  if (archive) archive->CloseEntry();
  return loaded;
}

}  // namespace

// The order matters: the fields are copied from the settings record first, then LoadEffectTest may
// clear the effect test's switch, and OnInitDialog comes last because it derives the mode and the
// slider positions from the copied fields.
CSystemSetupPage::CSystemSetupPage(ISheetHost* host, GameSettings& app, CSoundManager* sound, CScenarioEngine* engine)
    : host_(host), app_(app), sound_(sound), engine_(engine) {
  musicOn = app.musicOn;
  effectOn = app.effectOn;
  voiceOn = app.voiceOn;
  textShown = static_cast<uint8_t>(app.textOn);
  for (int i = 0; i < 6; ++i) switches[i] = app.settingsSwitches[i] ? 1 : 0;
  // The slider runs the other way from the stored value: a textSpeed of 0 becomes position 3 at
  // the MAX end, and 3 becomes 0. This relies on textSpeed lying in 0-3; OnOK turns the value back
  // with the same subtraction.
  messageSpeed = static_cast<uint8_t>(3 - app.textSpeed);
  musicLevel = app.musicLevel;
  effectLevel = app.effectLevel;
  voiceLevel = app.voiceLevel;
  LoadEffectTest();
  OnInitDialog();
}

// The flags are set by the test buttons, so a page whose tests were not pressed leaves both
// channels alone. The effect test's channel is also released, while the voice channel is only
// stopped.
CSystemSetupPage::~CSystemSetupPage() {
  if (!sound_) return;
  if (effectTested) {
    sound_->StopChannel(kEffectTestChannel, false);
    sound_->ReleaseChannel(kEffectTestChannel);
  }
  if (voiceTested) sound_->StopChannel(kVoiceChannel, false);
}

CSoundSystem* CSystemSetupPage::SoundSystem() const { return host_ ? host_->Sound() : nullptr; }
CMixerControl* CSystemSetupPage::Mixer() const { return host_ ? host_->Mixer() : nullptr; }
CCdAudio* CSystemSetupPage::CdPlayer() const { return host_ ? host_->CdPlayer() : nullptr; }

void CSystemSetupPage::LoadEffectTest() {
  // A sound system comes only from a host, so the host is there wherever it is used below.
  CSoundSystem* system = sound_ ? SoundSystem() : nullptr;
  CArchiveFile* entry = system ? host_->OpenSoundEffectEntry(kEffectTestName, true) : nullptr;
  // An entry that cannot be opened disables the test button for this page without a message.
  if (!entry) {
    switches[kEffectTestSwitch] = 0;
    return;
  }
  // A sound that was found but did not load is reported, and the switch is cleared in the settings
  // record too, so a page built later from that record copies it as 0. OnCancel does not undo
  // this.
  if (!LoadOpenEntry(*system, host_->EffectArchive(), entry, kEffectTestChannel)) {
    host_->ShowMessageBox(kEffectLoadFailed, 0);
    switches[kEffectTestSwitch] = 0;
    app_.settingsSwitches[kEffectTestSwitch] = 0;
  }
}

// Works from the page's present fields and the settings record without changing either, so it can
// be called in each frame and follows a switch as soon as its field has changed.
CSystemSetupPage::Enabled CSystemSetupPage::Enabling() {
  const bool s = sound_ != nullptr;
  const uint32_t* group = app_.soundGroupSwitches;
  const bool voiceArchive = app_.voiceAvailable != 0;
  Enabled e{};
  e.voiceOnly = s && switches[1];
  e.text = switches[0];
  e.textAndVoice = s && switches[2] && voiceArchive;
  e.speed = switches[3];
  // The music controls by the story's music: none yet, a name no back end plays, streamed
  // (needs the sound system) or from the CD (needs the CD player).
  const uint8_t source = engine_ ? engine_->GetMusicSource() : 0;
  switch (source) {
    case CScenarioEngine::kMusicNone:
    case CScenarioEngine::kMusicStream:
    case CScenarioEngine::kMusicCd: {
      // With no music yet there is no back end to miss, so only the switches decide. The check box
      // does not depend on musicOn, otherwise music that is off could not be switched on again;
      // the slider does.
      const bool player = source == CScenarioEngine::kMusicStream ? s
                          : source == CScenarioEngine::kMusicCd   ? CdPlayer() != nullptr
                                                                  : true;
      e.musicSlider = player && musicOn && group[kMusicGroup];
      e.musicCheck = player && group[kMusicGroup];
      break;
    }
    case CScenarioEngine::kMusicUnplayable: e.musicSlider = e.musicCheck = true; break;
    default: e.musicSlider = e.musicCheck = false; break;
  }
  e.effectSlider = s && effectOn && group[kEffectGroup];
  // Builds on effectSlider, so the test needs the sound manager, the effect switch and the effect
  // group as well as its own switch, which LoadEffectTest clears when there is no sound to play.
  e.effectTest = e.effectSlider && switches[kEffectTestSwitch];
  e.effectCheck = s && group[kEffectGroup];
  // There is no test for the sound manager here: without one OnInitDialog sets voiceOn to 0, and
  // the controls that could set it again are disabled.
  e.voiceSlider = voiceOn && group[kVoiceGroup] && voiceArchive;
  e.voiceTest = e.voiceSlider && switches[kVoiceTestSwitch];
  e.voiceCheck = s && group[kVoiceGroup] && voiceArchive;
  return e;
}

// Brings the copied fields into a state the controls can show. The corrections stay in the page
// until OnOK copies them to the settings record. They must come before the call of Enabling, which
// reads the corrected fields.
void CSystemSetupPage::OnInitDialog() {
  const bool s = sound_ != nullptr;
  // Music whose back end is missing cannot be on.
  const uint8_t source = engine_ ? engine_->GetMusicSource() : 0;
  if ((source == CScenarioEngine::kMusicStream && !s) || (source == CScenarioEngine::kMusicCd && !CdPlayer()))
    musicOn = 0;
  // Without a sound manager text is the only way left to show a message, so it is forced on
  // together with switching voice and effects off.
  if (!s) {
    effectOn = 0;
    voiceOn = 0;
    textShown = 1;
  }
  const Enabled e = Enabling();
  // The voice-only layout has no button for text with voice. When that combination is set but not
  // available, the text is dropped: with messageMode 1, voiceOn 1, textShown 1 and switches[2] 0,
  // textShown becomes 0 and the mode below becomes VoiceOnly.
  if (!e.textAndVoice && app_.messageMode == 1 && voiceOn && textShown) textShown = 0;
  mode = Mode::None;
  // With messageMode 2 the mode stays None, so neither radio button is shown as chosen.
  if (app_.messageMode != 2) {
    if (!textShown) mode = Mode::VoiceOnly;
    else if (voiceOn && s) mode = Mode::TextAndVoice;
    else mode = Mode::Text;
  }
  // The sliders work on int positions of their own; Frame copies a position back to its byte field
  // only when the slider reports a change.
  speedPosition_ = messageSpeed;
  musicPosition_ = musicLevel;
  effectPosition_ = effectLevel;
  voicePosition_ = voiceLevel;
  modified = false;
}

// --- the sound as the settings ask -------------------------------------------------------------

void CSystemSetupPage::PutMusicLevel(uint8_t level) {
  // The level goes to both mixer lines and to the stream's channel, whichever of them is playing,
  // so no check of the music source is needed.
  if (CMixerControl* mixer = Mixer())
    for (int line : {kMixerSynth, kMixerCd}) mixer->SetLevel(line, level);
  if (sound_) sound_->SetChannelLevel(kMusicChannel, level);
}

void CSystemSetupPage::PutEffectLevel(uint8_t level) {
  if (!sound_) return;
  // A channel that is fading out keeps the level its fade has reached. The test channel is set
  // after the loop without that check.
  for (int ch = 0; ch < kEffectChannels; ++ch)
    if (!sound_->IsFadingOut(ch)) sound_->SetChannelLevel(ch, level);
  sound_->SetChannelLevel(kEffectTestChannel, level);
}

void CSystemSetupPage::PutVoiceLevel(uint8_t level) {
  // A silent voice channel is left alone; OnVoiceTest sets the level itself before it plays.
  if (sound_ && sound_->IsChannelPlaying(kVoiceChannel)) sound_->SetChannelLevel(kVoiceChannel, level);
}

// Does nothing unless the engine counts music as playing, so switching music on does not start a
// piece the story has not asked for. Music that is already sounding is not restarted.
void CSystemSetupPage::ResumeMusic(uint8_t level) {
  if (!engine_ || !engine_->IsMusicPlaying()) return;
  // Read before the stream's entry is closed and loaded again below, and passed on so that the
  // piece repeats as it did before.
  const bool loop = engine_->GetMusicLoop() != 0;
  if (engine_->GetMusicSource() == CScenarioEngine::kMusicStream && sound_) {
    if (sound_->IsChannelPlaying(kMusicChannel)) return;
    // The stream was stopped (or never started while the music was off): it is opened anew
    // from the music archive by the name the engine keeps.
    engine_->CloseMusicEntry();
    if (!engine_->LoadStreamMusic(1)) return;
    sound_->SetChannelLevel(kMusicChannel, level);
    sound_->PlayChannel(kMusicChannel, loop, false);
  } else if (engine_->GetMusicSource() == CScenarioEngine::kMusicCd) {
    if (CMixerControl* mixer = Mixer()) mixer->SetLevel(kMixerCd, level);
    CCdAudio* cd = CdPlayer();
    // A CD that is still open is not started again. After a switch-off that left it running,
    // lifting the mute in PutMusicSwitch is enough to make it heard.
    if (cd && !cd->IsOpen()) cd->Play();
  }
}

void CSystemSetupPage::PutMusicSwitch(bool on, uint8_t level, bool stopCd) {
  // The music mutes follow the switch, as the music commands set them.
  if (sound_) sound_->MuteMusic(!on);
  if (CMixerControl* mixer = Mixer()) mixer->SetCdMute(!on);
  if (on) {
    ResumeMusic(level);
    return;
  }
  // The stream is stopped on each switch-off, whatever stopCd says, which is why ResumeMusic has
  // to load it anew.
  if (sound_) sound_->StopChannel(kMusicChannel, false);
  if (stopCd)
    if (CCdAudio* cd = CdPlayer()) cd->Stop();
}

// Switching on brings back looping effects only; an effect that plays once and was cut off stays
// silent. The engine's state for a channel is changed together with the sound, so that the two
// agree.
void CSystemSetupPage::PutEffectSwitch(bool on, uint8_t level) {
  if (!sound_) return;
  sound_->MuteEffects(!on);
  for (int ch = 0; ch < kEffectChannels; ++ch) {
    if (on) {
      // Skips loops that already sound, so a repeated call does not start them over, and loops
      // that are fading out, which are meant to end.
      if (sound_->IsLooping(ch) && !sound_->IsChannelPlaying(ch) && !sound_->IsFadingOut(ch)) {
        sound_->SetChannelLevel(ch, level);
        sound_->ReplayIfLooping(ch);
        if (engine_) engine_->SetChannelState(ch, 2);
      }
    } else {
      // Looping channels take a stop of their own. The switch-on branch can restart only those
      // channels that IsLooping still reports afterwards.
      if (sound_->IsLooping(ch)) sound_->StopLooping(ch);
      else sound_->StopChannel(ch, false);
      if (engine_) engine_->SetChannelState(ch, 0);
    }
  }
  if (!on) sound_->StopChannel(kEffectTestChannel, false);
}

// --- the live controls -------------------------------------------------------------------------

void CSystemSetupPage::OnModeText() {
  // Mode, textShown and voiceOn are changed together here and in OnModeVoice, because the radio
  // buttons show the mode while OnOK stores the other two.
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

// Called after the check box has already changed voiceOn. Switching on moves the mode only from
// Text: to VoiceOnly when messageMode is 1, otherwise to TextAndVoice. From None the mode stays as
// it is. Switching off leads to Text from each mode.
void CSystemSetupPage::OnVoiceSwitch() {
  if (voiceOn) {
    if (mode == Mode::Text) OnModeVoice(app_.messageMode != 1);
  } else {
    OnModeText();
  }
}

void CSystemSetupPage::OnEffectTest() {
  // Set before the check for a sound manager; the destructor uses it to decide whether to stop and
  // release the channel.
  effectTested = 1;
  if (!sound_) return;
  // Plays what LoadEffectTest put into the channel when the page was built, so nothing is loaded
  // on a press. The level is set first so that the sound starts at the slider's volume.
  sound_->SetChannelLevel(kEffectTestChannel, effectLevel);
  sound_->PlayChannel(kEffectTestChannel, false, false);
}

void CSystemSetupPage::OnVoiceTest() {
  voiceTested = 1;
  CSoundSystem* system = sound_ ? SoundSystem() : nullptr;
  if (!system) return;
  char name[16];
  // A variant is drawn on each press, so the voice is loaded here and not in the constructor. A
  // name such as VTEST3 takes 7 of the 16 bytes with its terminator.
  std::snprintf(name, sizeof name, "%s%d", kVoiceTestName, plat::Random() % kVoiceTestVariants);
  CArchiveFile* entry = host_->OpenVoiceEntry(name, true);
  // A missing entry and a failed load end in the same message. With a null entry LoadOpenEntry is
  // not reached, so there is nothing to close.
  if (!entry || !LoadOpenEntry(*system, host_->VoiceArchive(), entry, kVoiceChannel)) {
    host_->ShowMessageBox(kVoiceLoadFailed, 0);
    return;
  }
  sound_->SetChannelLevel(kVoiceChannel, voiceLevel);
  sound_->PlayChannel(kVoiceChannel, false, false);
}

void CSystemSetupPage::Frame(plat::IDialogControls& ui, int top) {
  auto at = [top](int x, int y, int w, int h) { return plat::DuRect{x, y + top, w, h}; };
  // Taken once before the controls are drawn, so a switch changed in this frame enables or
  // disables the other controls from the next frame on.
  const Enabled e = Enabling();
  const bool voiceOnlyLayout = app_.messageMode == 1;
  ui.GroupBox("Message Mode", at(7, 7, 221, 30));
  // The same button has two places: x 115 to the right of "Voice only" at 75, or x 15 to the left
  // of "Text + Voice" at 115.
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
  // Copied after the radio buttons were handled, so a mode chosen in this frame already shows in
  // the Voice check box.
  bool voice = voiceOn != 0, effects = effectOn != 0, music = musicOn != 0;
  if (ui.CheckBox("Voice", at(15, 92, 55, 10), voice, e.voiceCheck)) {
    voiceOn = voice ? 1 : 0;
    OnVoiceSwitch();
    modified = true;
  }
  if (ui.Slider("voice", at(72, 90, 105, 14), voicePosition_, 0, 256, e.voiceSlider)) {
    // The slider goes up to 256 but the level is one byte. Without the limit, 256 would be cast to
    // 0 and the loudest position would be silent; with it, 256 gives 255.
    voiceLevel = static_cast<uint8_t>(std::min(voicePosition_, 255));
    PutVoiceLevel(voiceLevel);
    modified = true;
  }
  if (ui.Button("Test##voice", at(182, 90, 40, 14), e.voiceTest, false)) {
    OnVoiceTest();
    modified = true;
  }
  if (ui.CheckBox("Sound effects", at(15, 112, 55, 10), effects, e.effectCheck)) {
    effectOn = effects ? 1 : 0;
    PutEffectSwitch(effectOn != 0, effectLevel);
    modified = true;
  }
  if (ui.Slider("effects", at(72, 110, 105, 14), effectPosition_, 0, 256, e.effectSlider)) {
    effectLevel = static_cast<uint8_t>(std::min(effectPosition_, 255));
    PutEffectLevel(effectLevel);
    modified = true;
  }
  if (ui.Button("Test##effects", at(182, 110, 40, 14), e.effectTest, false)) {
    OnEffectTest();
    modified = true;
  }
  if (ui.CheckBox("BGM", at(15, 132, 55, 10), music, e.musicCheck)) {
    musicOn = music ? 1 : 0;
    // Passing false leaves the CD running under its mute, so ticking the box again makes it heard
    // without a new start.
    PutMusicSwitch(musicOn != 0, musicLevel, false);
    modified = true;
  }
  if (ui.Slider("music", at(72, 130, 105, 14), musicPosition_, 0, 256, e.musicSlider)) {
    musicLevel = static_cast<uint8_t>(std::min(musicPosition_, 255));
    PutMusicLevel(musicLevel);
    modified = true;
  }
}

// --- OK and Cancel -----------------------------------------------------------------------------

void CSystemSetupPage::OnOK() {
  // The comparisons need the old values in the settings record, so they must come before the
  // assignments below.
  if (sound_ && app_.voiceOn && !voiceOn) sound_->StopChannel(kVoiceChannel, false);
  if ((app_.effectOn != 0) != (effectOn != 0)) PutEffectSwitch(effectOn != 0, effectLevel);
  // The live check box has already silenced the music but left the CD running; this second call
  // with stopCd true is what stops it.
  if ((app_.musicOn != 0) != (musicOn != 0)) PutMusicSwitch(musicOn != 0, musicLevel, true);
  app_.voiceOn = voiceOn;
  app_.effectOn = effectOn;
  app_.musicOn = musicOn;
  // The levels are only stored: each slider put its level into effect when it was moved.
  app_.musicLevel = musicLevel;
  app_.effectLevel = effectLevel;
  app_.voiceLevel = voiceLevel;
  app_.textSpeed = static_cast<uint8_t>(3 - messageSpeed);
  app_.textOn = textShown;
  CStage* stage = host_ ? host_->Stage() : nullptr;
  if (engine_ && engine_->IsTextDelayOn() && stage) stage->SetTextSpeed(0, app_.textSpeed / 4);
  modified = false;
}

// Compares the other way round from OnOK: the record's values are the target and the page's fields
// tell what is heard now. The fields themselves are not set back.
void CSystemSetupPage::OnCancel() {
  // The settings record still holds the settings as they were before the page changed them.
  if ((app_.musicOn != 0) != (musicOn != 0)) PutMusicSwitch(app_.musicOn != 0, app_.musicLevel, false);
  // The levels are put back even when no switch changed, since a slider may have been moved alone.
  PutMusicLevel(app_.musicLevel);
  if ((app_.effectOn != 0) != (effectOn != 0)) PutEffectSwitch(app_.effectOn != 0, app_.effectLevel);
  // Needed after the switch as well, because PutEffectSwitch sets the level only on the loops it
  // restarts.
  PutEffectLevel(app_.effectLevel);
  // A voice that OnModeText stopped is not played again; only the level of one still playing is
  // set back.
  PutVoiceLevel(app_.voiceLevel);
}
