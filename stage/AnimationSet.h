// The overlay animation player: 16 live layers started from the 16 templates of an open QAD
// file, advanced in whole 17 ms frames by the frame loop and driven by scenario commands.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "stage/AnimationLayer.h"

class CStage;
class CSurface;

class CAnimationSet {
 public:
  // The stage whose displayed page the layers draw on and whose pages hold the cell sheets.
  explicit CAnimationSet(CStage& stage);
  CAnimationSet(const CAnimationSet&) = delete;
  CAnimationSet& operator=(const CAnimationSet&) = delete;

  // Layer and template numbers are 0-15; other numbers do nothing (or give false).

  // Reads "<file name of `name`>.QAD" from the picture archive into the templates, with `page`
  // as their source page; the cell sheet, which the caller stores in that page, or null. A
  // second open before Close shows "Multiple openings of animation occurred.".
  std::unique_ptr<CSurface> Open(int page, const std::string& name);
  // Resets the templates and ends the open state; live layers stay as they are.
  void Close();
  // Only while a file is open; a start frame outside the template's frames becomes 0.
  bool StartLayerFromTemplate(int layer, int templateNumber, int startFrame, int variable);
  // The next three work on the valid layers first..last, only while no file is open.
  void StartLayers(int first, int last);
  void ResumeLayers(int first, int last);
  void StopLayers(uint8_t keepFrame, int first, int last);
  // 0 or 1; other values are ignored.
  void SetLoop(int layer, int value);
  void MoveLayer(int layer, uint16_t x, uint16_t y);
  // Advances every playing layer by `units` whole 17 ms frames, by at most one frame each.
  void Tick(uint32_t units);
  bool IsPageUsed(int page) const;
  void ResetLayersOfPage(int page);
  bool AnyPlaying() const;
  // The whole 17 ms frames after which the first playing layer changes its frame; 0 when none
  // plays.
  uint32_t FramesToNextChange() const;

  // The archive entry of an animation name: its file-name part (folder and extension dropped)
  // with ".QAD".
  static std::string EntryName(const std::string& name);

  uint8_t fileOpen = 0;
  std::array<CAnimationLayer, kAnimationLayerCount> layers;
  AnimationTemplates templates{};  // of the open file

 private:
  static bool InRange(int n) { return n >= 0 && n < kAnimationLayerCount; }
  static bool RangeOk(int first, int last) { return InRange(first) && InRange(last) && first <= last; }
  // Start and resume: playing, a new duration, the report and the frame drawn.
  void Begin(CAnimationLayer& layer);

  CStage& stage_;
};
