// The six modes of the stage's scroll view: whether it pans by itself, whether the player may
// drag it, and what a right click does.
#pragma once
#include <array>
#include <cstdint>

enum class ViewClickAction : uint8_t {
  Nothing,
  HurryToEnd,     // the pan goes on to the end point in a third of the time that was left
  EndHere,        // the view ends where it is
  PanFromHere,    // the view pans from where it is to the end point at the whole pan's speed
};

struct ScrollViewMode {
  uint8_t mode;
  bool pansByItself;
  bool draggable;
  ViewClickAction rightClick;
};

constexpr std::array<ScrollViewMode, 6> kScrollViewModes = {{
    {0, true, false, ViewClickAction::Nothing},
    {1, true, false, ViewClickAction::HurryToEnd},
    {2, true, false, ViewClickAction::EndHere},
    {3, false, true, ViewClickAction::PanFromHere},
    {4, false, true, ViewClickAction::EndHere},
    {5, false, false, ViewClickAction::Nothing},
}};

// Mouse-move flags as the window's mouse messages carry them.
namespace mouse_flags {
constexpr uint32_t kLeft = 0x01;
constexpr uint32_t kRight = 0x02;
constexpr uint32_t kShift = 0x04;
constexpr uint32_t kControl = 0x08;
constexpr uint32_t kMiddle = 0x10;
}  // namespace mouse_flags
