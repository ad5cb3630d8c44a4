// The option group: its items and the height of its group box.
#include "scenario/OptionGroupDef.h"

// Each change to a single slot ends in UpdateHeight, so the height a page adds up matches the
// items the group holds.
COptionGroupDef::COptionGroupDef(const char* t) { CopyOptionText(title, t); }

void COptionGroupDef::FreeItems() {
  for (auto& item : items) item.reset();
}

void COptionGroupDef::FreeItem(int16_t slot) {
  if (slot < 0 || slot >= kItemSlots) return;
  items[slot].reset();
  UpdateHeight();
}

bool COptionGroupDef::PutItem(int16_t slot, std::unique_ptr<COptionItemDef> item) {
  if (slot < 0 || slot >= kItemSlots) return false;
  items[slot] = std::move(item);
  UpdateHeight();
  return true;
}

COptionItemDef* COptionGroupDef::Item(int slot) const {
  return slot >= 0 && slot < kItemSlots ? items[slot].get() : nullptr;
}

// Empty slots are skipped and do not break a run. Six check boxes give 17 + 10 = 27 for the first
// three, 42 from the fourth and 57 from the sixth.
void COptionGroupDef::UpdateHeight() {
  int h = kEmptyHeight;
  int previousKind = -1;
  int run = 0;
  for (const auto& item : items) {
    if (!item) continue;
    if (item->kind == previousKind) {
      if (item->kind == option_kind::kSlider) {
        h += 28;
        run = 0;
      } else if (++run > 2) {
        // A fourth button starts a new row.
        run -= 2;
        // The run counter is back at 1 here, so a fifth button still fits this row.
        h += 15;
      }
    } else {
      run = 0;
      if (previousKind != -1) h += 10;
      h += item->kind == option_kind::kSlider ? 28 : 10;
      previousKind = item->kind;
    }
  }
  height = static_cast<int16_t>(h);
}
