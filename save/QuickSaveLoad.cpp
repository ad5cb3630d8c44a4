// The quick-save ring, the newest of the ordinary slots, and the quick save and load themselves.
#include "save/QuickSaveLoad.h"

#include "app/MainWnd.h"
#include "platform/Platform.h"
#include "save/SlotSaveLoad.h"
#include "scenario/ScenarioEngine.h"

namespace {
// Picks slots by their saved times and runs the quick save and load on them. FindQuickSlot
// searches the ring for both: QuickSave asks it for a slot to write, QuickLoad for the newest one.
// The confirmation callbacks lead to those two, while FindNewestSlot looks through the ordinary
// slots alone.
constexpr int32_t kFirstQuickSlot = 50;
constexpr int32_t kLastQuickSlot = 59;
constexpr int32_t kLastOrdinarySlot = 49;
constexpr uint32_t kAfterQuickSaveMs = 40;
}  // namespace

SlotTimeKey TimeKeyOf(const plat::SystemTime& t) {
  SlotTimeKey key;
  // Each part gets its own byte below the year, so comparing the numbers compares the dates: 5
  // March 2024 gives (2024 * 256 + 3) * 256 + 5 = 132645637. The year is widened first so that the
  // product is unsigned.
  key.date = (uint32_t{t.year} * 256 + t.month) * 256 + t.day;
  key.time = (uint32_t{t.hour} * 256 + t.minute) * 256 + t.second;
  key.milliseconds = t.milliseconds;
  return key;
}

// Mode 1 gives the first empty slot or else the oldest, mode 0 the newest; -1 means no engine or
// no readable time.
int32_t CMainWnd::FindQuickSlot(int32_t mode) const {
  if (!engine) return -1;
  if (mode == 1) {
    for (int32_t slot = kFirstQuickSlot; slot <= kLastQuickSlot; ++slot)
      if (engine->GetSlotBlockOffset(slot, slot_part::kTime) == 0) return slot;
  }
  SlotTimeKey best;
  // The search for the oldest must start from the latest possible key, or no slot could come
  // before it.
  if (mode == 1) best = SlotTimeKey{0xFFFFFFFFu, 0xFFFFFFFFu, 0};
  int32_t bestSlot = -1;
  for (int32_t slot = kFirstQuickSlot; slot <= kLastQuickSlot; ++slot) {
    if (engine->GetSlotBlockOffset(slot, slot_part::kTime) == 0) continue;
    plat::SystemTime saved;
    // A slot whose time cannot be read is passed over in both modes.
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
    // Loaded after the save, so that the thumbnail comes from the new record.
    LoadSlotThumbnail(slot);
  }
  // The wait comes even when no slot was found.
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
    if (IsSlotUsed(slot)) return true;
  return false;
}

// The second argument is the CMainWnd pointer carried as an integer; with 0 nothing is done.
int32_t QuickSaveConfirmCallback(int32_t result, uintptr_t mainWnd) {
  auto* w = reinterpret_cast<CMainWnd*>(mainWnd);
  if (w && result == 1) w->QuickSave();
  return 1;
}

int32_t QuickLoadConfirmCallback(int32_t result, uintptr_t mainWnd) {
  auto* w = reinterpret_cast<CMainWnd*>(mainWnd);
  if (!w) return 1;
  if (result == 1) w->QuickLoad();
  else if (w->engine) w->engine->SetClickWaitActive(1);
  return 1;
}

// Gives -1 when none of slots 0 to 49 has a readable time. Unlike FindQuickSlot it ignores
// milliseconds, so of two saves within one second the lower slot wins.
int32_t CScenarioEngine::FindNewestSlot() const {
  uint32_t bestDate = 0, bestTime = 0;
  int32_t best = -1;
  for (int32_t slot = 0; slot <= kLastOrdinarySlot; ++slot) {
    if (GetSlotBlockOffset(slot, slot_part::kTime) == 0) continue;
    plat::SystemTime saved;
    if (!ReadSlotTime(slot, &saved)) continue;
    // To the second: equal times keep the lower slot.
    const SlotTimeKey k = TimeKeyOf(saved);
    if (k.date > bestDate || (k.date == bestDate && k.time > bestTime)) {
      bestDate = k.date;
      bestTime = k.time;
      best = slot;
    }
  }
  return best;
}
