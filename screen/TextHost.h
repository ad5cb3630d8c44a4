// What the text engine, the choices, the line streams and the button panel of a message window
// need from the story that drives them: ending the running command, its wait state and skip
// modes, its variables and read marks, the save caption and the speaker's voice. Without a
// story every query answers "nothing runs" and every request is dropped.
#pragma once
#include <cstdint>

class ITextHost {
 public:
  virtual ~ITextHost() = default;

  // A story runs: the requests below reach it.
  virtual bool HasStory() const = 0;
  // The running command has finished (the message is printed, the choice made).
  virtual void EndCommand() = 0;
  // The story's wait state (core/WaitState.h); wait_state::kReady without a story.
  virtual int32_t GetWaitState() const = 0;
  // Message-skip mode; with `ignoreCtrl` 0, Ctrl held counts as skipping too.
  virtual bool IsMessageSkip(int ignoreCtrl) const = 0;
  virtual bool IsReadSkipActive(int strict) const = 0;
  virtual bool IsAutoForward() const = 0;
  virtual uint32_t GetSkipFlags() const = 0;
  // Ctrl or Shift is held for skipping.
  virtual bool IsKeySkipping() const = 0;
  // The story's read-mark bits: 1 the message is read, 2 read-skip is on.
  virtual uint8_t ReadMarkBits() const = 0;
  virtual void SetReadMarkBits(uint8_t bits) = 0;
  // A variable operand's value (a constant or a variable's number).
  virtual int32_t EvalOperand(uint32_t operand) = 0;
  virtual int32_t GetVariable(int32_t index) = 0;
  virtual void SetVariable(int32_t index, int32_t value) = 0;
  virtual bool IsMessageRead(int32_t message) = 0;
  virtual void MarkMessageRead(int32_t message) = 0;
  virtual void SetSaveTitle(const char* text) = 0;
  virtual void SetSaveText(const char* text) = 0;
  // The story's command loop runs (1) or waits for a window's slide (0).
  virtual void SetRunEnabled(uint8_t on) = 0;
  virtual void PlayVoice(const char* name) = 0;
  virtual void StopVoice(int32_t fadeMs) = 0;
  virtual void ReplayVoice(int noWait) = 0;
};
