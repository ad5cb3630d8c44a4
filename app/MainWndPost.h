// Work posted to the main window: it runs on the user-interface thread after the current
// message, as a posted window message would, and looks the window up when it runs; it is dropped
// once the window has gone (or before it has one).
#pragma once
#include <functional>

#include "platform/Types.h"

class CMainWnd;

void PostToMainWindow(std::function<void(CMainWnd&)> task);
// A repaint of `rect` posted so; it is dropped too while the window is quitting by then.
void PostRepaint(const plat::Rect& rect);
