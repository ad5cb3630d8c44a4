// The numbered transition effects: which routine draws each one, with its direction flag.
#pragma once
#include <array>
#include <cstdint>

// Maps an effect number to the routine that draws it and the one flag it takes, all as
// compile-time data. The number doubles as the array position, so a lookup is a plain index, and a
// static check stops the build when a row is out of place. Numbers that share a routine differ in
// the flag alone: 1 and 2 are one column wipe run from opposite sides. The table does no range
// check of its own, so the index must already lie in 0 to 27.
enum class EffectRoutine : uint8_t {
  None,
  Dissolve,
  WipeColumns,
  WipeRows,
  SoftWipeColumns,
  SoftWipeRows,
  MosaicIn,
  MosaicOut,
  Blinds,
  Comb,
  Crossfade,
  SplitWipe,
  StaggeredStrips,
};

// One effect number: its routine and the flag (direction, sample point or split kind) passed to it.
struct TransitionEffect {
  int effect;
  const char* name;
  EffectRoutine routine;
  // Its meaning depends on the routine: 1 is left or top for the wipes, the centre sample for the
  // mosaics and horizontal for blinds, comb and strips; the split wipe uses 0 to 3.
  int flag;
};

constexpr int kTransitionEffectCount = 28;

// Numbers 18 to 21 draw nothing but keep their rows, since removing them would shift 22 to 27.
constexpr std::array<TransitionEffect, kTransitionEffectCount> kTransitionEffects{{
    {0, "dissolve", EffectRoutine::Dissolve, 0},
    {1, "wipe from left", EffectRoutine::WipeColumns, 1},
    {2, "wipe from right", EffectRoutine::WipeColumns, 0},
    {3, "wipe from top", EffectRoutine::WipeRows, 1},
    {4, "wipe from bottom", EffectRoutine::WipeRows, 0},
    {5, "soft wipe left to right", EffectRoutine::SoftWipeColumns, 1},
    {6, "soft wipe right to left", EffectRoutine::SoftWipeColumns, 0},
    {7, "soft wipe top to bottom", EffectRoutine::SoftWipeRows, 1},
    {8, "soft wipe bottom to top", EffectRoutine::SoftWipeRows, 0},
    {9, "mosaic in", EffectRoutine::MosaicIn, 0},
    {10, "mosaic out", EffectRoutine::MosaicOut, 0},
    {11, "mosaic in, centre sample", EffectRoutine::MosaicIn, 1},
    {12, "mosaic out, centre sample", EffectRoutine::MosaicOut, 1},
    {13, "blinds, horizontal", EffectRoutine::Blinds, 1},
    {14, "blinds, vertical", EffectRoutine::Blinds, 0},
    {15, "comb, horizontal", EffectRoutine::Comb, 1},
    {16, "comb, vertical", EffectRoutine::Comb, 0},
    {17, "crossfade", EffectRoutine::Crossfade, 0},
    {18, "none", EffectRoutine::None, 0},
    {19, "none", EffectRoutine::None, 0},
    {20, "none", EffectRoutine::None, 0},
    {21, "none", EffectRoutine::None, 0},
    {22, "split wipe, columns outward", EffectRoutine::SplitWipe, 0},
    {23, "split wipe, columns inward", EffectRoutine::SplitWipe, 1},
    {24, "split wipe, rows outward", EffectRoutine::SplitWipe, 2},
    {25, "split wipe, rows inward", EffectRoutine::SplitWipe, 3},
    {26, "staggered strips, horizontal", EffectRoutine::StaggeredStrips, 1},
    {27, "staggered strips, vertical", EffectRoutine::StaggeredStrips, 0},
}};

// Also catches a count raised without a new row: entry 28 would be zero-filled and its number 0
// would not match.
static_assert([] {
  for (int i = 0; i < kTransitionEffectCount; ++i)
    if (kTransitionEffects[i].effect != i) return false;
  return true;
}(), "the effect table is indexed by effect number");

// Kinds of rule-image transition: 0 soft edge, 1 hard threshold, 2 delay ramp.
enum MaskTransitionKind : int { kMaskSoftEdge = 0, kMaskThreshold = 1, kMaskDelayRamp = 2 };
