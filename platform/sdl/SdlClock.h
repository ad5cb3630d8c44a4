// The SDL back end's clock: milliseconds since the machine started, and the pause of busy-poll
// loops.
#pragma once
#include <cstdint>
#include <thread>

#include "platform/Clock.h"

namespace plat::sdl {

class SdlClock : public IClock {
 public:
  // Milliseconds since the machine started, as the multimedia clock counts: a start-up value
  // that differs from run to run (the random seed comes from it) and a real wrap after 49.7 days.
  uint32_t Now() override;
  // A short real pause keeps busy-poll loops from burning a core while staying within 1 ms.
  // The blocking effects poll on the user-interface thread: there the window and the live key
  // state are brought up to date every few milliseconds, since no event loop runs meanwhile.
  void Relax() override;
  void Sleep(uint32_t ms) override;

 private:
  std::thread::id uiThread_ = std::this_thread::get_id();
  uint32_t lastPump_ = 0;
};

}  // namespace plat::sdl
