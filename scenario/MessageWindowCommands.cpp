// The message-window commands: creating, placing, opening and closing the eight windows,
// their text settings and the printing of compiled text streams. Everything reaches the
// windows through the stage.
#include <algorithm>
#include <cstring>

#include "core/GameSettings.h"
#include "savefile/OptionBytes.h"
#include "scenario/ScenarioEngine.h"
#include "scenario/ScenarioText.h"
#include "stage/Stage.h"

namespace {
constexpr int kWindows = 8;

// The slide of commands 41 and 42: (100 - effect speed) x 200 / 100 ms.
uint32_t SlideDuration(const CSystemSaveFile* file) {
  const int d = (100 - static_cast<int>(EffectSpeedOption(file))) * 200 / 100;
  return d > 0 ? static_cast<uint32_t>(d) : 0;
}

// The rectangle of commands 174 and 175, held inside the screen at its right and bottom.
plat::Rect ClampedRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  const int64_t left = std::min<int64_t>(x, 640);
  const int64_t top = std::min<int64_t>(y, 480);
  const int64_t right = std::min<int64_t>(left + std::max<int32_t>(w, 0), 640);
  const int64_t bottom = std::min<int64_t>(top + (h >= 1 ? h : 0), 480);
  return plat::Rect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom)};
}
}  // namespace

int CScenarioEngine::CmdMoveMessageWindow() {
  const uint8_t window = ReadByte();
  const int32_t x = ReadValue();
  const int32_t y = ReadValue();
  ReadValue();
  ReadValue();
  ReadByte();
  EndCommand();
  if (!operandFault)
    if (CStage* s = Stage()) s->MoveMessageWindow(window, x, y);
  return 1;
}

int CScenarioEngine::CmdCreateMessageWindow() {
  const uint8_t window = ReadByte();
  ReadByte();
  char names[6][29] = {};
  ReadString(names[0]);
  // The optional names run to the command's real end, whatever form its length took.
  const uint32_t end = commandEnd;
  if (ip < end) {
    ReadString(names[1]);
    ReadString(names[2]);
    if (ip < end) ReadString(names[3]);
  }
  if (ip < end) {
    ReadString(names[4]);
    if (ip < end) ReadString(names[5]);
  }
  EndCommand();
  if (operandFault) return 1;
  auto given = [&](int i) -> const char* { return names[i][0] ? names[i] : nullptr; };
  if (CStage* s = Stage())
    s->CreateMessageWindow(window, names[0], given(1), given(2), given(3), given(4), given(5));
  return 1;
}

int CScenarioEngine::CmdSetNamedString() {
  const uint8_t window = ReadByte();
  const uint8_t slot = ReadByte();
  EndCommand();
  if (operandFault) return 1;
  // The text is the rest of the command; the stage keeps 255 bytes of it at most.
  const int length = static_cast<int>(std::min<uint32_t>(commandEnd - ip, 255));
  if (CStage* s = Stage()) s->SetNamedString(window, slot, reinterpret_cast<const char*>(image.buffer.data() + ip), length);
  return 1;
}

int CScenarioEngine::CmdSetTextSpeed() {
  const uint8_t window = ReadByte();
  const int32_t on = ReadValue();
  EndCommand();
  if (operandFault) return 1;
  uint32_t speed = 0;
  if (on != 0) {
    speed = Settings() ? Settings()->textSpeed : 0;
    textDelayOn = 1;
  } else {
    textDelayOn = 0;
  }
  if (CStage* s = Stage()) s->SetTextSpeed(window, speed / 4);
  return 1;
}

int CScenarioEngine::CmdSetFontSize() {
  const uint8_t window = ReadByte();
  const int32_t size = ReadValue();
  EndCommand();
  if (!operandFault)
    if (CStage* s = Stage()) s->SetMessageFontSize(window, size);
  return 1;
}

int CScenarioEngine::CmdSetFontStyle() {
  const uint8_t window = ReadByte();
  const uint8_t style = ReadByte();
  EndCommand();
  if (!operandFault)
    if (CStage* s = Stage()) s->SetMessageFontStyle(window, style);
  return 1;
}

bool CScenarioEngine::SlidesWindows() const {
  // While skipping, windows open and close at once.
  return !IsMessageSkip(0) && !(skipFlags & 2);
}

int CScenarioEngine::CmdOpenMessageWindow() {
  const uint8_t window = ReadByte();
  EndCommand();
  if (operandFault) return 1;
  if (CStage* s = Stage()) {
    if (SlidesWindows()) s->SlideInMessageWindow(window, SlideDuration(SaveFile()));
    else s->OpenText(window);
  }
  waitComplete = 0;
  return 1;
}

int CScenarioEngine::CmdCloseMessageWindow() {
  const uint8_t window = ReadByte();
  EndCommand();
  if (operandFault) return 1;
  if (CStage* s = Stage()) {
    if (SlidesWindows()) s->SlideOutMessageWindow(window, SlideDuration(SaveFile()));
    else s->CloseText(window);
  }
  choiceWindow = -1;
  return 1;
}

int CScenarioEngine::PrintCommon(bool alternative) {
  const uint8_t window = ReadByte();
  if (operandFault) {
    EndCommand();
    return 1;
  }
  if (alternative && Settings() && Settings()->voiceOn && !Settings()->textOn) {
    // Voice only: the text is not shown and the story goes on.
    EndCommand();
    return 1;
  }
  // The stream is the rest of the command without its last byte; the window ends the command.
  const int length = commandEnd > ip ? static_cast<int>(commandEnd - ip) - 1 : 0;
  CStage* s = Stage();
  if (!s) {
    EndCommand();
    return 1;
  }
  s->PrintText(window, image.buffer.data() + ip, std::max(length, 0));
  return 1;
}

int CScenarioEngine::CmdPrintText() { return PrintCommon(false); }

int CScenarioEngine::CmdPrintAltText() { return PrintCommon(true); }

int CScenarioEngine::CmdSlideOutMessageWindow() {
  const int32_t window = ReadValue();
  EndCommand();
  if (!operandFault && window >= 0 && window < kWindows)
    if (CStage* s = Stage()) s->HideMessageWindow(window, 1);
  return 1;
}

int CScenarioEngine::CmdShowMessageWindow() {
  const int32_t window = ReadValue();
  EndCommand();
  if (!operandFault && window >= 0 && window <= 4)
    if (CStage* s = Stage()) s->HideMessageWindow(window, 0);
  return 1;
}

int CScenarioEngine::CmdSetMessageColumns() {
  const uint16_t variable = ReadWord();
  const uint8_t item = ReadByte();
  EndCommand();
  if (!operandFault && item == 20)
    if (CStage* s = Stage()) s->SetMessageColumns(variables->GetAt(variable));
  return 1;
}

int CScenarioEngine::CmdRememberVoice() {
  // The voice a click may stop is the one remembered here (IsSameVoice).
  std::memcpy(lastVoiceName, voiceName, sizeof lastVoiceName);
  EndCommand();
  return 1;
}

int CScenarioEngine::CmdSetFramePosition() {
  const int32_t window = ReadValue();
  const int32_t x = ReadValue();
  const int32_t y = ReadValue();
  EndCommand();
  if (!operandFault)
    if (CStage* s = Stage()) s->SetFramePosition(window, x, y);
  return 1;
}

int CScenarioEngine::CmdSetHistoryRect() {
  ReadByte();  // the window: the history lives in window 0
  const int32_t x = ReadValue(), y = ReadValue(), w = ReadValue(), h = ReadValue();
  EndCommand();
  if (!operandFault)
    if (CStage* s = Stage()) s->SetHistoryRect(ClampedRect(x, y, w, h));
  return 1;
}

int CScenarioEngine::CmdSetTextRect() {
  const uint8_t window = ReadByte();
  const int32_t x = ReadValue(), y = ReadValue(), w = ReadValue(), h = ReadValue();
  EndCommand();
  if (operandFault) return 1;
  const plat::Rect r = ClampedRect(x, y, w, h);
  if (CStage* s = Stage()) s->SetTextRect(window, r.left, r.top, r.right, r.bottom);
  return 1;
}

int CScenarioEngine::CmdSetMessageFontFlags() {
  const uint8_t window = ReadByte();
  const uint8_t flagBits = ReadByte();
  EndCommand();
  if (operandFault) return 1;
  if (CStage* s = Stage()) {
    s->SetMessageFontFlag(window, 0, flagBits & 1, 0);
    s->SetMessageFontFlag(window, 1, (flagBits >> 1) & 1, 1);
    s->SetMessageFontFlag(window, 2, (flagBits >> 2) & 1, 1);
  }
  return 1;
}

int CScenarioEngine::CmdSetMessageColor() {
  const uint8_t window = ReadByte();
  const uint8_t index = ReadByte();
  const int32_t red = ReadValue(), green = ReadValue(), blue = ReadValue();
  EndCommand();
  if (!operandFault)
    if (CStage* s = Stage()) s->SetMessageColor(window, index, PackColour(red, green, blue));
  return 1;
}
