// A settings page built from one script-defined option page: its groups as group boxes, its
// radio buttons, check boxes and sliders bound to script variables, and their values written
// back (with the save file's option values) when the player confirms.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Dialog.h"

class CScenarioEngine;
class COptionPageDef;
class COptionGroupDef;

class CMyPropertyPage4 {
 public:
  static constexpr int kGroups = 6;
  static constexpr int kItems = 24;
  static constexpr int kFirstControlId = 2001;

  // Page `page` (0-4) of the engine's option pages; the page must exist while this lives.
  CMyPropertyPage4(CScenarioEngine& engine, int page);

  std::string Caption() const;
  // Reads the variables into the controls' states.
  void OnInitDialog();
  // Lays the page out below `top` (dialog units).
  void Frame(plat::IDialogControls& ui, int top);
  // The controls' states into the variables and the option values.
  void OnOK();

  // The controls' states, readable by tests: per group and item slot.
  struct ItemState {
    bool exists = false;
    bool checked = false;   // a check box, or a slider's own check box
    int position = 0;       // a slider's position 0..steps
    bool selected = false;  // a radio button
    int controlId = 0;
    plat::DuRect rect;      // where the control lies on the page
  };
  std::array<std::array<ItemState, kItems>, kGroups> items{};
  std::array<plat::DuRect, kGroups> groupBoxes{};
  bool modified = false;

 private:
  COptionPageDef* Page() const;
  void Layout();
  // Calls `visit` with the slot and the group of each group the page defines.
  void ForEachGroup(const std::function<void(int, const COptionGroupDef*)>& visit) const;

  CScenarioEngine& engine_;
  int page_;
};
