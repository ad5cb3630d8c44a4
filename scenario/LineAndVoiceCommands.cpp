// The message-window commands of line streams and of voices per speaker: each line's stream
// and the main stream that prints them, the voice-name prefixes of a speaker and the speaker
// assumed when none matches.
#include <string>

#include "core/GameSettings.h"
#include "scenario/ScenarioEngine.h"
#include "stage/Stage.h"

namespace {
constexpr int kPrefixBytes = 13;

}  // namespace

int CScenarioEngine::CmdPrintLines() {
  const uint8_t window = ReadByte();
  const uint8_t line = ReadByte();
  CStage* s = Stage();
  if (operandFault || !s) {
    EndCommand();
    return 1;
  }
  // The stream is the rest of the command, whichever form its length took; the window copies
  // it.
  const uint8_t* stream = image.buffer.data() + ip;
  const int length = static_cast<int>(commandEnd - ip);
  if (line != 0) {
    EndCommand();
    s->SetLineStream(window, line, stream, length);
  } else {
    // The window ends the command when the lines are printed.
    s->PrintLines(window, stream, length);
  }
  return 1;
}

int CScenarioEngine::CmdAddVoicePrefix() {
  const int32_t speaker = ReadValue();
  const uint16_t count = ReadWord();
  EndCommand();
  CStage* s = Stage();
  for (uint16_t i = 0; i < count && !operandFault && ip < commandEnd; ++i) {
    // Up to 13 characters each, all of them kept.
    const std::string prefix = ReadLine(kPrefixBytes);
    if (s) s->AddVoicePrefix(speaker, prefix.c_str());
  }
  return 1;
}

int CScenarioEngine::CmdSetDefaultSpeaker() {
  const int32_t speaker = ReadValue();
  EndCommand();
  if (!operandFault)
    if (CStage* s = Stage()) s->SetDefaultSpeaker(speaker);
  return 1;
}
