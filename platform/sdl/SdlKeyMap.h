// SDL scancodes to the Windows virtual-key codes the game sees.
#pragma once
#include <SDL2/SDL.h>

namespace plat::sdl {

// The virtual-key code of a scancode; 0 for a key the game has no code for.
int ScancodeToVk(SDL_Scancode sc);
// The generic modifier code of a left/right modifier key (the window sees VK_SHIFT etc.).
int GenericVk(int v);

}  // namespace plat::sdl
