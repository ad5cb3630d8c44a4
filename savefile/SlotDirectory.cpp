// Which save slots hold a record, a record's saved time and caption, and its thumbnail rows.
#include "savefile/SlotDirectory.h"

#include <cstring>

#include "resource/Surface.h"
#include "savefile/SaveFileLayout.h"
#include "savefile/SaveInfoBlock.h"
#include "savefile/SystemSaveFile.h"

// Tells which slots hold a record and turns a record's raw bytes into a time, a sort key,
// thumbnail rows and a caption. An offset of 0 marks an empty slot, and directory entries from 60
// on are refused because they are not slots. ReadSlotCaption asks IsSlotUsed first, which also
// covers a null file.
bool IsSlotUsed(const CSystemSaveFile* file, int32_t slot) {
  return file && slot >= 0 && slot < save_file::kSlotCount &&
         file->directory[static_cast<size_t>(slot)].offset != 0;
}

plat::SystemTime SystemTimeFromBytes(const uint8_t (&b)[16]) {
  // The low byte comes first: E8 07 gives 0x07E8 = 2024. The day of the week stands between month
  // and day.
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

SlotTimeKey TimeKeyOf(const plat::SystemTime& t) {
  SlotTimeKey key;
  // Month and day stay below 256, so comparing keys compares dates: 2024, 5, 17 gives 132646161,
  // and the next day gives one more.
  key.date = (uint32_t{t.year} * 256 + t.month) * 256 + t.day;
  key.time = (uint32_t{t.hour} * 256 + t.minute) * 256 + t.second;
  key.milliseconds = t.milliseconds;
  return key;
}

void PutThumbnailRows(const uint8_t* pixels, CSurface& surface, int firstRow) {
  for (int y = 0; y < kThumbnailHeight; ++y) {
    uint8_t* q = surface.ColourRow(firstRow + y);
    const uint8_t* p = pixels + static_cast<size_t>(y) * kThumbnailWidth * 3;
    for (int x = 0; x < kThumbnailWidth; ++x, q += 4, p += 3) {
      q[0] = p[0];
      q[1] = p[1];
      q[2] = p[2];
      q[3] = 0;
    }
  }
}

bool ReadSlotCaption(const CSystemSaveFile* file, int32_t slot, uint32_t infoAt, SaveInfoBlock* out) {
  if (!out || !IsSlotUsed(file, slot)) return false;
  uint8_t bytes[save_file::kInfoBytes] = {};
  // A short read counts as failure, and `out` is still untouched then.
  if (file->ReadPiece(slot, infoAt, bytes, sizeof bytes) != static_cast<int64_t>(sizeof bytes)) return false;
  std::memcpy(out->title, bytes, SaveInfoBlock::kHalfBytes);
  std::memcpy(out->comment, bytes + SaveInfoBlock::kHalfBytes, SaveInfoBlock::kHalfBytes);
  // Ends the text even when all 160 bytes in the file are filled.
  out->title[SaveInfoBlock::kHalfBytes - 1] = 0;
  out->comment[SaveInfoBlock::kHalfBytes - 1] = 0;
  return true;
}
