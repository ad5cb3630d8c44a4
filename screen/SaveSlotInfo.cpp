// The saved time and comment of a slot, through the screens' host.
#include "screen/SaveSlotInfo.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "savefile/SlotDirectory.h"
#include "screen/ScreenHost.h"

namespace {
// Reads a slot's time or comment through the host, after checking that the slot is -1 or in use.
bool Shown(IScreenHost* host, int32_t slot) { return slot == -1 || (host && IsSlotUsed(host->SaveFile(), slot)); }
}  // namespace

bool GetSaveSlotDate(IScreenHost* host, int32_t slot, plat::SystemTime* out) {
  if (!out || !Shown(host, slot) || !host) return false;
  return host->ReadSlotTime(slot, out);
}

bool GetSaveSlotComment(IScreenHost* host, int32_t slot, char* out, size_t size) {
  if (!out || size == 0 || !Shown(host, slot) || !host) return false;
  std::string comment;
  if (!host->ReadSlotComment(slot, &comment)) return false;
  // One byte is kept for the closing NUL: a 100-byte comment in a 64-byte buffer gives 63 bytes
  // and the NUL.
  const size_t take = std::min(comment.size(), size - 1);
  std::memcpy(out, comment.data(), take);
  out[take] = 0;
  return true;
}
