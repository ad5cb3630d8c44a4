// The game window's input state as the scenario engine's click waits and input commands read
// and set it: the left-button and Return latches with their "pressed since the waits last
// looked" edges, joystick 1, and the switches of game input and the quick save and load.
#pragma once
#include <cstdint>

class IScenarioInput {
 public:
  virtual ~IScenarioInput() = default;

  virtual bool LeftLatch() = 0;
  virtual bool ReturnHeld() = 0;
  // A press since the waits last looked (a press and its release may both fall between two
  // passes); cleared by the waits once seen.
  virtual bool LeftPressed() = 0;
  virtual bool ReturnPressed() = 0;
  virtual void ClearLeftPressed() = 0;
  virtual void ClearReturnPressed() = 0;
  // The left latch, Return and both edges are dropped.
  virtual void ClearClickLatches() = 0;
  // Joystick 1 (bits 0-3 directions, 4-11 buttons 1-8); 0 without one.
  virtual uint32_t ReadJoystick() = 0;
  virtual void SetInputEnabled(uint8_t enabled) = 0;
  // Game input is remembered and then suspended (the colour fade with music).
  virtual void SaveAndBlockInput() = 0;
  virtual void SetQuickSaveAllowed(uint8_t allowed) = 0;
  virtual void SetQuickLoadAllowed(uint8_t allowed) = 0;
};
