// What the SDL back end's classes share: whether the video driver has a display, the clock they
// all count in, and the pump that busy-poll loops run on the user-interface thread.
#pragma once
#include <SDL2/SDL.h>
#include <time.h>

#include <cstdint>
#include <cstring>

namespace plat::sdl {

// The dummy and off-screen video drivers have no display: no input arrives and message boxes
// cannot be shown.
inline bool IsHeadlessDriver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return !driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0;
}

// Microseconds since the machine started, time asleep included.
inline uint64_t MicrosSinceStart() {
  timespec ts{};
  clock_gettime(CLOCK_BOOTTIME, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}

// Polls the SDL events into the game's queue and shows the window's frame (SdlPlatform.cpp;
// nothing before the platform is installed).
void PumpFromBusyLoop();

}  // namespace plat::sdl
