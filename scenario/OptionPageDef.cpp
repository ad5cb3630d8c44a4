// The option page: its groups and the page's height limit.
#include "scenario/OptionPageDef.h"

// Groups are owned by their slots, and a pointer from Group is valid only until its slot is freed
// or replaced, which UpdateHeight can also do.
COptionPageDef::COptionPageDef(const char* t) { CopyOptionText(title, t); }

void COptionPageDef::FreeGroups() {
  for (auto& group : groups) group.reset();
}

void COptionPageDef::FreeGroup(int16_t slot) {
  if (slot >= 0 && slot < kGroupSlots) groups[slot].reset();
}

void COptionPageDef::SetGroup(int16_t slot, const char* title) {
  if (slot < 0 || slot >= kGroupSlots) return;
  groups[slot] = std::make_unique<COptionGroupDef>(title);
  // The new group may be freed right here: with 150 units already taken, its 17 would make 167.
  UpdateHeight();
}

COptionGroupDef* COptionPageDef::Group(int slot) const {
  return slot >= 0 && slot < kGroupSlots ? groups[slot].get() : nullptr;
}

void COptionPageDef::UpdateHeight() {
  int h = 0;
  bool dropping = false;
  for (auto& group : groups) {
    if (!group) continue;
    if (!dropping && h + group->height <= kMaxHeight) {
      h += group->height;
    } else {
      // Once set, even a group that would still fit is freed.
      dropping = true;
      group.reset();
    }
  }
  height = static_cast<int16_t>(h);
}
