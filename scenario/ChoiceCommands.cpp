// The choice commands of the message windows (through the stage) and the commands that
// configure the popup game windows, whose settings the main window keeps for them.
#include <cstring>
#include <string>

#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "popup/PopupSelectWnd.h"
#include "popup/PopupSettings.h"
#include "resource/PictureArchive.h"
#include "resource/Surface.h"
#include "scenario/ScenarioEngine.h"
#include "stage/Stage.h"

namespace {
constexpr int kChoiceCommandWindows = 5;  // commands 26 and 27 reach message windows 0-4

CStage* Stage() { return g_mainWnd ? g_mainWnd->stage.get() : nullptr; }

uint32_t Colour(int32_t red, int32_t green, int32_t blue) {
  return static_cast<uint32_t>(red & 0xFF) | static_cast<uint32_t>(green & 0xFF) << 8 |
         static_cast<uint32_t>(blue & 0xFF) << 16;
}

// A popup window's picture, loaded as the window will load it (the archive reports a missing
// one); its size, or false.
bool PopupPicture(const std::string& name, int* width, int* height) {
  if (!g_mainWnd || !g_mainWnd->pictureArchive) return false;
  std::unique_ptr<CSurface> picture = g_mainWnd->pictureArchive->LoadPicture(name, false);
  if (!picture) return false;
  picture->GetSize(width, height);
  return true;
}

// The popup window object a command's window number reaches: the choice window for 5 and
// above; the text windows are configured through their settings records.
CPopupSelectWnd* PopupChoice(int window) {
  return g_mainWnd && window >= PopupSettings::kTextWindows ? &g_mainWnd->popupChoice : nullptr;
}
}  // namespace

// --- the popup windows -----------------------------------------------------------------------

int CScenarioEngine::CmdSetPopupWindow() {
  const uint8_t window = ReadByte();
  const int32_t x = ReadValue(), y = ReadValue(), w = ReadValue(), h = ReadValue();
  const uint8_t flagBits = ReadByte();
  EndCommand();
  if (operandFault || !g_mainWnd) return 1;
  PopupSettings::Window& p = g_mainWnd->popupSettings.ForCommand(window);
  if (flagBits & 1) p.SetMovable(true);
  if (flagBits & 2) {
    p.SetPosition(x, y);
    if (!(flagBits & 8)) p.MoveTo(x, y);
  }
  if (flagBits & 4) {
    if (CPopupSelectWnd* choice = PopupChoice(window)) {
      choice->Resize(w, h);
    } else {
      p.Resize(w, h);
    }
  }
  p.commandFlag = flagBits & 16 ? 0 : 1;
  return 1;
}

int CScenarioEngine::CmdLoadPopupFrame() {
  const uint8_t window = ReadByte();
  const uint8_t style = ReadByte();
  char name[14];
  ReadName(name);
  EndCommand();
  if (operandFault || !g_mainWnd) return 1;
  if (CPopupSelectWnd* choice = PopupChoice(window)) {
    if (!choice->LoadFrame(style, name, g_mainWnd->pictureArchive.get())) stopped = 1;
    return 1;
  }
  PopupSettings::Window& p = g_mainWnd->popupSettings.ForCommand(window);
  p.frameStyle = 2;
  p.frameName.clear();
  int w = 0, h = 0;
  if (!PopupPicture(name, &w, &h)) {
    stopped = 1;
    return 1;
  }
  p.SetFrame(style, name, w, h);
  return 1;
}

int CScenarioEngine::CmdSetSelectIconPicture() {
  const uint8_t window = ReadByte();
  const uint8_t cellSize = ReadByte();
  char name[14];
  ReadName(name);
  EndCommand();
  if (operandFault || !g_mainWnd) return 1;
  if (CPopupSelectWnd* choice = PopupChoice(window)) {
    if (!choice->SetIconPicture(name, cellSize, g_mainWnd->pictureArchive.get())) stopped = 1;
    return 1;
  }
  PopupSettings::Window& p = g_mainWnd->popupSettings.ForCommand(window);
  p.iconPicture.clear();
  int w = 0, h = 0;
  if (!PopupPicture(name, &w, &h)) {
    stopped = 1;
    return 1;
  }
  p.iconPicture = name;
  p.iconCellSize = cellSize;
  return 1;
}

int CScenarioEngine::CmdSetSelectItemIcon() {
  const uint8_t window = ReadByte();
  const uint8_t item = ReadByte();
  const int32_t row = ReadValue(), x = ReadValue(), y = ReadValue();
  EndCommand();
  if (operandFault || !g_mainWnd || item >= PopupSettings::kItems) return 1;
  if (CPopupSelectWnd* choice = PopupChoice(window)) {
    choice->SetItemIcon(item, row, x, y);
    return 1;
  }
  g_mainWnd->popupSettings.ForCommand(window).itemIcons[item] = PopupSettings::Window::ItemIcon{1, row, x, y};
  return 1;
}

int CScenarioEngine::CmdSetWaitIcon() {
  const uint8_t window = ReadByte();
  char name[14];
  ReadName(name);
  EndCommand();
  // Only the five popup text windows have a wait icon.
  if (operandFault || !g_mainWnd || window >= PopupSettings::kTextWindows) return 1;
  PopupSettings::Window& p = g_mainWnd->popupSettings.text[window];
  int w = 0, h = 0;
  if (!PopupPicture(name, &w, &h)) {
    stopped = 1;
    return 1;
  }
  p.waitIcon = name;
  p.waitIconFrames = static_cast<uint16_t>(w / 16);
  return 1;
}

int CScenarioEngine::CmdSetWaitIconPos() {
  const uint8_t window = ReadByte();
  const int32_t x = ReadValue(), y = ReadValue();
  const uint8_t frameNumber = ReadByte();
  EndCommand();
  if (operandFault || !g_mainWnd || window >= PopupSettings::kTextWindows) return 1;
  PopupSettings::Window& p = g_mainWnd->popupSettings.text[window];
  if (frameNumber != 0) {
    p.waitIconX = x;
    p.waitIconY = y;
    p.waitIconFrame = frameNumber;
  } else {
    p.waitIcon.clear();
    p.waitIconFrames = 0;
  }
  return 1;
}

int CScenarioEngine::CmdAllocPopupText() {
  const uint8_t window = ReadByte();
  const uint8_t lineCount = ReadByte();
  EndCommand();
  if (operandFault || !g_mainWnd || window >= PopupSettings::kTextWindows) return 1;
  // Two buffer lines a text line.
  g_mainWnd->popupSettings.text[window].textLines = 2 * lineCount;
  return 1;
}

// --- the message windows' choices --------------------------------------------------------------

int CScenarioEngine::CmdSetChoiceColors() {
  const uint8_t window = ReadByte();
  uint32_t colours[6];
  for (uint32_t& c : colours) {
    const uint8_t red = ReadByte(), green = ReadByte(), blue = ReadByte();
    c = Colour(red, green, blue);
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
  choiceWindow = window;
  return 1;
}

int CScenarioEngine::CmdCloseChoice() {
  const uint8_t window = ReadByte();
  EndCommand();
  if (operandFault) return 1;
  if (CStage* s = Stage()) s->CloseChoice(window);
  choiceWindow = -1;
  return 1;
}

int CScenarioEngine::CmdSetChoiceMode() {
  const uint8_t window = ReadByte();
  const uint16_t variable = ReadWord();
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
  const std::string text = ReadLine(255);
  int32_t rgb[6];
  for (int32_t& v : rgb) v = ReadValue();
  EndCommand();
  if (!operandFault)
    if (CStage* s = Stage())
      s->AddButton(window, text.c_str(), x, y, w, h, Colour(rgb[0], rgb[1], rgb[2]), Colour(rgb[3], rgb[4], rgb[5]));
  return 1;
}
