// The SDL cursors: system shapes, colour cursors made from pictures, and the stepping of an
// animated cursor, woken by an SDL timer at each step's end.
#pragma once
#include "platform/Cursors.h"

namespace plat::sdl {

// Made after SDL's video has started; null otherwise.
ICursors* OpenSdlCursors();
void CloseSdlCursors();
// Shows the step of the animated cursor that is due; run on the user-interface thread when
// events are pumped (the timer's event wakes the loop for it).
void StepSdlCursor();

}  // namespace plat::sdl
