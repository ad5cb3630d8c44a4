// Conversions of the save file's header records to and from their bytes.
#include "savefile/SaveFileLayout.h"

#include <cstring>

#include "resource/LittleEndian.h"

namespace {
// Field offsets inside the system block.
constexpr size_t kOptionValuesAt = 8;
constexpr size_t kSettingsAt = 2888;
constexpr size_t kReservedAt = 2894;
constexpr size_t kSpeakerVoiceAt = 3088;
constexpr size_t kReservedLastAt = 3343;
// The option values fill 4 * 720 = 2880 bytes, and 8 + 2880 = 2888. Each check ties a part's end
// to the next part's start, so a changed size stops the build instead of shifting the file's
// layout.
static_assert(kOptionValuesAt + 4 * 5 * 6 * 24 == kSettingsAt);
static_assert(kSettingsAt + 6 == kReservedAt && kReservedAt + 194 == kSpeakerVoiceAt);
static_assert(kSpeakerVoiceAt + 255 == kReservedLastAt && kReservedLastAt + 1 == save_file::kSystemBlockSize);
// 3344 + 63 * 64 = 7376 for the header, and 21112 + 48 = 21160 for a record's fixed bytes.
static_assert(save_file::kHeaderSize == 7376 && save_file::kRecordFixedBytes == 21160);
}  // namespace

SaveSystemBlock SaveSystemBlock::Defaults() {
  SaveSystemBlock b;
  b.recordAreaStart = save_file::kHeaderSize;
  b.entryCount = save_file::kEntryCount;
  b.autoForwardWait = 13;
  b.skipReadOnly = 1;
  // The value 3 has bit 1 set, the bit that lets a speaker's voice play.
  b.speakerVoice.fill(3);
  return b;
}

// Writes field by field, so neither the struct's padding nor the machine's byte order reaches the
// file. Load must keep the same offsets and order.
void SaveSystemBlock::Store(uint8_t* out) const {
  StoreU32(out, recordAreaStart);
  StoreU32(out + 4, entryCount);
  // Walks the table as one run of 720 values with the item changing fastest: page 1, group 0, item
  // 0 is value 144, at byte 8 + 576 = 584.
  const int32_t* values = &optionValues[0][0][0];
  for (size_t i = 0; i < 5 * 6 * 24; ++i) StoreU32(out + kOptionValuesAt + 4 * i, static_cast<uint32_t>(values[i]));
  uint8_t* s = out + kSettingsAt;
  s[0] = autoForwardWait;
  s[1] = effectSpeed;
  s[2] = switchVar21;
  s[3] = skipReadOnly;
  s[4] = switchVar19;
  s[5] = quickNoConfirm;
  std::memcpy(out + kReservedAt, reserved.data(), reserved.size());
  std::memcpy(out + kSpeakerVoiceAt, speakerVoice.data(), speakerVoice.size());
  out[kReservedLastAt] = reservedLast;
}

void SaveSystemBlock::Load(const uint8_t* in) {
  recordAreaStart = LoadU32(in);
  entryCount = LoadU32(in + 4);
  int32_t* values = &optionValues[0][0][0];
  for (size_t i = 0; i < 5 * 6 * 24; ++i) values[i] = LoadI32(in + kOptionValuesAt + 4 * i);
  const uint8_t* s = in + kSettingsAt;
  autoForwardWait = s[0];
  effectSpeed = s[1];
  switchVar21 = s[2];
  skipReadOnly = s[3];
  switchVar19 = s[4];
  quickNoConfirm = s[5];
  std::memcpy(reserved.data(), in + kReservedAt, reserved.size());
  std::memcpy(speakerVoice.data(), in + kSpeakerVoiceAt, speakerVoice.size());
  reservedLast = in[kReservedLastAt];
}

// 4 offset bytes and 60 reserved bytes make up the 64 bytes of an entry.
void SaveDirEntry::Store(uint8_t* out) const {
  StoreU32(out, offset);
  std::memcpy(out + 4, reserved.data(), reserved.size());
}

void SaveDirEntry::Load(const uint8_t* in) {
  offset = LoadU32(in);
  std::memcpy(reserved.data(), in + 4, reserved.size());
}
