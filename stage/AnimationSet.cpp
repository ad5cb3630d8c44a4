// Opening QAD files, starting, stopping and advancing the overlay animation layers.
#include "stage/AnimationSet.h"

#include "core/GameSettings.h"
#include "platform/MessageBox.h"
#include "resource/PictureArchive.h"
#include "stage/Stage.h"

namespace {
// Copies the templates of an opened animation file into live layers, then steps those layers as
// frames pass. The calls go in a fixed order: Open, StartLayerFromTemplate, Close, then
// StartLayers, because layers are filled only while a file is open and started only while none is.
// Each layer keeps its own copy of the template data, so closing the file does not disturb it.
// Tick moves the playing layers on, draws them and reports their frame numbers to script
// variables.
constexpr uint32_t kFrameMs = 17;
}  // namespace

CAnimationSet::CAnimationSet(CStage& stage) : stage_(stage) {}

std::string CAnimationSet::EntryName(const std::string& name) {
  // The folder is cut off before the dot is searched, so a dot in a folder name does no harm; only
  // the last extension goes. "anim/title.v2.dat" becomes "title.v2.QAD".
  const size_t sep = name.find_last_of("\\/");
  std::string base = sep == std::string::npos ? name : name.substr(sep + 1);
  if (const size_t dot = base.find_last_of('.'); dot != std::string::npos) base.resize(dot);
  return base + ".QAD";
}

std::unique_ptr<CSurface> CAnimationSet::Open(int page, const std::string& name) {
  if (fileOpen) {
    static constexpr const char* kText = "Multiple openings of animation occurred.";
    if (IStageHost* host = stage_.Host()) {
      host->ShowMessageBox(kText, plat::mb::Ok);
    } else {
      FrameworkMessageBox(kText, plat::mb::Ok);
    }
    return nullptr;
  }
  Close();
  fileOpen = 1;
  // Page 0 never holds a cell sheet.
  if ((page & 0xFF) == 0) {
    // Only the low byte of the page is tested, so 256 is refused like 0. The open state is undone
    // so that a later Open can succeed.
    fileOpen = 0;
    return nullptr;
  }
  CPictureArchive* archive = stage_.Host() ? stage_.Host()->Pictures() : nullptr;
  CArchiveFile* file = archive ? archive->OpenEntry(EntryName(name), false) : nullptr;
  if (!file) {
    fileOpen = 0;
    return nullptr;
  }
  // From here fileOpen stays 1 even if the sheet comes back null, so Close is needed before the
  // next Open.
  std::unique_ptr<CSurface> sheet = archive->LoadAnimation(*file, templates, page);
  archive->CloseEntry();
  return sheet;
}

void CAnimationSet::Close() {
  templates = {};
  fileOpen = 0;
}

bool CAnimationSet::StartLayerFromTemplate(int layer, int templateNumber, int startFrame, int variable) {
  if (!fileOpen || !InRange(layer) || !InRange(templateNumber)) return false;
  const AnimationTemplate& t = templates[static_cast<size_t>(templateNumber)];
  if (!t.valid) return false;
  CAnimationLayer& l = layers[static_cast<size_t>(layer)];
  // TakeTemplate leaves the frame, loop flag, elapsed time and playing flag alone, so the reset is
  // what clears an earlier animation from the layer.
  l.Reset();
  l.TakeTemplate(t);
  // A negative start frame would index past the frames: it counts as out of range.
  l.startFrame = startFrame >= 0 && startFrame < t.frameCount ? static_cast<uint8_t>(startFrame) : 0;
  l.variable = static_cast<uint16_t>(variable);
  // The capture needs the template's rectangle and must come before the layer's first draw, or the
  // frame itself would be saved as background.
  if (l.saveBackground) l.CaptureBackground(stage_);
  return true;
}

// The caller sets the frame first, since the duration, the report and the drawing all depend on
// it.
void CAnimationSet::Begin(CAnimationLayer& l) {
  l.playing = 1;
  l.NextDuration();
  l.ReportFrame(stage_);
  l.DrawFrame(stage_);
}

void CAnimationSet::StartLayers(int first, int last) {
  if (fileOpen || !RangeOk(first, last)) return;
  for (int i = first; i <= last; ++i) {
    CAnimationLayer& l = layers[static_cast<size_t>(i)];
    if (!l.valid) continue;
    l.frame = l.startFrame;
    Begin(l);
  }
}

void CAnimationSet::ResumeLayers(int first, int last) {
  if (fileOpen || !RangeOk(first, last)) return;
  for (int i = first; i <= last; ++i) {
    CAnimationLayer& l = layers[static_cast<size_t>(i)];
    if (!l.valid) continue;
    // A layer standing on its last frame starts over: with 4 frames, frame 3 becomes 0. Any
    // earlier frame is shown again and continues from there.
    if (l.frame + 1 >= l.frameCount) l.frame = 0;
    Begin(l);
  }
}

void CAnimationSet::StopLayers(uint8_t keepFrame, int first, int last) {
  if (fileOpen || !RangeOk(first, last)) return;
  for (int i = first; i <= last; ++i) {
    CAnimationLayer& l = layers[static_cast<size_t>(i)];
    if (!l.valid || !l.playing) continue;
    l.playing = 0;
    // Without keepFrame the layer goes back to its start frame, and the report and drawing below
    // then show that frame.
    if (!keepFrame) l.frame = l.startFrame;
    l.ReportFrame(stage_);
    l.DrawFrame(stage_);
  }
}

void CAnimationSet::SetLoop(int layer, int value) {
  if (InRange(layer) && (value == 0 || value == 1)) layers[static_cast<size_t>(layer)].loop = static_cast<uint8_t>(value);
}

void CAnimationSet::MoveLayer(int layer, uint16_t x, uint16_t y) {
  if (!InRange(layer)) return;
  CAnimationLayer& l = layers[static_cast<size_t>(layer)];
  l.x = x;
  l.y = y;
  // The saved pixels belong to the old place, so they are taken again for the new one.
  if (l.saveBackground) l.CaptureBackground(stage_);
}

void CAnimationSet::Tick(uint32_t units) {
  for (CAnimationLayer& l : layers) {
    if (!l.playing) continue;
    l.elapsed = static_cast<uint16_t>(l.elapsed + units * kFrameMs);
    // The time must exceed the duration, not just reach it: 50 ms passes at 51, on the third frame
    // of 17 ms.
    if (l.elapsed <= l.duration) continue;
    // Surplus time is dropped, so a large units value still moves a layer by one frame only.
    l.elapsed = 0;
    l.frame = l.frame + 1 >= l.frameCount ? 0 : static_cast<uint8_t>(l.frame + 1);
    l.NextDuration();
    l.DrawFrame(stage_);
    // A layer that does not loop stops as soon as its last frame is drawn, without waiting out
    // that frame's duration; the picture stays on the page.
    if (l.frame + 1 == l.frameCount && !l.loop) l.playing = 0;
    l.ReportFrame(stage_);
  }
}

// A stopped layer counts too while it is valid, because it can be started again and would need its
// sheet.
bool CAnimationSet::IsPageUsed(int page) const {
  for (const CAnimationLayer& l : layers)
    if (l.valid && l.sourcePage == page) return true;
  return false;
}

void CAnimationSet::ResetLayersOfPage(int page) {
  for (CAnimationLayer& l : layers)
    if (l.sourcePage == page) l.Reset();
}

bool CAnimationSet::AnyPlaying() const {
  for (const CAnimationLayer& l : layers)
    if (l.playing) return true;
  return false;
}

uint32_t CAnimationSet::FramesToNextChange() const {
  // Zero can mean "none found yet" because a playing layer gives at least 1.
  uint32_t least = 0;
  for (const CAnimationLayer& l : layers) {
    if (!l.playing) continue;
    // A frame changes once its elapsed time passes its duration.
    const uint32_t left = l.duration >= l.elapsed ? static_cast<uint32_t>(l.duration - l.elapsed) : 0;
    // This matches the strict comparison in Tick: 34 ms left gives 34 / 17 + 1 = 3 frames, since
    // after two the time only equals the duration.
    const uint32_t frames = left / kFrameMs + 1;
    if (least == 0 || frames < least) least = frames;
  }
  return least;
}
