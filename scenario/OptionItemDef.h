// The items of the script-defined option pages: plain records with a common head, a radio
// button, a check box or a slider, each bound to script variables.
#pragma once
#include <cstddef>
#include <cstdint>

// Item kinds.
namespace option_kind {
constexpr uint8_t kRadio = 0;
constexpr uint8_t kCheck = 1;
constexpr uint8_t kSlider = 2;
}  // namespace option_kind

// Copies at most N - 1 characters of `text` (null: none) and a terminator: a longer text is
// cut to its field.
template <size_t N>
void CopyOptionText(char (&field)[N], const char* text) {
  size_t i = 0;
  for (; text && text[i] && i + 1 < N; ++i) field[i] = text[i];
  for (; i < N; ++i) field[i] = 0;
}

struct COptionItemDef {
  virtual ~COptionItemDef() = default;

  uint8_t kind = option_kind::kRadio;
  char title[33] = {};  // label text, at most 32 characters
  int16_t index = 0;    // the item's slot in its group (0-23); a radio button's value
  uint32_t enabled = 1;  // 0: shown disabled

 protected:
  COptionItemDef(uint8_t kind, const char* title, int16_t index);
};

// A radio button: selecting it stores its index into the variable, which every radio button
// of its group shares.
struct COptionRadioDef : COptionItemDef {
  COptionRadioDef(const char* title, int16_t index, uint16_t variable);
  uint16_t variable = 0;
};

// A check box: its variable is 1 when ticked, 0 when not.
struct COptionCheckDef : COptionItemDef {
  COptionCheckDef(const char* title, int16_t index, uint16_t variable);
  uint16_t variable = 0;
};

// A slider of `steps` positions from `minimum` to `maximum`, optionally switched on and off
// by a check box of its own.
struct COptionSliderDef : COptionItemDef {
  COptionSliderDef(const char* title, const char* rightLabel, const char* leftLabel, int16_t index, int16_t steps,
                   int16_t maximum, int16_t minimum, int16_t pageSize, int16_t initialValue, uint16_t checkVariable,
                   uint16_t sliderVariable, uint32_t hasCheckBox);
  // The value one slider step stands for, (maximum - minimum) / steps; 0 when the record gives
  // no valid step (steps below 1, or a range smaller than the steps), which a control must not
  // divide by.
  int32_t Step() const;

  char leftLabel[33] = {};   // above the minimum end
  char rightLabel[33] = {};  // above the maximum end
  int16_t steps = 1;
  int16_t minimum = 0;
  int16_t maximum = 0;
  int16_t pageSize = 0;
  int16_t initialValue = 0;
  uint16_t checkVariable = 0;
  uint16_t sliderVariable = 0;
  uint32_t hasCheckBox = 0;
};
