// The SDL back end's joystick.
#pragma once
#include <SDL2/SDL.h>

#include "platform/Joystick.h"

namespace plat::sdl {

// Joystick 1 through SDL's joystick API, opened when it is first read (and again after it was
// unplugged). SDL reports axes from -32768 to 32767.
class SdlJoystick : public IJoystick {
 public:
  ~SdlJoystick() override;
  bool Read(JoystickReading& out) override;

 private:
  SDL_Joystick* stick_ = nullptr;
};

}  // namespace plat::sdl
