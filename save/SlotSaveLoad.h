// The save slots 0-59 of the save file: which hold a record, the parts of a record, the
// local time a record starts with, as bytes, and the thumbnail block a record carries.
#pragma once
#include <cstdint>
#include <vector>

class CScenarioEngine;
class CSurface;
struct SaveInfoBlock;

#include "platform/Clock.h"

// True when 0 <= slot < 60 and the slot's directory entry names a record.
bool IsSlotUsed(int32_t slot);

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

// The thumbnail block of a record: the 40-byte bitmap header (96 x 72, top row first, 24 bits)
// and the 20736 pixel bytes of `page` (-1: the displayed page) after it. An empty `block` is
// made `size` zeroed bytes first (size of at least 20776); `pixels` (may be null) gets the
// pixels' start. False when the block cannot be had.
bool MakeThumbnailDib(std::vector<uint8_t>& block, uint8_t** pixels, uint32_t size, int32_t page);
// Writes the 20736 bytes of a thumbnail (blue, green, red, top row first) into the 72 rows of
// a 32-bit surface from `firstRow` on as blue, green, red, 0.
void PutThumbnailRows(const uint8_t* pixels, CSurface& surface, int firstRow);

// What the player is told when a slot could not be saved or loaded.
inline constexpr const char* kSlotSaveFailed = "Saving has failed.";
inline constexpr const char* kSlotLoadFailed = "Loading saved data has failed.";

// A slot record holds the saved time, the thumbnail block (or none: the text-only record),
// the save caption, the flags, the variables and 48 closing bytes. `infoAt` is where the
// caption of the record's layout starts (save_file::kRecordInfo or save_file::kTextRecordInfo).
//
// Writes the slot's record with the local time, `dib` as its thumbnail block (empty: none) and
// the engine's caption and stores. False when the file cannot take it; the slot keeps the
// record it had.
bool WriteSlotRecord(CScenarioEngine& engine, int32_t slot, const std::vector<uint8_t>& dib);
// The same with the thumbnail of `page` (-1: the displayed page), or the one the record had when
// no thumbnail can be made. Says nothing on failure: the caller reports it.
bool WriteSlotOfPage(CScenarioEngine& engine, int32_t slot, int32_t page);
// Reads a used slot's caption, flags and variables into the engine; false when the record
// cannot be read, and the engine is then as it was. A record cut short fills the stores as
// far as it reaches.
bool ReadSlotRecord(CScenarioEngine& engine, int32_t slot, uint32_t infoAt);
// The caption of a used slot's record; false when it cannot be read whole.
bool ReadSlotCaption(int32_t slot, uint32_t infoAt, SaveInfoBlock* out);
