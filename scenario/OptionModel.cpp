// The engine's side of the script-defined option pages: finding records, adding items with
// their option values reconciled, and the values applied to the variables after a load.
#include "savefile/SystemSaveFile.h"
#include "scenario/OptionPageDef.h"
#include "scenario/ScenarioEngine.h"

// Ties three stores together: the page, group and item records, the script variables, and the
// option values in the save file's system block. A record and its saved value are found by the
// same page, group and slot numbers. When an item is added, a saved value other than -1 overrides
// the variables, while -1 means nothing is saved yet and the variables supply the value.
// ApplyOptionValues later copies saved values to the variables of the items that exist.
COptionGroupDef* CScenarioEngine::FindOptionGroup(int page, int group) const {
  if (page < 0 || page >= kOptionPages || !optionPages[page]) return nullptr;
  return optionPages[page]->Group(group);
}

COptionItemDef* CScenarioEngine::FindOptionItem(int page, int group, int item) const {
  const COptionGroupDef* g = FindOptionGroup(page, group);
  return g ? g->Item(item) : nullptr;
}

// The pointer leads into the system block itself, so writing through it changes the saved value in
// memory. The block's own limits are checked here, apart from those of the records.
int32_t* CScenarioEngine::OptionValue(int page, int group, int item) const {
  CSystemSaveFile* file = SaveFile();
  if (!file || page < 0 || page >= SaveSystemBlock::kOptionPages || group < 0 ||
      group >= SaveSystemBlock::kOptionGroups || item < 0 || item >= SaveSystemBlock::kOptionItems)
    return nullptr;
  return &file->systemBlock.optionValues[page][group][item];
}

bool CScenarioEngine::AddOptionItem(int page, int group, int item, std::unique_ptr<COptionItemDef> def) {
  COptionGroupDef* g = FindOptionGroup(page, group);
  if (!g || !def || item < 0 || item >= COptionGroupDef::kItemSlots) return false;
  const auto slot = static_cast<int16_t>(item);
  g->FreeItem(slot);
  if (def->kind == option_kind::kSlider) {
    const auto& s = static_cast<const COptionSliderDef&>(*def);
    // This must come before the saved value is looked at: a saved value replaces the initial one,
    // and without one the initial value is what gets packed into the block.
    variables->SetAt(s.sliderVariable, s.initialValue);
  }
  g->PutItem(slot, std::move(def));
  // This can free the whole group and leave g dangling. The item is therefore looked up again from
  // the page, and g is used further down only once that lookup has succeeded.
  optionPages[page]->UpdateHeight();
  // The page may have dropped the group for its height: nothing is left to reconcile then.
  COptionItemDef* added = FindOptionItem(page, group, item);
  if (!added) return false;

  if (int32_t* value = OptionValue(page, group, item)) {
    const int32_t v = *value;
    if (added->kind == option_kind::kSlider) {
      const auto& s = static_cast<const COptionSliderDef&>(*added);
      if (v != -1 && s.hasCheckBox) {
        // The low 16 bits hold the slider position and the high 16 the check box state: 0x10032 is
        // position 50 with the box at 1.
        variables->SetAt(s.sliderVariable, v & 0xFFFF);
        variables->SetAt(s.checkVariable, v >> 16);
      } else if (v != -1) {
        variables->SetAt(s.sliderVariable, v);
      } else {
        *value = static_cast<int32_t>(static_cast<uint32_t>(variables->GetAt(s.checkVariable)) << 16 |
                                      (static_cast<uint32_t>(variables->GetAt(s.sliderVariable)) & 0xFFFF));
      }
    } else {
      // Radio buttons and check boxes have the same variable field.
      const uint16_t var = added->kind == option_kind::kRadio ? static_cast<const COptionRadioDef&>(*added).variable
                                                              : static_cast<const COptionCheckDef&>(*added).variable;
      if (v != -1) variables->SetAt(var, v);
      else *value = variables->GetAt(var) & 0xFF;
    }
  }

  if (added->kind == option_kind::kRadio) {
    const COptionRadioDef* first = nullptr;
    for (const auto& it : g->items) {
      if (!it || it->kind != option_kind::kRadio) continue;
      auto& radio = static_cast<COptionRadioDef&>(*it);
      // The radio button in the lowest slot decides the variable. One added below the existing
      // buttons therefore moves them all to its own variable.
      if (!first) first = &radio;
      else radio.variable = first->variable;
    }
  }
  return true;
}

void CScenarioEngine::ApplyOptionValues() {
  if (!variables) return;
  for (int p = 0; p < kOptionPages; ++p) {
    for (int g = 0; g < COptionPageDef::kGroupSlots; ++g) {
      for (int i = 0; i < COptionGroupDef::kItemSlots; ++i) {
        const COptionItemDef* item = FindOptionItem(p, g, i);
        const int32_t* value = item ? OptionValue(p, g, i) : nullptr;
        if (!value) continue;
        const int32_t v = *value;
        switch (item->kind) {
          case option_kind::kRadio:
            // Buttons of one group write the same variable, so the last slot with a value other
            // than -1 wins.
            if (v != -1) variables->SetAt(static_cast<const COptionRadioDef*>(item)->variable, v);
            break;
          case option_kind::kCheck:
            variables->SetAt(static_cast<const COptionCheckDef*>(item)->variable, v);
            break;
          case option_kind::kSlider: {
            const auto* s = static_cast<const COptionSliderDef*>(item);
            variables->SetAt(s->sliderVariable, v & 0xFFFF);
            variables->SetAt(s->checkVariable, v >> 16);
            break;
          }
          default: break;
        }
      }
    }
  }
}
