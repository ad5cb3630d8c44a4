// The save slots 0-59 of the save file: which hold a record, the parts of a record, the
// local time a record starts with, as bytes, a record's caption, and the thumbnail rows a
// record carries.
#pragma once
#include <cstdint>

#include "platform/Clock.h"

class CSurface;
class CSystemSaveFile;
struct SaveInfoBlock;

// True when there is a file, 0 <= slot < 60 and the slot's directory entry names a record.
bool IsSlotUsed(const CSystemSaveFile* file, int32_t slot);

// The parts of a slot record (CScenarioEngine::GetSlotBlockOffset).
namespace slot_part {
constexpr uint8_t kStart = 1;  // the saved time; 2 names it too
constexpr uint8_t kTime = 2;
constexpr uint8_t kInfo = 3;        // the save caption
constexpr uint8_t kBitmapInfo = 4;  // the thumbnail's bitmap header
constexpr uint8_t kFlags = 6;
constexpr uint8_t kVariables = 7;
}  // namespace slot_part

// The 16 bytes of a saved time: eight little-endian 16-bit values, year first.
plat::SystemTime SystemTimeFromBytes(const uint8_t (&bytes)[16]);
void SystemTimeToBytes(const plat::SystemTime& time, uint8_t (&bytes)[16]);

// The order of saved times: date key (year, month, day), then time key (hour, minute, second),
// then milliseconds; the day of the week plays no part.
struct SlotTimeKey {
  uint32_t date = 0;
  uint32_t time = 0;
  uint32_t milliseconds = 0;
};
SlotTimeKey TimeKeyOf(const plat::SystemTime& time);

// The thumbnail of a record: 96 x 72 pixels, 3 bytes each.
inline constexpr int kThumbnailWidth = 96;
inline constexpr int kThumbnailHeight = 72;
// Writes the 20736 bytes of a thumbnail (blue, green, red, top row first) into the 72 rows of
// a 32-bit surface from `firstRow` on as blue, green, red, 0.
void PutThumbnailRows(const uint8_t* pixels, CSurface& surface, int firstRow);

// What the player is told when a slot could not be saved or loaded.
inline constexpr const char* kSlotSaveFailed = "Saving has failed.";
inline constexpr const char* kSlotLoadFailed = "Loading saved data has failed.";

// The caption of a used slot's record, whose caption starts at `infoAt` (save_file::kRecordInfo
// or save_file::kTextRecordInfo); false when it cannot be read whole.
bool ReadSlotCaption(const CSystemSaveFile* file, int32_t slot, uint32_t infoAt, SaveInfoBlock* out);
