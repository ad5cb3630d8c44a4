// One overlay animation layer: a rectangle of the displayed page that shows the frames of a
// cell sheet held in a page, one after another, started from a template of a QAD file.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "platform/Types.h"
#include "resource/AnimationFile.h"

class CStage;
class CSurface;

class CAnimationLayer {
 public:
  CAnimationLayer() = default;
  CAnimationLayer(const CAnimationLayer&) = delete;
  CAnimationLayer& operator=(const CAnimationLayer&) = delete;

  // Every field and frame 0; the saved background is deleted.
  void Reset();
  // Takes a template's validity, source page, flag, frames and rectangle.
  void TakeTemplate(const AnimationTemplate& t);
  // The current frame's duration; a random frame draws 1 .. its duration each time. A random
  // frame of duration 0 lasts 0 ms, as a fixed one does.
  void NextDuration();
  // The script variable `variable` receives the current frame (numbers out of range are ignored).
  void ReportFrame(CStage& stage) const;
  // Draws the current frame onto the stage's displayed page and repaints it.
  void DrawFrame(CStage& stage);
  // Keeps the displayed page's pixels under the rectangle, as far as it lies on the page
  // (none when nothing does or the copy cannot be made).
  void CaptureBackground(CStage& stage);

  uint8_t valid = 0;
  uint8_t playing = 0;
  uint8_t loop = 0;
  uint8_t startFrame = 0;
  uint8_t frame = 0;
  uint8_t saveBackground = 0;
  uint8_t frameCount = 0;  // at most kAnimationFrameCount
  uint16_t variable = 0;
  uint16_t elapsed = 0;   // ms in the current frame; wraps at 65536
  uint16_t duration = 0;  // ms of the current frame
  uint16_t x = 0;
  uint16_t y = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  std::array<AnimationFrame, kAnimationFrameCount> frames{};
  uint8_t sourcePage = 0;
  std::unique_ptr<CSurface> background;
  plat::Point backgroundAt{};  // where the saved part lies on the page
};
