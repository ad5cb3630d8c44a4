// The commands that open the system screens and ask the confirmation screen's question.
#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "scenario/ScenarioEngine.h"
#include "sysscreen/ScreenManager.h"

namespace {
constexpr int kQuestionLength = 255;
}  // namespace

int32_t ConfirmResultCallback(int32_t answer, uintptr_t engine) {
  if (auto* e = reinterpret_cast<CScenarioEngine*>(engine)) e->StoreDialogResult(answer);
  return 1;
}

void CScenarioEngine::StoreDialogResult(int32_t answer) {
  SetVariable(static_cast<int32_t>(dialogResultVariable), answer);
  EndCommand();
}

int CScenarioEngine::CmdConfirm() {
  const int32_t variable = ReadValue();
  // The screen shows the picture of its kind: the question's text is not shown.
  ReadLine(kQuestionLength);
  const uint8_t kind = ReadByte();
  if (operandFault || !g_mainWnd) {
    EndCommand();
    return 1;
  }
  dialogResultVariable = static_cast<uint32_t>(variable);
  g_mainWnd->SetScreenMode(system_screen::kConfirm, kind);
  // In progress until the answer; a screen that cannot open would leave the story waiting for
  // ever, so the command then ends with the variable as it was.
  if (!g_mainWnd->OpenConfirmScreen("", ConfirmResultCallback, reinterpret_cast<uintptr_t>(this))) EndCommand();
  return 1;
}

int CScenarioEngine::CmdOpenSaveLoadScreen() {
  const uint8_t which = ReadByte();
  EndCommand();
  if (operandFault || !g_mainWnd) return 1;
  if (which == 0 || which == 2) g_mainWnd->OpenSaveScreen();
  else if (which == 1 || which == 3) g_mainWnd->OpenLoadScreen();
  return 1;
}

int CScenarioEngine::CmdOpenOptionsScreen() {
  EndCommand();
  if (g_mainWnd) g_mainWnd->OpenOptionScreen();
  return 1;
}

int CScenarioEngine::CmdOpenTitleScreen() {
  const int32_t mode = ReadValue();
  EndCommand();
  if (!operandFault && g_mainWnd) g_mainWnd->OpenTitleScreen(mode);
  return 1;
}
