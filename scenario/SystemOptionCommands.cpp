// The system option commands: setting the application's presentation and sound switches and the
// engine's modes (55), jumping on them (58) and copying system values into variables (75).
#include "audio/SoundManager.h"
#include "core/GameSettings.h"
#include "platform/Keys.h"
#include "platform/Platform.h"
#include "savefile/OptionBytes.h"
#include "savefile/SystemSaveFile.h"
#include "scenario/ScenarioEngine.h"
#include "scenario/ScenarioHost.h"
#include "stage/Stage.h"

namespace {
// The largest value each item of command 55 accepts; items beyond the table accept none.
constexpr uint8_t kAnyValue = 255;
// Indexed by the item number and compared with the value as an unsigned byte, so 0 is accepted by
// each of the 24 items. An entry does not mean that the item does something: 11, 16, 17 and 20
// pass the check and fall into the switch's default.
constexpr uint8_t kMaxOptionValue[24] = {2, 2, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1,
                                         1, 1, 3, 1, 1, kAnyValue, 1, 1, kAnyValue, kAnyValue, kAnyValue, kAnyValue};

uint32_t Bit(bool on) { return on ? 1u : 0u; }
}  // namespace

int CScenarioEngine::CmdSetOption() {
  const auto item = static_cast<uint8_t>(ReadValue());
  const auto v = static_cast<uint8_t>(ReadValue());
  // The command is ended before the checks, so a rejected item or value still leaves it finished,
  // and the early return needs no call of its own.
  EndCommand();
  GameSettings* app = Settings();
  // The item is tested against the table's size before it is used as an index. A refused value
  // changes no setting at all.
  if (operandFault || !app || item >= sizeof kMaxOptionValue || v > kMaxOptionValue[item]) return 1;
  const bool sound = SoundManager() != nullptr;
  uint32_t* sw = app->settingsSwitches;
  uint32_t* group = app->soundGroupSwitches;
  switch (item) {
    case 0:
      // Values 0 and 2 set the three switches alike and leave textOn and voiceOn as they were.
      // Value 1 also forces exactly one of the two on.
      if (v == 0) {
        sw[0] = sw[1] = sw[2] = 1;
      } else if (v == 1) {
        sw[0] = sw[1] = 1;
        sw[2] = 0;
        // Text and voice together are not offered: the language decides which one stays.
        const bool voiceOnly = sound && app->voiceOn && languageIndex == 0;
        app->voiceOn = Bit(voiceOnly);
        app->textOn = Bit(!voiceOnly);
      } else {
        sw[0] = sw[1] = sw[2] = 0;
      }
      app->messageMode = v;
      break;
    case 1:
      // Mode 2 has cleared sw[0] to sw[2], so there is nothing to choose from here.
      if (app->messageMode == 2) break;
      // Value 0 asks for voice alone, 1 for text alone and 2 for both, each within what item 0's
      // switches allow. Without sound, value 0 cannot drop the text: textOn then follows the
      // switches and voiceOn becomes 0.
      app->textOn = v == 0 && sound ? 0 : Bit(sw[0] || sw[2]);
      app->voiceOn = v == 1 ? 0 : Bit(sound && (sw[1] || sw[2]));
      break;
    case 2: sw[3] = Bit(v == 0); break;
    // Here 0 means on. The group switch and sw[4] are written together, so this item overwrites
    // whatever item 6 chose before.
    case 3: group[0] = sw[4] = Bit(sound && v == 0 && (app->voiceOn || app->messageMode != 2)); break;
    case 4: group[1] = sw[5] = Bit(sound && v == 0); break;
    case 5: group[2] = Bit(sound && v == 0); break;
    // Changes sw[4] alone, and can turn it on only while group[0] is on. A script that uses both
    // items must therefore send item 3 first. Items 4 and 7 are paired in the same way through
    // group[1] and sw[5].
    case 6: sw[4] = Bit(app->voiceOn && v == 0 && group[0]); break;
    case 7: sw[5] = Bit(app->effectOn && v == 0 && group[1]); break;
    case 8:
      // Value 1 passes 0, while 0 and 2 both pass 1. They differ in the voice: only 0 also stops
      // the one that is playing.
      SetMessageSkip(v == 1 ? 0 : 1);
      if (v == 0 && sound) SoundManager()->StopChannel(SoundChannel::kVoice, false);
      break;
    case 9: group[3] = Bit(v == 0); break;
    case 10: app->clickCancelsSkip = Bit(v != 0); break;
    case 12: autoForward = v; break;
    case 13:
      // Value 0 becomes window state 2 and value 1 state 1, the same pairing that item 13 of the
      // jump command tests.
      if (host_) host_->ShowMessageWindowsAndActivate(v == 0 ? 2 : 1);
      break;
    case 14: SetSkipFlags(v); break;
    case 15:
      if (host_) host_->SetBacklogAllowed(static_cast<uint8_t>(v));
      break;
    case 18: app->scriptSaveLoad = v != 0 ? 1 : 0; break;
    case 19: app->historyOn = v != 0 ? 1 : 0; break;
    // The table lets any byte through for items 21 and 22, so nonzero values are reduced to 1.
    // Item 23 keeps the byte as given.
    case 21: app->rightClickClears = v != 0 ? 1 : 0; break;
    case 22: app->messageAsSaveTitle = v != 0 ? 1 : 0; break;
    case 23: app->frameVariant = v; break;
    default: break;  // 11, 16, 17 and 20 set nothing
  }
  return 1;
}

int CScenarioEngine::CmdIfSystemGoto() {
  const uint8_t item = ReadByte();
  const uint8_t v = ReadByte();
  const uint16_t label = ReadWord();
  EndCommand();
  GameSettings* app = Settings();
  if (operandFault || !app) return 1;
  const uint32_t* sw = app->settingsSwitches;
  const uint32_t* group = app->soundGroupSwitches;
  // For the plain switches 0 asks for on: value 0 jumps when the switch is 1, any other value when
  // it is 0.
  const uint32_t wanted = Bit(v == 0);
  bool jump = false;
  switch (item) {
    case 0: jump = app->messageMode == v; break;
    case 1:
      // Each value names one exact combination, so with text and voice both off none of them
      // jumps.
      jump = (v == 0 && !app->textOn && app->voiceOn) || (v == 1 && app->textOn && !app->voiceOn) ||
             (v == 2 && app->textOn && app->voiceOn);
      break;
    case 2: jump = sw[3] == wanted; break;
    case 3: jump = group[0] == wanted; break;
    case 4: jump = group[1] == wanted; break;
    case 5: jump = group[2] == wanted; break;
    case 6: jump = sw[4] == wanted; break;
    case 7: jump = sw[5] == wanted; break;
    case 8: jump = IsMessageSkip(0) == (v == 0); break;
    case 9: jump = (SoundManager() != nullptr) == (v == 0); break;
    case 10: jump = v != 0; break;
    // Items 11, 15 and 17 have the opposite sense to the switches: a nonzero value asks for yes.
    case 11: jump = (app->fullScreen != 0) == (v != 0); break;
    case 12: jump = (autoForward == 1) == (v == 0); break;
    case 13: {
      // Without a host the state is 0, which matches neither 2 nor 1, so no value jumps.
      const int state = host_ ? host_->GetMessageWindowState() : 0;
      jump = state == (v == 0 ? 2 : 1);
      break;
    }
    case 14: jump = GetSkipFlags() == v; break;
    case 15: jump = (host_ && host_->BacklogAllowed() != 0) == (v != 0); break;
    case 17: jump = app->HasVoiceArchive() == (v != 0); break;
    default: break;
  }
  // 0 is returned only when JumpToLabel has succeeded. A label that cannot be reached ends like a
  // condition that did not hold, with 1.
  if (!jump || !JumpToLabel(label)) return 1;
  return 0;
}

int CScenarioEngine::CmdGetSystemValue() {
  const uint16_t variable = ReadWord();
  const uint8_t item = ReadByte();
  EndCommand();
  if (operandFault) return 1;
  switch (item) {
    // The difference is read as signed so that the comparison survives a wrap of the 32-bit clock:
    // now 5 and a deadline of 0xFFFFFFFB differ by 10, which counts as reached.
    case 0: SetVariable(variable, static_cast<int32_t>(now - waitDeadline) >= 0 ? 1 : 0); break;
    // The variable is input and output at once: its channel number is replaced by the result. Only
    // state 2, a looping effect, gives 1; an effect started to play once has state 4 and gives 0.
    case 4: {
      // The variable names a channel; one outside the channel table reads as not playing.
      const int32_t channel = variables->GetAt(variable);
      const bool looping = channel >= 0 && static_cast<size_t>(channel) < channelStates.size() &&
                           channelStates[static_cast<size_t>(channel)] == 2;
      SetVariable(variable, looping ? 1 : 0);
      break;
    }
    // Gives 1 when no voice is under way. The wait command's state 2 counts as busy too.
    case 5: SetVariable(variable, voiceState == 0 ? 1 : 0); break;
    case 8:
    case 16: {
      // Both items share the null check, so without a stage they read as 0.
      const CStage* stage = Stage();
      const bool yes = stage && (item == 8 ? stage->viewClicked != 0 : stage->tickMode == 2);
      SetVariable(variable, yes ? 1 : 0);
      break;
    }
    case 10: {
      plat::IEvents* events = plat::Sys().events;
      SetVariable(variable, events && events->IsPhysicallyDown(plat::vk::Control) ? 1 : 0);
      break;
    }
    case 11: SetVariable(variable, EffectSpeedOption(SaveFile())); break;
    case 12: {
      CSystemSaveFile* file = SaveFile();
      SetVariable(variable, file && file->systemBlock.switchVar21 != 0 ? 1 : 0);
      break;
    }
    case 20: {
      CStage* stage = Stage();
      SetVariable(variable, stage ? stage->GetMessageColumns() : 0);
      break;
    }
    default: break;
  }
  return 1;
}
