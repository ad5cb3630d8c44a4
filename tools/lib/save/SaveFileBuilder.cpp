// Save-file fixtures from the layout table.
#include "tools/lib/save/SaveFileBuilder.h"

#include <algorithm>

#include "tools/lib/ByteWriter.h"

namespace tool::save {

// Builds a save file in one growing byte vector: a fixed header with a directory, then pieces
// added at the end. Append stores a piece and writes its offset into the directory through
// SetEntry; slot records, flags and variables all go that way. The 63 directory entries of 64
// bytes start at 3344 and end at 7376, where the first piece lands.
SaveFileBuilder::SaveFileBuilder() : bytes(7376, 0) {
  tool::PutU32(bytes, field::kRecordAreaStart, 7376);
  tool::PutU32(bytes, field::kEntryCount, 63);
  bytes[field::kAutoForwardWait] = 13;
  bytes[field::kSkipReadOnly] = 1;
  std::fill(bytes.begin() + field::kSpeakerVoice, bytes.begin() + field::kSpeakerVoice + 255, 3);
}

std::vector<uint8_t> SaveFileBuilder::Record(const RecordFixture& r) {
  std::vector<uint8_t> out;
  for (uint16_t v : r.time) AppendU16(out, v);
  // The thumbnail's bitmap header: 96 x -72 (top-down), one plane, 24 bits, no compression.
  for (uint32_t v : {40u, 96u, static_cast<uint32_t>(-72)}) AppendU32(out, v);
  AppendU16(out, 1);
  AppendU16(out, 24);
  for (int i = 0; i < 6; ++i) AppendU32(out, 0);
  for (uint32_t k = 0; k < 96 * 72 * 3; ++k) out.push_back(static_cast<uint8_t>(k + r.pixelSeed));
  for (const std::string* text : {&r.title, &r.comment}) {
    std::vector<uint8_t> field(160, 0);
    // At most 159 bytes are copied into the zeroed 160, so the text always ends in a zero.
    std::copy_n(text->begin(), std::min<size_t>(text->size(), 159), field.begin());
    out.insert(out.end(), field.begin(), field.end());
  }
  out.insert(out.end(), r.flagBytes.begin(), r.flagBytes.end());
  for (int32_t v : r.variables) AppendU32(out, static_cast<uint32_t>(v));
  // With the default flags and variables a record comes to 16 + 40 + 20736 + 320 + 256 + 8192 + 48
  // = 29608 bytes.
  out.resize(out.size() + 48, 0);
  return out;
}

uint32_t SaveFileBuilder::Append(int entry, const std::vector<uint8_t>& piece) {
  const uint32_t at = static_cast<uint32_t>(bytes.size());
  bytes.insert(bytes.end(), piece.begin(), piece.end());
  SetEntry(entry, at);
  return at;
}

uint32_t SaveFileBuilder::AppendFlagArea(uint32_t count, const std::vector<uint8_t>& bits) {
  std::vector<uint8_t> area;
  AppendU32(area, count);
  area.insert(area.end(), bits.begin(), bits.end());
  return Append(60, area);
}

uint32_t SaveFileBuilder::AppendVariableArea(const std::vector<int32_t>& values) {
  std::vector<uint8_t> area;
  AppendU32(area, static_cast<uint32_t>(values.size()));
  for (int32_t v : values) AppendU32(area, static_cast<uint32_t>(v));
  return Append(61, area);
}

void SaveFileBuilder::SetEntry(int entry, uint32_t offset) { PutU32(field::kDirectory + 64 * entry, offset); }

uint32_t SaveFileBuilder::Entry(int entry) const {
  const size_t at = field::kDirectory + 64 * entry;
  // After a Truncate the entry may be cut off; it then reads as 0, like one never set.
  if (bytes.size() < at + 4) return 0;
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

void SaveFileBuilder::PutU32(size_t at, uint32_t value) {
  // A write past the end grows the file with zeros.
  if (bytes.size() < at + 4) bytes.resize(at + 4, 0);
  tool::PutU32(bytes, at, value);
}

}  // namespace tool::save
