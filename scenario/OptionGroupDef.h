// One titled group of a script-defined option page: up to 24 item slots and the height its
// group box takes on the page.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "scenario/OptionItemDef.h"

class COptionGroupDef {
 public:
  static constexpr int kItemSlots = 24;
  static constexpr int16_t kEmptyHeight = 17;

  // The title is cut to the 55 characters its field holds.
  explicit COptionGroupDef(const char* title);

  void FreeItems();
  // Frees the item in slot 0-23 (nothing for another slot) and recomputes the height.
  void FreeItem(int16_t slot);
  // The height in dialog units: 17, then for the items in slot order: a slider 28; a run of
  // radio buttons or check boxes 10 for its first three and 15 for every second one after
  // them; 10 more where the kind changes.
  void UpdateHeight();
  // Puts `item` into slot 0-23, freeing the one there, and recomputes the height; false (the
  // item dropped) for another slot.
  bool PutItem(int16_t slot, std::unique_ptr<COptionItemDef> item);
  // The item in a slot; null for an empty slot or one outside 0-23.
  COptionItemDef* Item(int slot) const;

  char title[56] = {};
  int16_t height = kEmptyHeight;
  std::array<std::unique_ptr<COptionItemDef>, kItemSlots> items;  // null = empty
};
