// The main window's region choices, hit map and pointer confinement as the scenario's region
// commands set them up.
#pragma once
#include "scenario/RegionChoiceHost.h"

class CMainWnd;

class CMainWndRegionChoices final : public IRegionChoices {
 public:
  explicit CMainWndRegionChoices(CMainWnd& wnd) : wnd_(wnd) {}

  ChoiceRegion* Region(int region) override;
  RegionNeighbours* Neighbours(int region) override;
  void BeginChoice(uint32_t resultVar, uint32_t howVar, int count, bool rightCancels) override;
  void UpdateChoice(uint32_t resultVar, uint32_t howVar, int count, bool cancelAllowed, bool edgeMode) override;
  void ResetChoice(int value) override;
  bool LoadHitMap(const char* name, int x, int y) override;
  void FreeHitMap() override;
  void PaintHitMap(int page, int x, int y, int width, int height, int startColumn, int startRow, int value,
                   int opaqueOnly) override;
  void ClipCursor(const plat::Rect* rect) override;

 private:
  CMainWnd& wnd_;
};
