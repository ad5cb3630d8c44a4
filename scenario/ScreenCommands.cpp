// The commands that open the system screens and ask the confirmation screen's question.
#include "core/GameSettings.h"
#include "scenario/OptionItemDef.h"
#include "scenario/OptionPageDef.h"
#include "scenario/ScenarioEngine.h"
#include "scenario/ScenarioHost.h"
#include "scenario/SystemScreenIds.h"

namespace {
// The handlers read their operands in the script's order, end the command, and act only when
// operandFault stayed clear. System screens open through host_; the option commands build up
// optionPages, where a page must be begun before groups and items can be put on it. A command
// naming a page, group or item that is not there is dropped without a message. The confirmation
// differs in timing: it stays in progress until ConfirmResultCallback brings the answer to
// StoreDialogResult.
constexpr int kQuestionLength = 255;
}  // namespace

int32_t ConfirmResultCallback(int32_t answer, uintptr_t engine) {
  // The integer is the `this` that CmdConfirm handed to the screen, so the engine must outlive the
  // open question.
  if (auto* e = reinterpret_cast<CScenarioEngine*>(engine)) e->StoreDialogResult(answer);
  return 1;
}

void CScenarioEngine::StoreDialogResult(int32_t answer) {
  // The answer is stored before the command ends, so the script finds it in the variable when it
  // goes on.
  SetVariable(static_cast<int32_t>(dialogResultVariable), answer);
  EndCommand();
}

int CScenarioEngine::CmdConfirm() {
  const int32_t variable = ReadValue();
  // The screen shows the picture of its kind: the question's text is not shown.
  ReadLine(kQuestionLength);
  const uint8_t kind = ReadByte();
  if (operandFault || !host_) {
    EndCommand();
    return 1;
  }
  // Kept in a member because the answer comes through the callback, and set before the screen
  // opens so that even an immediate answer finds its target.
  dialogResultVariable = static_cast<uint32_t>(variable);
  host_->SetScreenMode(system_screen::kConfirm, kind);
  // In progress until the answer; a screen that cannot open would leave the story waiting for
  // ever, so the command then ends with the variable as it was.
  if (!host_->OpenConfirmScreen("", ConfirmResultCallback, reinterpret_cast<uintptr_t>(this))) EndCommand();
  return 1;
}

int CScenarioEngine::CmdOpenSaveLoadScreen() {
  const uint8_t which = ReadByte();
  EndCommand();
  if (operandFault || !host_) return 1;
  // 0 and 2 open the save screen, 1 and 3 the load screen; with other values the command has
  // simply ended.
  if (which == 0 || which == 2) host_->OpenSaveScreen();
  else if (which == 1 || which == 3) host_->OpenLoadScreen();
  return 1;
}

int CScenarioEngine::CmdOpenOptionsScreen() {
  EndCommand();
  if (host_) host_->OpenOptionScreen();
  return 1;
}

int CScenarioEngine::CmdOpenTitleScreen() {
  const int32_t mode = ReadValue();
  EndCommand();
  if (!operandFault && host_) host_->OpenTitleScreen(mode);
  return 1;
}

// --- the script-defined option pages -------------------------------------------------------------

namespace {
constexpr int kGroupTitleLength = 64;
}  // namespace

int CScenarioEngine::CmdBeginOptionPage() {
  const uint8_t page = ReadByte();
  char title[29];
  ReadString(title);
  EndCommand();
  // Beginning a page again replaces its definition, so its groups and items must then be added
  // anew.
  if (!operandFault && page < kOptionPages) optionPages[page] = std::make_unique<COptionPageDef>(title);
  return 1;
}

int CScenarioEngine::CmdSetOptionGroup() {
  const uint8_t page = ReadByte();
  const uint8_t group = ReadByte();
  const std::string title = ReadLine(kGroupTitleLength);
  EndCommand();
  if (!operandFault && page < kOptionPages && optionPages[page] && group < COptionPageDef::kGroupSlots)
    optionPages[page]->SetGroup(group, title.c_str());
  return 1;
}

int CScenarioEngine::CmdAddOptionRadio() { return AddOptionChoice(option_kind::kRadio); }
int CScenarioEngine::CmdAddOptionCheck() { return AddOptionChoice(option_kind::kCheck); }

// Radio buttons and check boxes share one operand layout; the kind alone decides which definition
// is made, and whatever is not a radio becomes a check box.
int CScenarioEngine::AddOptionChoice(uint8_t kind) {
  const uint8_t page = ReadByte();
  const uint8_t group = ReadByte();
  const uint8_t item = ReadByte();
  const uint16_t variable = ReadWord();
  char title[29];
  ReadString(title);
  EndCommand();
  // Tested only after all operands are read: an unknown group loses the item, but the script
  // position stays right.
  if (operandFault || !FindOptionGroup(page, group)) return 1;
  const auto index = static_cast<int16_t>(item);
  std::unique_ptr<COptionItemDef> def;
  if (kind == option_kind::kRadio) def = std::make_unique<COptionRadioDef>(title, index, variable);
  else def = std::make_unique<COptionCheckDef>(title, index, variable);
  AddOptionItem(page, group, item, std::move(def));
  return 1;
}

int CScenarioEngine::CmdAddOptionSlider() {
  const uint8_t page = ReadByte();
  const uint8_t group = ReadByte();
  const uint8_t item = ReadByte();
  const uint8_t withCheckBox = ReadByte();
  char title[29], labelB[29], labelA[29];
  ReadString(title);
  // The script gives label B before label A, while the slider's constructor takes A first;
  // swapping these reads would exchange the two labels.
  ReadString(labelB);
  ReadString(labelA);
  const uint8_t r1 = ReadByte();
  // Read as 32 bits but handed on as 16, like r3 and start.
  const int32_t r2 = ReadValue();
  const int32_t r3 = ReadValue();
  const uint8_t r4 = ReadByte();
  const int32_t start = ReadValue();
  const uint16_t checkVariable = ReadWord();
  const uint16_t sliderVariable = ReadWord();
  EndCommand();
  if (operandFault || !FindOptionGroup(page, group)) return 1;
  AddOptionItem(page, group, item,
                std::make_unique<COptionSliderDef>(title, labelA, labelB, static_cast<int16_t>(item), r1,
                                                   static_cast<int16_t>(r2), static_cast<int16_t>(r3), r4,
                                                   static_cast<int16_t>(start), checkVariable, sliderVariable,
                                                   withCheckBox));
  return 1;
}

int CScenarioEngine::CmdDisableOptionItem() { return SetOptionItemEnabled(0); }
int CScenarioEngine::CmdEnableOptionItem() { return SetOptionItemEnabled(1); }

int CScenarioEngine::SetOptionItemEnabled(uint32_t enabled) {
  const uint8_t page = ReadByte();
  const uint8_t group = ReadByte();
  const uint8_t item = ReadByte();
  EndCommand();
  // After an operand fault the lookup is skipped, since the three indices cannot be relied on.
  if (COptionItemDef* def = operandFault ? nullptr : FindOptionItem(page, group, item)) def->enabled = enabled;
  return 1;
}
