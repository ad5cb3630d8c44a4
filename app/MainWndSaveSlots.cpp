// The main window's save slots: the thumbnails of the slots copied into
// the screens' strip, and the quick-save ring (slots 50-59) with the quick save and load.
#include <vector>

#include "app/MainWnd.h"
#include "platform/Platform.h"
#include "resource/Surface.h"
#include "savefile/SaveFileLayout.h"
#include "savefile/SlotDirectory.h"
#include "savefile/SystemSaveFile.h"
#include "scenario/ScenarioEngine.h"

namespace {
constexpr int32_t kFirstQuickSlot = 50;
constexpr int32_t kLastQuickSlot = 59;
constexpr uint32_t kAfterQuickSaveMs = 40;
}  // namespace

bool CMainWnd::LoadSlotThumbnail(int32_t slot) {
  CSurface* strip = GetThumbnailStrip();
  const CSystemSaveFile* file = saveFile.get();
  if (!strip || !file || slot < 0 || slot >= save_file::kSlotCount) return false;
  std::vector<uint8_t> pixels(save_file::kThumbnailBytes, 0);
  // A short or failed read leaves the rest of the thumbnail black.
  if (file->ReadPiece(slot, save_file::kRecordPixels, pixels.data(), pixels.size()) < 0) return false;
  PutThumbnailRows(pixels.data(), *strip, kThumbnailHeight * slot);
  return true;
}

bool CMainWnd::LoadAllSlotThumbnails() {
  if (!GetThumbnailStrip()) return false;
  // Slots without a record are never shown: only the used ones are read.
  for (int32_t slot = 0; slot < save_file::kSlotCount; ++slot)
    if (IsSlotUsed(saveFile.get(), slot)) LoadSlotThumbnail(slot);
  return true;
}

int32_t CMainWnd::FindQuickSlot(int32_t mode) const {
  if (!engine) return -1;
  if (mode == 1) {
    for (int32_t slot = kFirstQuickSlot; slot <= kLastQuickSlot; ++slot)
      if (engine->GetSlotBlockOffset(slot, slot_part::kTime) == 0) return slot;
  }
  SlotTimeKey best;
  if (mode == 1) best = SlotTimeKey{0xFFFFFFFFu, 0xFFFFFFFFu, 0};
  int32_t bestSlot = -1;
  for (int32_t slot = kFirstQuickSlot; slot <= kLastQuickSlot; ++slot) {
    if (engine->GetSlotBlockOffset(slot, slot_part::kTime) == 0) continue;
    plat::SystemTime saved;
    if (!engine->ReadSlotTime(slot, &saved)) continue;
    const SlotTimeKey k = TimeKeyOf(saved);
    // Equal keys keep the slot found first.
    const bool better =
        mode == 0 ? (k.date > best.date || (k.date == best.date && (k.time > best.time ||
                                                                    (k.time == best.time && k.milliseconds > best.milliseconds))))
                  : (k.date < best.date || (k.date == best.date && (k.time < best.time ||
                                                                    (k.time == best.time && k.milliseconds < best.milliseconds))));
    if (better) {
      best = k;
      bestSlot = slot;
    }
  }
  return bestSlot;
}

void CMainWnd::QuickSave() {
  const int32_t slot = FindQuickSlot(1);
  if (slot != -1 && engine) {
    engine->SaveSlot(slot);
    LoadSlotThumbnail(slot);
  }
  plat::Sys().clock->Sleep(kAfterQuickSaveMs);
}

void CMainWnd::QuickLoad() {
  const int32_t slot = FindQuickSlot(0);
  if (slot == -1 || !engine) return;
  engine->LoadSlotAndResume(slot);
  ApplyScreenSettings();
}

bool CMainWnd::HasQuickSave() const {
  for (int32_t slot = kFirstQuickSlot; slot <= kLastQuickSlot; ++slot)
    if (IsSlotUsed(saveFile.get(), slot)) return true;
  return false;
}
