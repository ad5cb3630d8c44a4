// The state of joystick 1 as the game reads it: bits 0-3 up, down, left, right (an axis pressed
// fully to its limit), bits 4-11 buttons 1-8; 0 without a joystick.
#pragma once
#include <cstdint>

namespace joystick_bits {
constexpr uint32_t kUp = 1u << 0;
constexpr uint32_t kDown = 1u << 1;
constexpr uint32_t kLeft = 1u << 2;
constexpr uint32_t kRight = 1u << 3;
constexpr uint32_t kButton1 = 1u << 4;
}  // namespace joystick_bits

uint32_t ReadJoystick();
