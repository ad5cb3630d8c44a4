// The real back end: SDL2 window, renderer, events and message boxes.
#pragma once

namespace plat::sdl {

// Starts SDL's video and events and installs the real services. False when SDL cannot start.
bool InstallSdlPlatform();
void ShutdownSdlPlatform();

// Ends the program cleanly on SIGINT and SIGTERM: they arrive as Terminate events.
void InstallTerminationHandlers();

}  // namespace plat::sdl
