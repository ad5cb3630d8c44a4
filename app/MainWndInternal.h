// What the main window's source files share: the whole screen and the platform window.
#pragma once
#include "platform/Platform.h"

namespace main_wnd {
constexpr plat::Rect kScreenRect{0, 0, plat::kScreenWidth, plat::kScreenHeight};

inline plat::IWindow* Window() { return plat::Sys().window; }
}  // namespace main_wnd
