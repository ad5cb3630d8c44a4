// The save slots as the system screens and the quick-save ring read them: which slots are used,
// where the parts of a record lie, and the thumbnails copied into the screens' strip.
//
// STAND-INS: writing and reading back a whole record (CScenarioEngine::SaveSlot and LoadSlot)
// and the thumbnail of the screen (CStage::MakeThumbnail) are not built yet. Until they are,
// SaveSlot saves nothing and answers false, LoadSlot loads nothing and answers true (as a load
// always does), and MakeThumbnail gives an all-black thumbnail. Their real forms replace the
// marked functions below; the readers here are the ones the screens rely on.
#include "save/SlotSaveLoad.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/MainWnd.h"
#include "resource/Surface.h"
#include "save/SaveFileLayout.h"
#include "save/SystemSaveFile.h"
#include "scenario/ScenarioEngine.h"
#include "screen/MessageWindowSet.h"
#include "stage/Stage.h"

namespace {
constexpr int kThumbWidth = 96;
constexpr int kThumbHeight = 72;
}  // namespace

bool IsSlotUsed(int32_t slot) {
  const CSystemSaveFile* file = TheSaveFile();
  return file && slot >= 0 && slot < save_file::kSlotCount && file->directory[static_cast<size_t>(slot)].offset != 0;
}

plat::SystemTime SystemTimeFromBytes(const uint8_t (&b)[16]) {
  auto at = [&b](int i) { return static_cast<uint16_t>(b[2 * i] | b[2 * i + 1] << 8); };
  return plat::SystemTime{at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7)};
}

void SystemTimeToBytes(const plat::SystemTime& t, uint8_t (&b)[16]) {
  const uint16_t v[8] = {t.year, t.month, t.dayOfWeek, t.day, t.hour, t.minute, t.second, t.milliseconds};
  for (int i = 0; i < 8; ++i) {
    b[2 * i] = static_cast<uint8_t>(v[i]);
    b[2 * i + 1] = static_cast<uint8_t>(v[i] >> 8);
  }
}

uint32_t CScenarioEngine::GetSlotBlockOffset(int32_t slot, uint8_t kind) const {
  if (!IsSlotUsed(slot)) return 0;
  const uint32_t start = TheSaveFile()->directory[static_cast<size_t>(slot)].offset;
  switch (kind) {
    case slot_part::kStart:
    case slot_part::kTime: return start;
    case slot_part::kBitmapInfo: return start + save_file::kRecordBitmapInfo;
    case slot_part::kInfo: return start + save_file::kRecordInfo;
    case slot_part::kFlags: return start + save_file::kRecordFlags;
    case slot_part::kVariables: return start + save_file::kRecordFlags + static_cast<uint32_t>(flags->ByteCount());
    default: return 0;
  }
}

// STAND-IN: saves nothing yet.
bool CScenarioEngine::SaveSlot(int32_t /*slot*/) { return false; }

// STAND-IN: loads nothing yet.
bool CScenarioEngine::LoadSlot(int32_t /*slot*/) { return true; }

// STAND-IN: an all-black thumbnail.
void CStage::MakeThumbnail(uint8_t* out, int /*page*/) {
  if (out) std::memset(out, 0, save_file::kThumbnailBytes);
}

// The displayed page with the message windows over it, on a surface at least as large as the
// screen. While the scroll view runs it is the view's part alone, at its place on the screen.
std::unique_ptr<CSurface> CStage::CaptureScreen() {
  CSurface* page = displayOn ? GetCurrentPageSurface() : nullptr;
  const int w = page ? page->Width() : 0, h = page ? page->Height() : 0;
  auto capture = std::make_unique<CSurface>();
  if (!capture->Create32(std::max(plat::kScreenWidth, w), std::max(plat::kScreenHeight, h), 0)) return nullptr;
  capture->Fill(0, 0, 0);
  if (viewActive) {
    if (const CSurface* viewSource = pages[viewPage].get()) {
      plat::Point origin{viewScreenRect.left + offsetX, viewScreenRect.top + offsetY};
      plat::Rect r = viewSourceRect;
      capture->Blt(origin, viewSource, r);
    }
  } else if (page) {
    plat::Point origin{0, 0};
    plat::Rect r{0, 0, w, h};
    capture->Blt(origin, page, r);
  }
  if (messageWindows) messageWindows->DrawAll(capture.get(), plat::Point{0, 0}, plat::Rect{0, 0, w, h});
  return capture;
}

bool CMainWnd::LoadSlotThumbnail(int32_t slot) {
  CSurface* strip = GetThumbnailStrip();
  const CSystemSaveFile* file = saveFile.get();
  if (!strip || !file || slot < 0 || slot >= save_file::kSlotCount) return false;
  std::vector<uint8_t> pixels(save_file::kThumbnailBytes, 0);
  // A short or failed read leaves the rest of the thumbnail black.
  if (file->ReadPiece(slot, save_file::kRecordPixels, pixels.data(), pixels.size()) < 0) return false;
  for (int y = 0; y < kThumbHeight; ++y) {
    uint8_t* row = strip->ColourRow(kThumbHeight * slot + y);
    for (int x = 0; x < kThumbWidth; ++x) {
      const uint8_t* p = pixels.data() + (static_cast<size_t>(y) * kThumbWidth + x) * 3;
      row[4 * x] = p[0];
      row[4 * x + 1] = p[1];
      row[4 * x + 2] = p[2];
      row[4 * x + 3] = 0;
    }
  }
  return true;
}

bool CMainWnd::LoadAllSlotThumbnails() {
  if (!GetThumbnailStrip()) return false;
  // Slots without a record are never shown: only the used ones are read.
  for (int32_t slot = 0; slot < save_file::kSlotCount; ++slot)
    if (IsSlotUsed(slot)) LoadSlotThumbnail(slot);
  return true;
}
