// The choice commands of the message windows (through the stage) and the commands that
// configure the popup game windows, whose settings the main window keeps for them.
#include <cstring>
#include <string>

#include "core/GameSettings.h"
#include "popup/PopupMessageWnd.h"
#include "popup/PopupSelectWnd.h"
#include "popup/PopupSettings.h"
#include "resource/PictureArchive.h"
#include "resource/Surface.h"
#include "scenario/ScenarioEngine.h"
#include "scenario/ScenarioHost.h"
#include "scenario/ScenarioText.h"
#include "stage/Stage.h"

namespace {
// Decodes choice and popup commands and applies them to one of two targets: the popup commands
// reach a popup window through host_, the message-window commands go to the stage. A command's
// operands are read completely before its window number or flags are acted on, since their layout
// does not depend on them. EndCommand comes before the action, and CmdSetChoiceMode alone can
// leave its command open, for the player's pick. CmdOpenChoice and CmdCloseChoice also keep
// choiceWindow up to date. A popup picture or text buffer that cannot be had is reported through
// Stop.
constexpr int kChoiceCommandWindows = 5;  // commands 26 and 27 reach message windows 0-4

// The popup window a command's window number reaches: text window w below 5, else the choice
// window.
CPopupSelectWnd& PopupWindow(IScenarioHost& host, int window) {
  // The callers pass an unsigned byte, so no lower bound is needed: 4 gives the last text window,
  // and 5 to 255 all give the choice window.
  if (window < PopupSettings::kTextWindows) return *host.PopupText(window);
  return *host.PopupChoice();
}
}  // namespace

// --- the popup windows -----------------------------------------------------------------------

int CScenarioEngine::CmdSetPopupWindow() {
  const uint8_t window = ReadByte();
  // Declarators are evaluated left to right, which keeps the reads in stored order; the same calls
  // written as function arguments would have no fixed order.
  const int32_t x = ReadValue(), y = ReadValue(), w = ReadValue(), h = ReadValue();
  const uint8_t flagBits = ReadByte();
  EndCommand();
  if (operandFault || !host_) return 1;
  CPopupSelectWnd& p = PopupWindow(*host_, window);
  // The bits are independent, and a clear one leaves its setting as it was: this command can make
  // a window movable but not fixed again.
  if (flagBits & 1) p.SetMovable(true);
  if (flagBits & 2) {
    p.SetPosition(x, y);
    // Bit 8 holds back the move: flags 2 set the position and move the window there, flags 10 (2 +
    // 8) only set the position.
    if (!(flagBits & 8)) p.MoveTo(x, y);
  }
  if (flagBits & 4) p.Resize(w, h);
  // Written on every call, whatever the other bits are: bit 16 set gives 0, clear gives 1.
  p.settings.commandFlag = flagBits & 16 ? 0 : 1;
  return 1;
}

int CScenarioEngine::CmdLoadPopupFrame() {
  const uint8_t window = ReadByte();
  const uint8_t style = ReadByte();
  char name[14];
  ReadName(name);
  EndCommand();
  if (operandFault || !host_) return 1;
  if (!PopupWindow(*host_, window).LoadFrame(style, name, host_->Pictures()))
    Stop(std::string("the popup frame picture ") + name + " cannot be loaded");
  return 1;
}

int CScenarioEngine::CmdSetSelectIconPicture() {
  const uint8_t window = ReadByte();
  const uint8_t cellSize = ReadByte();
  char name[14];
  ReadName(name);
  EndCommand();
  if (operandFault || !host_) return 1;
  if (!PopupWindow(*host_, window).SetIconPicture(name, cellSize, host_->Pictures()))
    Stop(std::string("the popup icon picture ") + name + " cannot be loaded");
  return 1;
}

int CScenarioEngine::CmdSetSelectItemIcon() {
  const uint8_t window = ReadByte();
  const uint8_t item = ReadByte();
  const int32_t row = ReadValue(), x = ReadValue(), y = ReadValue();
  EndCommand();
  if (operandFault || !host_) return 1;
  PopupWindow(*host_, window).SetItemIcon(item, row, x, y);
  return 1;
}

int CScenarioEngine::CmdSetWaitIcon() {
  const uint8_t window = ReadByte();
  char name[14];
  ReadName(name);
  EndCommand();
  // Only the five popup text windows have a wait icon.
  if (operandFault || !host_ || window >= PopupSettings::kTextWindows) return 1;
  if (!host_->PopupText(window)->SetWaitIcon(name, host_->Pictures()))
    Stop(std::string("the popup wait icon ") + name + " cannot be loaded");
  return 1;
}

int CScenarioEngine::CmdSetWaitIconPos() {
  const uint8_t window = ReadByte();
  const int32_t x = ReadValue(), y = ReadValue();
  const uint8_t frameNumber = ReadByte();
  EndCommand();
  if (operandFault || !host_ || window >= PopupSettings::kTextWindows) return 1;
  CPopupMessageWnd& p = *host_->PopupText(window);
  // Frame number 0 takes the icon away, and x and y, though read, are then unused.
  if (frameNumber != 0) {
    p.SetWaitIconPos(x, y, frameNumber);
  } else {
    p.ClearWaitIcon();
  }
  return 1;
}

int CScenarioEngine::CmdAllocPopupText() {
  const uint8_t window = ReadByte();
  // A byte, so the doubled count below stays between 0 and 510: 4 text lines ask for 8 buffer
  // lines.
  const uint8_t lineCount = ReadByte();
  EndCommand();
  if (operandFault || !host_ || window >= PopupSettings::kTextWindows) return 1;
  // Two buffer lines a text line.
  if (!host_->PopupText(window)->AllocTextBuffer(2 * lineCount)) Stop("a popup text window's lines cannot be had");
  return 1;
}

// --- the message windows' choices --------------------------------------------------------------

int CScenarioEngine::CmdSetChoiceColors() {
  const uint8_t window = ReadByte();
  uint32_t colours[6];
  for (uint32_t& c : colours) {
    // Read into named values first, because the order of three reads inside the PackColour call
    // would be unspecified. Six colours take 18 bytes.
    const uint8_t red = ReadByte(), green = ReadByte(), blue = ReadByte();
    c = PackColour(red, green, blue);
  }
  EndCommand();
  if (!operandFault)
    if (CStage* s = Stage())
      s->SetChoiceColors(window, colours[0], colours[1], colours[2], colours[3], colours[4], colours[5]);
  return 1;
}

int CScenarioEngine::CmdAddChoice() {
  const uint8_t window = ReadByte();
  const uint8_t item = ReadByte();
  const int32_t x = ReadValue(), y = ReadValue(), w = ReadValue(), h = ReadValue();
  EndCommand();
  if (operandFault) return 1;
  // The text is the rest of the command, whichever form its length took.
  const char* rest = reinterpret_cast<const char*>(image.buffer.data() + ip);
  // The text ends at its first zero byte or at commandEnd, whichever comes first, so it needs no
  // terminator of its own: with 10 bytes left and a zero in the fourth, 3 characters are taken.
  // This relies on ip still standing behind the last operand after EndCommand.
  const std::string text(rest, strnlen(rest, commandEnd - ip));
  if (CStage* s = Stage()) s->AddChoice(window, item, text.c_str(), x, y, w, h);
  return 1;
}

int CScenarioEngine::CmdOpenChoice() {
  const uint8_t window = ReadByte();
  const int32_t count = ReadValue();
  const uint8_t flagBits = ReadByte();
  EndCommand();
  if (operandFault) return 1;
  if (CStage* s = Stage()) s->OpenChoice(window, count, flagBits);
  // Set even without a stage; it names the window opened last.
  choiceWindow = window;
  return 1;
}

int CScenarioEngine::CmdCloseChoice() {
  const uint8_t window = ReadByte();
  EndCommand();
  if (operandFault) return 1;
  if (CStage* s = Stage()) s->CloseChoice(window);
  // Reset whichever window the command named.
  choiceWindow = -1;
  return 1;
}

int CScenarioEngine::CmdSetChoiceMode() {
  const uint8_t window = ReadByte();
  // The variable's number itself, read as a plain word and handed on; the variable's value is not
  // looked up here.
  const uint16_t variable = ReadWord();
  // Only the low two bits decide about waiting: 4 & 3 is 0 and waits, 5 & 3 is 1 and ends the
  // command at once. The stage gets the whole byte. Without a stage no pick could come, so the
  // command is ended then too.
  const uint8_t choiceMode = ReadByte();
  CStage* s = Stage();
  // Mode 0 (and 4) waits until the player's pick ends the command.
  if (operandFault || !s || (choiceMode & 3) != 0) EndCommand();
  if (!operandFault && s) s->SetChoiceMode(window, variable, choiceMode);
  return 1;
}

int CScenarioEngine::CmdClearChoices() {
  EndCommand();
  if (CStage* s = Stage())
    for (int w = 0; w < kChoiceCommandWindows; ++w) s->ClearChoices(w);
  return 1;
}

int CScenarioEngine::CmdShuffleChoices() {
  EndCommand();
  if (CStage* s = Stage())
    for (int w = 0; w < kChoiceCommandWindows; ++w) s->ShuffleChoices(w);
  return 1;
}

int CScenarioEngine::CmdAddChoiceButton() {
  const uint8_t window = ReadByte();
  const int32_t x = ReadValue(), y = ReadValue(), w = ReadValue(), h = ReadValue();
  // The colours follow the text, so it cannot run to the end of the command as in CmdAddChoice.
  // They are full values here, not the single bytes of CmdSetChoiceColors.
  const std::string text = ReadLine(255);
  int32_t rgb[6];
  for (int32_t& v : rgb) v = ReadValue();
  EndCommand();
  if (!operandFault)
    if (CStage* s = Stage())
      s->AddButton(window, text.c_str(), x, y, w, h, PackColour(rgb[0], rgb[1], rgb[2]),
                   PackColour(rgb[3], rgb[4], rgb[5]));
  return 1;
}
