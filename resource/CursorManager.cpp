// Cursor slots, the default and override shapes, and cursor files loaded from memory.
#include "resource/CursorManager.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "platform/Platform.h"
#include "resource/ArchiveSet.h"
#include "resource/CursorFile.h"

namespace {
// Keeps a table of cursor handles by slot and three slot numbers beside it: the default, the
// override and the one last shown. Caller ids become slots first, and changes of shape then go
// through Apply, which skips a slot already shown; setting the shown slot to -1 beforehand forces
// the platform call. Loading a file replaces a slot's handle and drops the numbers that referred
// to it.
plat::ICursors* Cursors() { return plat::Sys().cursors; }

// The system shapes by slot.
constexpr plat::SystemCursor kShapes[CCursorManager::kSystemShapes] = {
    plat::SystemCursor::Wait,           plat::SystemCursor::UpArrow,
    plat::SystemCursor::SizeWestEast,   plat::SystemCursor::SizeNorthwestSoutheast,
    plat::SystemCursor::SizeNorthSouth, plat::SystemCursor::SizeNortheastSouthwest,
    plat::SystemCursor::SizeAll,        plat::SystemCursor::SizeAll,
    plat::SystemCursor::No,             plat::SystemCursor::Arrow,
    plat::SystemCursor::TextBeam,       plat::SystemCursor::Cross,
    plat::SystemCursor::Arrow,          plat::SystemCursor::AppStarting,
};
}  // namespace

CCursorManager::CCursorManager(std::function<CArchiveSet*()> dataArchive) : dataArchive_(std::move(dataArchive)) {
  if (plat::ICursors* c = Cursors())
    for (int slot = 0; slot < kSystemShapes; ++slot) cursors[static_cast<size_t>(slot)] = c->System(kShapes[slot]);
}

CCursorManager::~CCursorManager() {
  if (plat::ICursors* c = Cursors())
    for (plat::CursorHandle h : cursors)
      if (h != plat::kNoCursor) c->Destroy(h);
}

// Id 0 gives slot 14 and id 31 slot 45, while id 32 wraps round to slot 0, a system shape. The sum
// is taken in 64 bits so that the largest ids do not overflow.
int CCursorManager::SlotOf(int id) {
  if (id < -kSystemShapes) return -1;
  return static_cast<int>((int64_t{id} + kSystemShapes) % kSlotCount);
}

bool CCursorManager::LoadCursorFile(int id, const std::string& name) {
  CArchiveSet* data = SlotOf(id) >= 0 && dataArchive_ ? dataArchive_() : nullptr;
  if (!data) return false;
  CArchiveSet& archive = *data;
  CArchiveFile* file = archive.OpenEntry(name, false);
  if (!file) return false;
  std::vector<uint8_t> bytes;
  bool read = false;
  // Running out of memory becomes a failed read, so the entry is still closed below.
  try {
    bytes.resize(static_cast<size_t>(std::max<int64_t>(file->Remaining(), 0)));
    read = file->Read(bytes.data(), bytes.size()) == bytes.size();
  } catch (const std::bad_alloc&) {
    read = false;
  }
  archive.CloseEntry();
  return read && LoadCursorBytes(id, bytes.data(), bytes.size());
}

bool CCursorManager::LoadCursorBytes(int id, const uint8_t* data, size_t size) {
  const int slot = SlotOf(id);
  plat::ICursors* c = Cursors();
  if (slot < 0 || !c) return false;
  plat::CursorPictures pictures;
  if (!ReadCursorFile(data, size, &pictures, nullptr)) return false;
  // The new cursor is made before the old one is touched, so a failed load leaves the slot as it
  // was.
  const plat::CursorHandle made = c->Create(pictures);
  if (made == plat::kNoCursor) return false;
  plat::CursorHandle& held = cursors[static_cast<size_t>(slot)];
  if (held != plat::kNoCursor) c->Destroy(held);
  // The numbers referring to the replaced cursor are reset: the default returns to slot 1, the
  // upward arrow at start, and an override ends. Forgetting the shown slot keeps Apply from
  // skipping the new cursor; nothing is shown here.
  if (defaultSlot == slot) defaultSlot = 1;
  if (overrideSlot == slot) overrideSlot = -1;
  if (shownSlot == slot) shownSlot = -1;
  held = made;
  return true;
}

void CCursorManager::SetDefaultCursor(int id) {
  const int slot = SlotOf(id);
  if (!Holds(slot)) return;
  overrideSlot = -1;
  defaultSlot = slot;
  Apply(slot);
}

void CCursorManager::SetOverrideCursor(int id) {
  const int slot = SlotOf(id);
  if (!Holds(slot)) return;
  // The default slot is left alone, so that ending the override can return to it.
  overrideSlot = slot;
  Apply(slot);
}

void CCursorManager::ShowCursorShape(int id) {
  const int slot = SlotOf(id);
  if (!Holds(slot)) return;
  shownSlot = -1;
  Apply(slot);
}

void CCursorManager::ShowCurrentCursor() {
  shownSlot = -1;
  Apply(overrideSlot >= 0 ? overrideSlot : defaultSlot);
}

void CCursorManager::EndOverride() {
  // Taken before the override is cleared. A shape shown over the override by ShowCursorShape
  // stays, and the test for 0 or more keeps two values of -1 from counting as a match.
  const bool wasShown = overrideSlot >= 0 && overrideSlot == shownSlot;
  overrideSlot = -1;
  if (wasShown) ShowCurrentCursor();
}

void CCursorManager::Apply(int slot) {
  if (slot < 0 || slot >= kSlotCount || slot == shownSlot) return;
  if (plat::ICursors* c = Cursors()) c->Set(cursors[static_cast<size_t>(slot)]);
  shownSlot = slot;
}
