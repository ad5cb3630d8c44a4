// The game's mouse cursors: 14 shapes of the system and 32 slots for cursor files loaded from
// the data archive, a default shape, an override laid over it (the wait cursor of a message
// waiting for a click) and the shape last given to the platform, which is set only on change.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Cursors.h"

class CArchiveSet;

class CCursorManager {
 public:
  static constexpr int kSystemShapes = 14;
  static constexpr int kSlotCount = 46;

  // The 14 system shapes go into slots 0-13; the other slots are empty. `dataArchive` gives
  // the archive that cursor files load from, asked at each load (the archive can be replaced
  // while the manager lives); without it, or while it gives none, no cursor file loads.
  explicit CCursorManager(std::function<CArchiveSet*()> dataArchive = {});
  // Releases every cursor it holds.
  virtual ~CCursorManager();
  CCursorManager(const CCursorManager&) = delete;
  CCursorManager& operator=(const CCursorManager&) = delete;

  // The slot a caller's id addresses: (id + 14) modulo 46, so -14..-1 are the system shapes
  // and 0..31 the loadable slots; -1 for an id below -14, which is refused.
  static int SlotOf(int id);

  // Loads a cursor file of the data archive into the id's slot (the archive reports a missing
  // entry); false when it cannot be read or made. The slot's old cursor is released.
  bool LoadCursorFile(int id, const std::string& name);
  // The slot's bytes already read: the same as LoadCursorFile from there on.
  bool LoadCursorBytes(int id, const uint8_t* data, size_t size);
  // Each of the next three does nothing for an id whose slot holds no cursor.
  void SetDefaultCursor(int id);   // ends an override
  void SetOverrideCursor(int id);
  void ShowCursorShape(int id);    // set again on the platform, default and override kept
  // The override when set, else the default, set again on the platform.
  void ShowCurrentCursor();
  void EndOverride();
  // Gives the slot's cursor to the platform unless it is the one shown.
  void Apply(int slot);

  std::array<plat::CursorHandle, kSlotCount> cursors{};
  int32_t defaultSlot = 1;
  int32_t overrideSlot = -1;
  int32_t shownSlot = -1;

 private:
  std::function<CArchiveSet*()> dataArchive_;
  bool Holds(int slot) const { return slot >= 0 && cursors[static_cast<size_t>(slot)] != plat::kNoCursor; }
};
