// The script-defined settings pages: layout, initial states and the values written on OK.
#include "save/MyPropertyPage4.h"

#include <algorithm>

#include "scenario/OptionPageDef.h"
#include "scenario/ScenarioEngine.h"

namespace {

// Turns one script-defined option page into control states and back into script variables.
// Construction runs OnInitDialog, which clears the states, lets Layout place the controls and then
// reads the variables. Frame draws from those states and records the player's changes there; the
// variables stay untouched until OnOK writes them. The states share the definition's group and
// item slot numbers, so each pass skips the slots the page leaves empty.
std::string ItemLabel(const char* title, int group, int item, const char* what = "") {
  // The slot numbers keep labels distinct when titles repeat: "Easy" in group 1, slot 3 becomes
  // "Easy##1.3".
  return std::string(title) + "##" + std::to_string(group) + "." + std::to_string(item) + what;
}

}  // namespace

CMyPropertyPage4::CMyPropertyPage4(CScenarioEngine& engine, int page) : engine_(engine), page_(page) {
  OnInitDialog();
}

// Looked up afresh on each call; null when the index is outside the engine's list, which leaves
// the caption empty and the other methods without work.
COptionPageDef* CMyPropertyPage4::Page() const {
  auto& pages = engine_.GetOptionPages();
  return page_ >= 0 && page_ < static_cast<int>(pages.size()) ? pages[page_].get() : nullptr;
}

void CMyPropertyPage4::ForEachGroup(const std::function<void(int, const COptionGroupDef*)>& visit) const {
  const COptionPageDef* p = Page();
  if (!p) return;
  for (int g = 0; g < kGroups; ++g)
    if (const COptionGroupDef* group = p->Group(g)) visit(g, group);
}

std::string CMyPropertyPage4::Caption() const {
  const COptionPageDef* p = Page();
  return p ? p->title : "";
}

// Group boxes run from x 7 to 228, each below the one before it by that one's height; the
// items go in rows of three 70-unit columns, a slider on a line of its own with its labels
// above it.
void CMyPropertyPage4::Layout() {
  const COptionPageDef* p = Page();
  if (!p) return;
  // With heights 50 and 40 the first box spans 7 to 57 and the second 58 to 97: the one-unit gap
  // comes out of the later box's height.
  int top = 7, bottom = 7, previousHeight = 0;
  int id = kFirstControlId;
  bool first = true;
  for (int g = 0; g < kGroups; ++g) {
    const COptionGroupDef* group = p->Group(g);
    if (!group) continue;
    if (first) {
      bottom = top + group->height;
      first = false;
    } else {
      top = top + previousHeight + 1;
      bottom = bottom + group->height;
    }
    previousHeight = group->height;
    groupBoxes[g] = {7, top, 221, bottom - top};
    // The first row lies 12 units below the box's top; previousKind is -1 until the group's first
    // item is placed.
    int y = top + 12, column = 0, previousKind = -1;
    for (int i = 0; i < kItems; ++i) {
      const COptionItemDef* item = group->Item(i);
      if (!item) continue;
      const bool slider = item->kind == option_kind::kSlider;
      if (previousKind < 0) {
        // Room for the end labels, which Frame draws 10 units above the slider.
        if (slider) y += 8;
      } else if (previousKind == item->kind && !slider) {
        // Four check boxes in a row land at x 12, 82 and 152, then at x 12 again 15 units lower.
        if (++column == 3) {
          column = 0;
          y += 15;
        }
      } else if (slider) {
        column = 0;
        // A slider after any item, another slider included, takes a new line plus the 8 units for
        // its labels.
        y += 20 + 8;
      } else {
        column = 0;
        y += previousKind == option_kind::kSlider ? 30 : 20;
      }
      previousKind = item->kind;
      ItemState& s = items[g][i];
      // Ids run on through all groups and empty slots use none. A slider with its own check box
      // takes two, so a check box, such a slider and a check box get 2001, 2002 and 2004.
      s.controlId = id++;
      if (slider) {
        s.rect = {72, y, 150, 20};
        const auto* def = static_cast<const COptionSliderDef*>(item);
        if (def->hasCheckBox) ++id;
      } else {
        s.rect = {12 + 70 * column, y, 70, 10};
      }
    }
  }
}

// The states must be cleared before Layout runs, since Layout stores rectangles and ids in them
// and touches only the slots in use.
void CMyPropertyPage4::OnInitDialog() {
  items = {};
  groupBoxes = {};
  modified = false;
  Layout();
  CVariableStore& vars = engine_.Variables();
  ForEachGroup([&](int g, const COptionGroupDef* group) {
    // The first radio button whose variable equals its index wins; later matches in the group are
    // ignored.
    int selected = -1;
    for (int i = 0; i < kItems; ++i) {
      const COptionItemDef* item = group->Item(i);
      if (!item) continue;
      ItemState& s = items[g][i];
      s.exists = true;
      if (item->kind == option_kind::kCheck) {
        // Only exactly 1 counts as checked: a variable holding 5 shows an empty box, and OK then
        // stores 0.
        s.checked = vars.GetAt(static_cast<const COptionCheckDef*>(item)->variable) == 1;
      } else if (item->kind == option_kind::kSlider) {
        const auto* def = static_cast<const COptionSliderDef*>(item);
        const int32_t step = def->Step();
        // A slider without a valid step stays at its start rather than divide by nothing.
        const int32_t value = vars.GetAt(def->sliderVariable);
        // With minimum 10, step 5 and 4 steps, 22 gives position 2, 3 is raised to position 0 and
        // 100 is capped at 4.
        s.position = step > 0 ? std::min<int32_t>(std::max<int32_t>(0, value - def->minimum) / step, def->steps) : 0;
        s.checked = def->hasCheckBox && vars.GetAt(def->checkVariable) == 1;
      } else if (selected < 0) {
        const auto* def = static_cast<const COptionRadioDef*>(item);
        if (vars.GetAt(def->variable) == def->index) selected = i;
      }
    }
    // A disabled choice passes the selection on to the next enabled radio button, wrapping
    // round the slots; with none enabled it keeps it.
    if (selected >= 0 && !group->Item(selected)->enabled) {
      // From slot 22 the search tries 23, 0, 1 and so on up to 21. The variable keeps its old
      // value until OnOK stores the new choice.
      for (int k = 1; k < kItems; ++k) {
        const int i = (selected + k) % kItems;
        const COptionItemDef* item = group->Item(i);
        if (item && item->kind == option_kind::kRadio && item->enabled) {
          selected = i;
          break;
        }
      }
    }
    if (selected >= 0) items[g][selected].selected = true;
  });
}

void CMyPropertyPage4::Frame(plat::IDialogControls& ui, int top) {
  const COptionPageDef* p = Page();
  if (!p) return;
  // Layout's rectangles are relative to the page, so the offset is added at drawing time and the
  // stored ones stay unchanged.
  auto at = [top](plat::DuRect r) { return plat::DuRect{r.x, r.y + top, r.w, r.h}; };
  for (int g = 0; g < kGroups; ++g) {
    const COptionGroupDef* group = p->Group(g);
    if (!group) continue;
    ui.GroupBox(group->title, at(groupBoxes[g]));
    for (int i = 0; i < kItems; ++i) {
      const COptionItemDef* item = group->Item(i);
      if (!item) continue;
      ItemState& s = items[g][i];
      const bool enabled = item->enabled != 0;
      switch (item->kind) {
        case option_kind::kRadio:
          // Pressing the button already selected changes nothing; otherwise the whole group is
          // cleared first, so one choice at most remains.
          if (ui.RadioButton(ItemLabel(item->title, g, i), at(s.rect), s.selected, enabled) && !s.selected) {
            for (ItemState& other : items[g]) other.selected = false;
            s.selected = true;
            modified = true;
          }
          break;
        case option_kind::kCheck:
          if (ui.CheckBox(ItemLabel(item->title, g, i), at(s.rect), s.checked, enabled)) modified = true;
          break;
        case option_kind::kSlider: {
          const auto* def = static_cast<const COptionSliderDef*>(item);
          const plat::DuRect r = at(s.rect);
          ui.Label(def->leftLabel, {72, r.y - 10, 75, 10}, plat::TextAlign::Left);
          ui.Label(def->rightLabel, {147, r.y - 10, 75, 10}, plat::TextAlign::Right);
          if (def->hasCheckBox) {
            if (ui.CheckBox(ItemLabel(item->title, g, i), {12, r.y, 50, 10}, s.checked, enabled)) modified = true;
          } else {
            ui.Label(item->title, {12, r.y, 60, 10}, plat::TextAlign::Left);
          }
          // Worked out after the check box has run, so ticking it frees the slider in the same
          // pass.
          const bool on = enabled && (!def->hasCheckBox || s.checked);
          if (ui.Slider(ItemLabel("slider", g, i), r, s.position, 0, std::max<int>(def->steps, 1), on)) modified = true;
          break;
        }
        default:
          break;
      }
    }
  }
}

// Writes every item of a known kind, changed or not, both to its script variable and to the page's
// option values.
void CMyPropertyPage4::OnOK() {
  CVariableStore& vars = engine_.Variables();
  ForEachGroup([&](int g, const COptionGroupDef* group) {
    for (int i = 0; i < kItems; ++i) {
      const COptionItemDef* item = group->Item(i);
      if (!item) continue;
      const ItemState& s = items[g][i];
      int32_t* v = engine_.OptionValue(page_, g, i);
      int32_t value = 0;
      switch (item->kind) {
        case option_kind::kCheck:
          vars.SetAt(static_cast<const COptionCheckDef*>(item)->variable, s.checked ? 1 : 0);
          value = s.checked ? 1 : 0;
          break;
        case option_kind::kRadio:
          // Only the selected button writes, as buttons sharing a variable would otherwise
          // overwrite the choice. The others record -1 in their option values.
          if (s.selected) vars.SetAt(static_cast<const COptionRadioDef*>(item)->variable, item->index);
          value = s.selected ? item->index : -1;
          break;
        case option_kind::kSlider: {
          const auto* def = static_cast<const COptionSliderDef*>(item);
          const int32_t step = def->Step();
          int32_t x = s.position * step + def->minimum;
          // The ends are set exactly because whole steps may miss the maximum: from 0 to 100 in 3
          // steps of 33, position 3 would give 99.
          if (s.position == 0) x = def->minimum;
          if (s.position >= def->steps) x = def->maximum;
          vars.SetAt(def->sliderVariable, x);
          value = x;
          if (def->hasCheckBox) {
            vars.SetAt(def->checkVariable, s.checked ? 1 : 0);
            // The check state goes above the low 16 bits of the value: checked at 300 gives 65836.
            // The mask keeps a negative value's upper bits out of the check state; the variable
            // itself holds the full value.
            value = static_cast<int32_t>((static_cast<uint32_t>(s.checked ? 1 : 0) << 16) | (static_cast<uint32_t>(x) & 0xFFFF));
          }
          break;
        }
        default:
          // An unknown kind leaves its option value as it was.
          continue;
      }
      if (v) *v = value;
    }
  });
  modified = false;
}
