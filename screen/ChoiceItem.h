// The records of a choice: an item the player can pick and a plain label drawn beside the
// items. The message windows hold 32 of each; the popup choice window keeps the same records.
#pragma once
#include <cstdint>
#include <string>

#include "platform/Types.h"

struct ChoiceItem {
  uint8_t present = 0;
  uint8_t highlighted = 0;  // drawn with the highlight colours
  std::string text;
  plat::Rect rect{};  // window coordinates
};

struct ButtonItem {
  std::string text;
  plat::Rect rect{};  // window coordinates
  uint32_t colour = 0;        // red | green << 8 | blue << 16
  uint32_t shadowColour = 0;
};
