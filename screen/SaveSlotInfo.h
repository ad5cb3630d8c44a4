// What the screens show of a save slot: its saved time and the comment of its caption. Slot -1
// is the game as it stands: the time now and the current caption.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/Clock.h"

class IScreenHost;

// False without a host, for a slot other than -1 that holds no record, or whose time cannot be
// read.
bool GetSaveSlotDate(IScreenHost* host, int32_t slot, plat::SystemTime* out);
// The comment as a text of at most size - 1 bytes; false as GetSaveSlotDate.
bool GetSaveSlotComment(IScreenHost* host, int32_t slot, char* out, size_t size);
