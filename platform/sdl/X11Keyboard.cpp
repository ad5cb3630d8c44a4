// Virtual-key codes to X key symbols, and the server's keymap query.
#include "platform/sdl/X11Keyboard.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "platform/Keys.h"

namespace plat::sdl {
namespace {

// Resolves virtual-key codes to X key codes once, in the constructor, and answers each later query
// from that table and a fresh key bitmap from the server. IsDown reports a key as held when the
// bit of at least one of its stored key codes is set. The table is not written after construction,
// so the mutex guards just the use of the connection. Without a display the table stays empty and
// every key reads as up.
struct KeySymEntry {
  int vk;
  KeySym sym;
};

// The keys outside the letter, digit, numpad-digit and function-key ranges.
constexpr KeySymEntry kKeySyms[] = {
    {vk::Return, XK_Return},       {vk::Return, XK_KP_Enter},     {vk::Escape, XK_Escape},
    {vk::Back, XK_BackSpace},      {vk::Tab, XK_Tab},             {vk::Space, XK_space},
    {vk::Prior, XK_Prior},         {vk::Next, XK_Next},           {vk::End, XK_End},
    {vk::Home, XK_Home},           {vk::Left, XK_Left},           {vk::Up, XK_Up},
    {vk::Right, XK_Right},         {vk::Down, XK_Down},           {vk::Insert, XK_Insert},
    {vk::Delete, XK_Delete},       {vk::Snapshot, XK_Print},      {vk::Pause, XK_Pause},
    {vk::Capital, XK_Caps_Lock},   {vk::NumLock, XK_Num_Lock},    {vk::Scroll, XK_Scroll_Lock},
    {vk::LShift, XK_Shift_L},      {vk::RShift, XK_Shift_R},      {vk::Shift, XK_Shift_L},
    {vk::Shift, XK_Shift_R},       {vk::LControl, XK_Control_L},  {vk::RControl, XK_Control_R},
    {vk::Control, XK_Control_L},   {vk::Control, XK_Control_R},   {vk::LMenu, XK_Alt_L},
    {vk::RMenu, XK_Alt_R},         {vk::Menu, XK_Alt_L},          {vk::Menu, XK_Alt_R},
    {vk::Multiply, XK_KP_Multiply}, {vk::Add, XK_KP_Add},         {vk::Subtract, XK_KP_Subtract},
    {vk::Decimal, XK_KP_Decimal},  {vk::Divide, XK_KP_Divide},
};

// A code inside a range maps by its offset, so KeyA + 2 gives XK_c; this needs both numberings to
// be consecutive. Other codes collect every matching row: Return yields two symbols, an unlisted
// code none.
std::vector<KeySym> KeySymsOf(int v) {
  if (v >= vk::KeyA && v < vk::KeyA + 26) return {static_cast<KeySym>(XK_a + (v - vk::KeyA))};
  if (v >= vk::Key0 && v < vk::Key0 + 10) return {static_cast<KeySym>(XK_0 + (v - vk::Key0))};
  if (v >= vk::Numpad0 && v < vk::Numpad0 + 10) return {static_cast<KeySym>(XK_KP_0 + (v - vk::Numpad0))};
  if (v >= vk::F1 && v < vk::F1 + 24) return {static_cast<KeySym>(XK_F1 + (v - vk::F1))};
  std::vector<KeySym> syms;
  for (const KeySymEntry& e : kKeySyms)
    if (e.vk == v) syms.push_back(e.sym);
  return syms;
}

}  // namespace

CX11Keyboard::CX11Keyboard() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  display_ = display;
  // XKeysymToKeycode gives 0 for a symbol the keyboard lacks, and such symbols are dropped.
  for (int v = 0; v < 256; ++v)
    for (KeySym sym : KeySymsOf(v))
      if (const KeyCode code = XKeysymToKeycode(display, sym)) keycodes_[v].push_back(code);
}

CX11Keyboard::~CX11Keyboard() {
  if (display_) XCloseDisplay(static_cast<Display*>(display_));
}

bool CX11Keyboard::IsDown(int virtualKey) {
  if (!display_) return false;
  // The mask keeps the index inside the 256 entries, so 0x141 is looked up as 0x41.
  const std::vector<unsigned char>& codes = keycodes_[virtualKey & 0xFF];
  if (codes.empty()) return false;
  char keys[32] = {};
  {
    // Callers share one connection, so their queries take turns; the bitmap is local and can be
    // tested after the lock is released.
    std::lock_guard<std::mutex> lock(mutex_);
    XQueryKeymap(static_cast<Display*>(display_), keys);
  }
  // The bitmap holds one bit per key code: code 38 is bit 6 of byte 4.
  for (unsigned char code : codes)
    if (keys[code >> 3] & (1 << (code & 7))) return true;
  return false;
}

}  // namespace plat::sdl
