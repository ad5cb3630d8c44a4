// One of the main window's 64 click regions of a region choice: a rectangle in client
// coordinates (right and bottom exclusive), the script flag or variable that enables it and the
// colour of the inverting fill that marks it.
#pragma once
#include <cstdint>

struct ChoiceRegion {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  uint8_t conditionKind = 0;    // 0: enabled while script flag n is set; else while variable n is not 0
  uint16_t conditionIndex = 0;  // n
  uint8_t blue = 0, green = 0, red = 0;
  uint8_t highlighted = 0;  // drawn highlighted now

  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};
