// The program's end asked by a signal (SIGINT, SIGTERM): noted by the handler, turned into an
// event by the event pump, and reaching a message box that is up, which SDL shows from a child
// process of its own and waits for: the box is ended so that the program can end.
#pragma once

namespace plat::sdl {

class CTerminationSignal {
 public:
  // Installs the handlers of SIGINT and SIGTERM.
  static void Install();
  // Whether a signal asked the program to end; TakeRequest also clears the request.
  static bool Requested();
  static bool TakeRequest();

  // Held while a message box is up: when a signal asks the program to end, the processes the
  // box started (the children that appeared after the guard was made) are told to end, so that
  // the box returns. Does nothing unless Install ran.
  class BoxGuard {
   public:
    BoxGuard();
    ~BoxGuard();
    BoxGuard(const BoxGuard&) = delete;
    BoxGuard& operator=(const BoxGuard&) = delete;

   private:
    struct Watch;
    Watch* watch_ = nullptr;
  };
};

}  // namespace plat::sdl
