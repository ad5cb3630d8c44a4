// Joystick 1: its buttons and the position of its two axes with the axes' limits.
#pragma once
#include <cstdint>

namespace plat {

struct JoystickReading {
  uint32_t buttons = 0;  // bit i: button i + 1 is down
  int x = 0, y = 0;
  int xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

class IJoystick {
 public:
  virtual ~IJoystick() = default;
  // The state of joystick 1 now; false when there is none or it cannot be read.
  virtual bool Read(JoystickReading& out) = 0;
};

}  // namespace plat
