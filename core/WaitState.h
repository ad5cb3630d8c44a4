// What the scenario interpreter waits for: the values of CScenarioEngine::waitState.
#pragma once
#include <cstdint>

// The states below 0, and the opcode of a command in progress (0-255), named here for the
// commands others ask about.
namespace wait_state {
constexpr int32_t kLoadStart = -2;     // the start scenario is loaded at the next frame
constexpr int32_t kReady = -1;         // the next command may be fetched
constexpr int32_t kClickWait = -10;
constexpr int32_t kClickOrVoice = -11;
constexpr int32_t kAutoForward = -12;
constexpr int32_t kPlainClick = -13;
constexpr int32_t kSetChoiceMode = 24;  // the message window's choice waits
constexpr int32_t kWaitClick = 141;
constexpr int32_t kTimedWait = 242;
constexpr int32_t kPlayMovie = 243;
constexpr int32_t kHalt = 255;
}  // namespace wait_state
