// One script-defined option page: a tab title and up to six groups, which together never take
// more than 162 dialog units of height.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "scenario/OptionGroupDef.h"

class COptionPageDef {
 public:
  static constexpr int kGroupSlots = 6;
  static constexpr int16_t kMaxHeight = 162;

  // The title is cut to the 33 characters its field holds.
  explicit COptionPageDef(const char* title);

  void FreeGroups();
  // Frees the group in slot 0-5 with its items (nothing for another slot).
  void FreeGroup(int16_t slot);
  // A new empty group with the title in slot 0-5 (the group there freed first), then the
  // height is recomputed; nothing for another slot.
  void SetGroup(int16_t slot, const char* title);
  // The height is the sum of the groups' heights in slot order while it stays within 162; the
  // first group that would pass it is freed, and every group after it.
  void UpdateHeight();
  // The group in a slot; null for an empty slot or one outside 0-5.
  COptionGroupDef* Group(int slot) const;

  char title[34] = {};
  int16_t height = 0;
  std::array<std::unique_ptr<COptionGroupDef>, kGroupSlots> groups;  // null = empty
};
