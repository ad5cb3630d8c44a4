// Frames, durations, reports and drawing of one overlay animation layer.
#include "stage/AnimationLayer.h"

#include "core/GameSettings.h"
#include "platform/Random.h"
#include "resource/Surface.h"
#include "stage/PagePixels.h"
#include "stage/Stage.h"


// Holds the state of one cell-sheet animation and puts its current frame on the displayed page,
// either by copying the cell whole or by restoring saved pixels and masking the cell over them. A
// layer is reset, filled from a template and given its background before its first draw. The
// caller counts the elapsed time and moves the frame number, which must stay a valid index into
// frames.
void CAnimationLayer::Reset() {
  valid = playing = loop = startFrame = frame = saveBackground = frameCount = 0;
  variable = elapsed = duration = x = y = width = height = 0;
  frames = {};
  sourcePage = 0;
  background.reset();
  backgroundAt = {};
}

void CAnimationLayer::TakeTemplate(const AnimationTemplate& t) {
  valid = t.valid;
  saveBackground = t.saveBackground;
  frameCount = t.frameCount;
  x = t.x;
  y = t.y;
  width = t.width;
  height = t.height;
  frames = t.frames;
  sourcePage = t.sourcePage;
}

void CAnimationLayer::NextDuration() {
  const AnimationFrame& f = frames[frame];
  duration = f.duration;
  // The remainder runs from 0 to duration - 1, so adding 1 gives 1 to 100 for a duration of 100.
  // The test for 0 also prevents a division by zero.
  if (f.random && f.duration != 0) duration = static_cast<uint16_t>(1 + plat::Random() % f.duration);
}

void CAnimationLayer::ReportFrame(CStage& stage) const {
  if (IStageHost* host = stage.Host()) host->SetVariable(variable, frame);
}

void CAnimationLayer::DrawFrame(CStage& stage) {
  const AnimationFrame& f = frames[frame];
  const plat::Rect cell{f.cellX, f.cellY, f.cellX + width, f.cellY + height};
  if (!saveBackground) {
    stage.CopyRect(sourcePage, cell.left, cell.top, width, height, stage.displayedPage, x, y);
    return;
  }
  CSurface* target = stage.GetCurrentPageSurface();
  if (!target) return;
  // The saved pixels go back first; otherwise the previous frame would show where the new cell is
  // masked out.
  if (background)
    stagepx::CopyColourRect(*target, backgroundAt, *background, plat::Rect{0, 0, background->Width(), background->Height()});
  if (const CSurface* sheet = stage.GetPage(sourcePage)) sheet->MaskBltToDC(target, cell, plat::Point{x, y});
  stage.RepaintPageRect(plat::Rect{x, y, x + width, y + height});
}

void CAnimationLayer::CaptureBackground(CStage& stage) {
  // Only the part of the rectangle that lies on the displayed page is kept: nothing else is
  // ever drawn back, and a rectangle far larger than any page then costs no memory.
  const CSurface* shown = stage.GetCurrentPageSurface();
  // With x 600 and width 100 on a page 640 wide, only the 40 columns from 600 on are saved.
  const plat::Rect part =
      shown ? plat::Intersect(plat::Rect{x, y, x + width, y + height}, plat::Rect{0, 0, shown->Width(), shown->Height()})
            : plat::Rect{};
  if (part.IsEmpty()) {
    background.reset();
    return;
  }
  // A surface of the right size is reused. If a new one cannot be made, background stays null and
  // DrawFrame draws without restoring.
  if (!background || background->Width() != part.Width() || background->Height() != part.Height()) {
    background.reset();
    auto made = std::make_unique<CSurface>();
    if (!made->Create32(part.Width(), part.Height(), 0)) return;
    background = std::move(made);
  }
  backgroundAt = plat::Point{part.left, part.top};
  stagepx::CopyColourRect(*background, plat::Point{0, 0}, *shown, part);
}
