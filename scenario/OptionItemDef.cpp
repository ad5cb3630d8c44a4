// The option item records.
#include "scenario/OptionItemDef.h"

// Each derived constructor fixes its own kind in the common head; code holding a base pointer
// chooses its static_cast by that kind, so the two must agree.
COptionItemDef::COptionItemDef(uint8_t k, const char* t, int16_t i) : kind(k), index(i) { CopyOptionText(title, t); }

COptionRadioDef::COptionRadioDef(const char* title, int16_t index, uint16_t v)
    : COptionItemDef(option_kind::kRadio, title, index), variable(v) {}

COptionCheckDef::COptionCheckDef(const char* title, int16_t index, uint16_t v)
    : COptionItemDef(option_kind::kCheck, title, index), variable(v) {}

// The right label comes before the left and the maximum before the minimum; swapped arguments
// would still compile.
COptionSliderDef::COptionSliderDef(const char* title, const char* right, const char* left, int16_t index, int16_t s,
                                   int16_t max, int16_t min, int16_t page, int16_t initial, uint16_t checkVar,
                                   uint16_t sliderVar, uint32_t checkBox)
    : COptionItemDef(option_kind::kSlider, title, index),
      steps(s),
      minimum(min),
      maximum(max),
      pageSize(page),
      initialValue(initial),
      checkVariable(checkVar),
      sliderVariable(sliderVar),
      hasCheckBox(checkBox) {
  CopyOptionText(rightLabel, right);
  CopyOptionText(leftLabel, left);
}

int32_t COptionSliderDef::Step() const {
  const int32_t range = static_cast<int32_t>(maximum) - minimum;
  // A maximum below the minimum fails the second test too. With 10 steps, a range of 105 gives 10
  // and a range of 5 gives 0.
  if (steps < 1 || range < steps) return 0;
  return range / steps;
}
