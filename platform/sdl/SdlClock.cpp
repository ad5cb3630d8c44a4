// The SDL back end's clock.
#include "platform/sdl/SdlClock.h"

#include <SDL2/SDL.h>

#include <chrono>

#include "platform/sdl/SdlInternal.h"

namespace plat::sdl {

uint32_t SdlClock::Now() { return static_cast<uint32_t>(MicrosSinceStart() / 1000u); }

void SdlClock::Relax() {
  std::this_thread::sleep_for(std::chrono::microseconds(200));
  // SDL's events may be pumped only on the video thread; this return also keeps lastPump_ to one
  // thread, without a lock.
  if (std::this_thread::get_id() != uiThread_) return;
  const uint32_t now = Now();
  // Unsigned subtraction survives the clock's wrap: from 0xFFFFFFFE to 6 gives 8, so it pumps.
  if (now - lastPump_ < 8) return;
  lastPump_ = now;
  PumpFromBusyLoop();
}

void SdlClock::Sleep(uint32_t ms) { SDL_Delay(ms); }

}  // namespace plat::sdl
