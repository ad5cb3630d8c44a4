// Key and button state written by the window's input handlers.
#include "core/KeyState.h"

#include "platform/Keys.h"
#include "platform/Platform.h"

CKeyState* g_keyState = nullptr;

void CKeyState::KeyDown(int key) {
  downSet.Set(key);
  upSet.Clear(key);
  pressedEdges.Set(key);
}

void CKeyState::KeyUp(int key) {
  upSet.Set(key);
  downSet.Clear(key);
  releasedEdges.Set(key);
}

bool CKeyState::IsAdvanceHeld() {
  // Asked by the blocking effects between frames, while the events that arrive wait unread:
  // the device's state now counts, not that of the last event handed out.
  plat::IEvents* events = plat::Sys().events;
  auto physical = [events](int key) { return events && events->IsDownNow(key); };
  // A press already counted stays counted until the button or key is let go.
  if (downSet.Test(plat::vk::LButton)) {
    if (!physical(plat::vk::LButton)) downSet.Clear(plat::vk::LButton);
    return false;
  }
  if (downSet.Test(plat::vk::Return)) {
    if (!physical(plat::vk::Return)) downSet.Clear(plat::vk::Return);
    return false;
  }
  if (physical(plat::vk::Control) || physical(plat::vk::Shift)) return true;
  if (physical(plat::vk::LButton)) {
    downSet.Set(plat::vk::LButton);
    return true;
  }
  if (physical(plat::vk::Return)) {
    downSet.Set(plat::vk::Return);
    return true;
  }
  return false;
}

void CKeyState::ClearAdvanceKeyEdges() {
  for (int key : {plat::vk::LButton, plat::vk::RButton, plat::vk::Return}) {
    pressedEdges.Clear(key);
    releasedEdges.Clear(key);
  }
}
