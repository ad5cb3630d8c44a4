// Commands 1-10: scenario loads, calls and returns, jumps, subroutines, switches, and the two
// commands that leave the game for a while (an external program, a document or link).
#include <cstring>

#include "core/GameSettings.h"
#include "platform/CaseFold.h"
#include "platform/Files.h"
#include "platform/GameFiles.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "scenario/ExternalProgram.h"
#include "scenario/ScenarioEngine.h"
#include "scenario/ScenarioHost.h"

namespace {

constexpr const char* kNoSubScenarioText = "Can not go back to this sub-scenario.";
constexpr const char* kNoReturnText = "No place to return for the sub routine.";

// A program name from the story names a file in the game folder itself.
bool IsPlainProgramName(const char* name) {
  if (!name[0]) return false;
  if (std::strchr(name, '/') || std::strchr(name, '\\') || std::strchr(name, ':')) return false;
  return std::strstr(name, "..") == nullptr;
}

std::string GameFolder() {
  GameSettings* app = Settings();
  return app && !app->programFolder.empty() ? app->programFolder : std::string(".");
}

}  // namespace

int CScenarioEngine::CmdEnd() {
  // Opcode 0 ends the program in the fetch itself; this row gives the command its name.
  scenarioEnded = 1;
  return 1;
}

int CScenarioEngine::CmdLoadScenario() {
  char name[14];
  ReadName(name);
  if (operandFault) return 1;
  ResetStacks();
  LoadScenario(name);
  EndCommand();
  return 0;
}

int CScenarioEngine::CmdCallScenario() {
  char name[14];
  ReadName(name);
  if (operandFault) return 1;
  EndCommand();
  if (!PushSubScenario(commandEnd)) return 1;
  LoadScenario(name);
  return 0;
}

int CScenarioEngine::CmdReturnScenario() {
  EndCommand();
  if (subScenarioCount == 0 || subScenarioLevel == 0) {
    Fail(kNoSubScenarioText);
    return 1;
  }
  --subScenarioCount;
  --subScenarioLevel;
  char name[kNameBytes + 1] = {};
  std::memcpy(name, subScenarioNames[subScenarioCount], kNameBytes);
  if (!LoadScenario(name)) return 0;
  const uint32_t offset = subScenarioOffsets[subScenarioCount];
  if (offset > image.codeSize) {
    FailBroken("return offset lies outside the code");
    return 0;
  }
  ip = offset;
  return 0;
}

int CScenarioEngine::CmdGoto() {
  const uint16_t label = ReadWord();
  EndCommand();
  if (!JumpToLabel(label)) return 1;
  return 0;
}

int CScenarioEngine::CmdGosub() {
  const uint16_t label = ReadWord();
  EndCommand();
  if (operandFault) return 1;
  if (!PushGosub()) return 1;
  if (!JumpToLabel(label)) return 1;
  return 0;
}

int CScenarioEngine::CmdReturn() {
  EndCommand();
  if (gosubDepth == 0) {
    Fail(kNoReturnText);
    return 1;
  }
  const uint32_t offset = gosubStack[--gosubDepth];
  // The stack outlives scenario loads, so an offset may belong to another file.
  if (offset > image.codeSize) {
    FailBroken("return offset lies outside the code");
    return 1;
  }
  ip = offset;
  return 0;
}

int CScenarioEngine::SwitchCommon(bool gosub) {
  const int32_t v = ReadValue();
  const uint8_t n = ReadByte();
  EndCommand();
  if (operandFault || v < 0 || v >= n) return 1;
  ip += 2 * static_cast<uint32_t>(v);
  const uint16_t label = ReadWord();
  if (operandFault) return 1;
  if (gosub && !PushGosub()) return 1;
  if (!JumpToLabel(label)) return 1;
  return 0;
}

int CScenarioEngine::CmdSwitchGoto() { return SwitchCommon(false); }

int CScenarioEngine::CmdSwitchGosub() { return SwitchCommon(true); }

int CScenarioEngine::CmdRunProgram() {
  char name[14];
  ReadName(name);
  EndCommand();
  if (operandFault) return 1;
  GameSettings* app = Settings();
  const std::string folder = app ? app->programFolder : std::string();
  const std::string wanted = folder + name + ".EXE";
  // Only a program in the game folder itself, named without any path, may be started.
  std::optional<std::string> path;
  if (IsPlainProgramName(name)) path = plat::ResolveExisting(GameFolder(), std::string(name) + ".EXE");
  if (path && !plat::IsFile(*path)) path.reset();
  if (!path) {
    ShowMessage("Unable to start " + wanted, plat::mb::IconStop);
    return 1;
  }
  RunExternalProgram(host_, *path, std::string());
  return 1;
}

int CScenarioEngine::CmdOpenDocument() {
  const std::string line = ReadLine(255);
  EndCommand();
  if (operandFault) return 1;
  // Links on the web, or files inside the game folder: nothing else is handed to the desktop.
  std::string target;
  if (plat::StartsWithFolded(line, "http://") || plat::StartsWithFolded(line, "https://")) {
    target = line;
  } else if (!line.empty()) {
    std::optional<std::string> path = plat::ResolveExisting(GameFolder(), line);
    if (path && plat::IsFile(*path)) target = *path;
  }
  if (!target.empty() && plat::Sys().process) plat::Sys().process->OpenDocument(target);
  if (plat::Sys().window && host_ && host_->HasWindow()) plat::Sys().window->Raise();
  return 1;
}
