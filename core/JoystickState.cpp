// Joystick 1 read into the game's state bits.
#include "core/JoystickState.h"

#include "platform/Joystick.h"
#include "platform/Platform.h"

uint32_t ReadJoystick() {
  plat::IJoystick* joystick = plat::Sys().joystick;
  plat::JoystickReading r;
  if (!joystick || !joystick->Read(r)) return 0;
  uint32_t state = (r.buttons & 0xFF) << 4;
  // Only an axis pressed fully to its end counts as a direction.
  if (r.y == r.yMin) state |= joystick_bits::kUp;
  if (r.y == r.yMax) state |= joystick_bits::kDown;
  if (r.x == r.xMin) state |= joystick_bits::kLeft;
  if (r.x == r.xMax) state |= joystick_bits::kRight;
  return state;
}
