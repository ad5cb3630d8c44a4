// A save slot's record of the story: writing the local time, a thumbnail of the screen, the
// save caption and every script flag and variable into a slot of the save file, and reading
// the caption and stores back into the engine.
#pragma once
#include <cstdint>
#include <vector>

class CScenarioEngine;
class CStage;

// The thumbnail block of a record: the 40-byte bitmap header (96 x 72, top row first, 24 bits)
// and the 20736 pixel bytes of `page` (-1: the displayed page) of `stage` (none: left black)
// after it. An empty `block` is
// made `size` zeroed bytes first (size of at least 20776); `pixels` (may be null) gets the
// pixels' start. False when the block cannot be had.
bool MakeThumbnailDib(CStage* stage, std::vector<uint8_t>& block, uint8_t** pixels, uint32_t size, int32_t page);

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
