// The SDL back end's joystick.
#include "platform/sdl/SdlJoystick.h"

namespace plat::sdl {

SdlJoystick::~SdlJoystick() {
  if (stick_) SDL_JoystickClose(stick_);
}

bool SdlJoystick::Read(JoystickReading& out) {
  // A stick unplugged since the last read is closed first, so this same call can go on to open
  // whatever is now device 0.
  if (stick_ && !SDL_JoystickGetAttached(stick_)) {
    SDL_JoystickClose(stick_);
    stick_ = nullptr;
  }
  if (!stick_) {
    if (SDL_NumJoysticks() < 1) return false;
    stick_ = SDL_JoystickOpen(0);
    if (!stick_) return false;
  }
  SDL_JoystickUpdate();
  out = JoystickReading{};
  const int buttons = SDL_JoystickNumButtons(stick_);
  // Button i sets bit i: buttons 0 and 3 held give 1 | 8 = 9. The bound of 32 keeps the shift
  // within 1u.
  for (int i = 0; i < buttons && i < 32; ++i)
    if (SDL_JoystickGetButton(stick_, i)) out.buttons |= 1u << i;
  out.x = SDL_JoystickGetAxis(stick_, 0);
  out.y = SDL_JoystickGetAxis(stick_, 1);
  out.xMin = out.yMin = -32768;
  out.xMax = out.yMax = 32767;
  return true;
}

}  // namespace plat::sdl
