// A text host for tests of message windows without a scenario engine: the story's answers are
// set by the test, and what the window asks of the story is recorded.
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/WaitState.h"
#include "screen/TextHost.h"

// Plays the story's part for a message window: wait state, skip flags and variables come from
// fields, and what the window reports back is stored. Variables, read messages and read-mark bits
// work both ways, so a value the window writes is what it reads later. Nothing moves on by itself:
// EndCommand only counts, and waitState changes only when the test assigns it.
struct FakeTextHost : ITextHost {
  bool HasStory() const override { return story; }
  void EndCommand() override { ++endCommands; }
  int32_t GetWaitState() const override { return waitState; }
  // Key skipping counts only while ignoreCtrl is 0. With keySkipping alone set, an argument of 0
  // gives true and 1 gives false.
  bool IsMessageSkip(int ignoreCtrl) const override { return messageSkip || (!ignoreCtrl && keySkipping); }
  bool IsReadSkipActive(int) const override { return readSkip; }
  bool IsAutoForward() const override { return autoForward; }
  uint32_t GetSkipFlags() const override { return skipFlags; }
  bool IsKeySkipping() const override { return keySkipping; }
  uint8_t ReadMarkBits() const override { return readMarkBits; }
  void SetReadMarkBits(uint8_t bits) override { readMarkBits = bits; }
  // Operands are taken as constants.
  int32_t EvalOperand(uint32_t operand) override { return static_cast<int32_t>(operand); }
  // An index never set reads as 0, and the read itself adds that entry to the map.
  int32_t GetVariable(int32_t index) override { return variables[index]; }
  void SetVariable(int32_t index, int32_t value) override { variables[index] = value; }
  bool IsMessageRead(int32_t message) override { return readMessages.count(message) != 0; }
  void MarkMessageRead(int32_t message) override { readMessages.insert(message); }
  void SetSaveTitle(const char* text) override { saveTitle = text; }
  void SetSaveText(const char* text) override { saveText = text; }
  void SetRunEnabled(uint8_t on) override { runEnabled.push_back(on); }
  // The three voice calls share one list so that their order can be checked; StopVoice(500) adds
  // "stop 500".
  void PlayVoice(const char* name) override { voices.push_back(std::string("play ") + name); }
  void StopVoice(int32_t fadeMs) override { voices.push_back("stop " + std::to_string(fadeMs)); }
  void ReplayVoice(int noWait) override { voices.push_back("replay " + std::to_string(noWait)); }

  // Answers and the story's state.
  bool story = true;
  int32_t waitState = wait_state::kReady;
  bool messageSkip = false;
  bool readSkip = false;
  bool autoForward = false;
  uint32_t skipFlags = 0;
  bool keySkipping = false;
  uint8_t readMarkBits = 0;
  std::map<int32_t, int32_t> variables;
  std::set<int32_t> readMessages;
  // Records.
  int endCommands = 0;
  std::string saveTitle, saveText;
  std::vector<uint8_t> runEnabled;
  std::vector<std::string> voices;
};
