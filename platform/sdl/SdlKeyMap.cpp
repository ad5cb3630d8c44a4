// SDL scancodes to virtual-key codes: letters, digits, function and keypad keys by range, the
// other keys by table.
#include "platform/sdl/SdlKeyMap.h"

#include "platform/Keys.h"

namespace plat::sdl {
namespace {

// SDL scancode to virtual-key code.
struct KeyMapEntry {
  SDL_Scancode scancode;
  int vk;
};

// Searched from the top by ScancodeToVk after its range tests, so letters, digits, F1 to F12 and
// the keypad digits have no entry here. Two scancodes may share a code, as both Enter keys do, so
// a virtual key can stand for more than one physical key.
constexpr KeyMapEntry kKeyMap[] = {
    {SDL_SCANCODE_RETURN, vk::Return},     {SDL_SCANCODE_KP_ENTER, vk::Return},
    {SDL_SCANCODE_ESCAPE, vk::Escape},     {SDL_SCANCODE_BACKSPACE, vk::Back},
    {SDL_SCANCODE_TAB, vk::Tab},           {SDL_SCANCODE_SPACE, vk::Space},
    {SDL_SCANCODE_PAGEUP, vk::Prior},      {SDL_SCANCODE_PAGEDOWN, vk::Next},
    {SDL_SCANCODE_END, vk::End},           {SDL_SCANCODE_HOME, vk::Home},
    {SDL_SCANCODE_LEFT, vk::Left},         {SDL_SCANCODE_UP, vk::Up},
    {SDL_SCANCODE_RIGHT, vk::Right},       {SDL_SCANCODE_DOWN, vk::Down},
    {SDL_SCANCODE_INSERT, vk::Insert},     {SDL_SCANCODE_DELETE, vk::Delete},
    {SDL_SCANCODE_PRINTSCREEN, vk::Snapshot}, {SDL_SCANCODE_PAUSE, vk::Pause},
    {SDL_SCANCODE_CAPSLOCK, vk::Capital},  {SDL_SCANCODE_NUMLOCKCLEAR, vk::NumLock},
    {SDL_SCANCODE_SCROLLLOCK, vk::Scroll},
    {SDL_SCANCODE_LSHIFT, vk::LShift},     {SDL_SCANCODE_RSHIFT, vk::RShift},
    {SDL_SCANCODE_LCTRL, vk::LControl},    {SDL_SCANCODE_RCTRL, vk::RControl},
    {SDL_SCANCODE_LALT, vk::LMenu},        {SDL_SCANCODE_RALT, vk::RMenu},
    {SDL_SCANCODE_KP_MULTIPLY, vk::Multiply}, {SDL_SCANCODE_KP_PLUS, vk::Add},
    {SDL_SCANCODE_KP_MINUS, vk::Subtract}, {SDL_SCANCODE_KP_PERIOD, vk::Decimal},
    {SDL_SCANCODE_KP_DIVIDE, vk::Divide},
};

}  // namespace

int ScancodeToVk(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return vk::KeyA + (sc - SDL_SCANCODE_A);
  // SDL places the digit 0 after 9, so it needs its own test below. SDL_SCANCODE_3 gives Key0 + 1
  // + 2, which is Key0 + 3.
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return vk::Key0 + 1 + (sc - SDL_SCANCODE_1);
  if (sc == SDL_SCANCODE_0) return vk::Key0;
  // F13 and above don't follow F12 in SDL's numbering; they match nothing here and end as 0.
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return vk::F1 + (sc - SDL_SCANCODE_F1);
  // The keypad digits also run 1 to 9 and then 0.
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return vk::Numpad0 + 1 + (sc - SDL_SCANCODE_KP_1);
  if (sc == SDL_SCANCODE_KP_0) return vk::Numpad0;
  for (const KeyMapEntry& e : kKeyMap)
    if (e.scancode == sc) return e.vk;
  return 0;
}

// Left and right variants fold into one code; other values, 0 and the generic codes included, come
// back unchanged.
int GenericVk(int v) {
  if (v == vk::LShift || v == vk::RShift) return vk::Shift;
  if (v == vk::LControl || v == vk::RControl) return vk::Control;
  if (v == vk::LMenu || v == vk::RMenu) return vk::Menu;
  return v;
}

}  // namespace plat::sdl
