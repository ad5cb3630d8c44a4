// The game window's region choices as the scenario's region commands set them up: the 64 click
// regions and their keyboard neighbours, the choice in progress, the hit map, and the pointer's
// confinement.
#pragma once
#include <cstdint>

#include "platform/Types.h"

struct ChoiceRegion;
struct RegionNeighbours;

class IRegionChoices {
 public:
  static constexpr int kRegionCount = 64;

  virtual ~IRegionChoices() = default;

  // Region 0-63 and its neighbours; never null for a number in range.
  virtual ChoiceRegion* Region(int region) = 0;
  virtual RegionNeighbours* Neighbours(int region) = 0;
  // A choice that keeps the command waiting, and one poll of a choice that does not wait.
  virtual void BeginChoice(uint32_t resultVar, uint32_t howVar, int count, bool rightCancels) = 0;
  virtual void UpdateChoice(uint32_t resultVar, uint32_t howVar, int count, bool cancelAllowed, bool edgeMode) = 0;
  virtual void ResetChoice(int value) = 0;
  virtual bool LoadHitMap(const char* name, int x, int y) = 0;
  virtual void FreeHitMap() = 0;
  virtual void PaintHitMap(int page, int x, int y, int width, int height, int startColumn, int startRow, int value,
                           int opaqueOnly) = 0;
  // Confines the pointer to the rectangle (null: frees it); the window keeps it, so that it
  // confines the pointer again after a switch of display.
  virtual void ClipCursor(const plat::Rect* rect) = 0;
};
