// The byte layout of the save file PELIDRAV.SAV: the fixed header (system block and slot
// directory), the parts of a slot record, and the records' conversions to and from bytes.
// Every number in the file is little-endian.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace save_file {

inline constexpr char kFileName[] = "PELIDRAV.SAV";

// The header: the system block, then 63 directory entries of 64 bytes.
inline constexpr uint32_t kSystemBlockSize = 3344;
inline constexpr uint32_t kDirectoryOffset = kSystemBlockSize;
inline constexpr uint32_t kDirEntrySize = 64;
inline constexpr int kEntryCount = 63;
inline constexpr uint32_t kHeaderSize = kDirectoryOffset + kEntryCount * kDirEntrySize;  // 7376

// Directory entries: 0-59 the slot records (50-59 the quick-save ring), then the persistent
// flag area, the persistent variable area and the read-message-flag block.
inline constexpr int kSlotCount = 60;
inline constexpr int kFlagAreaEntry = 60;
inline constexpr int kVariableAreaEntry = 61;
inline constexpr int kReadFlagEntry = 62;

// A slot record, offsets from its start. The flag bytes F and the variables (4 bytes each)
// follow the caption block; 48 reserved bytes end the record.
inline constexpr uint32_t kRecordTime = 0;          // 16-byte local time of the save
inline constexpr uint32_t kRecordBitmapInfo = 16;   // 40-byte bitmap header of the thumbnail
inline constexpr uint32_t kRecordPixels = 56;       // 96 x 72 pixels, blue, green, red, top row first
inline constexpr uint32_t kRecordInfo = 20792;      // title[160] and comment[160]
inline constexpr uint32_t kRecordFlags = 21112;
inline constexpr uint32_t kTimeBytes = 16;
inline constexpr uint32_t kBitmapInfoBytes = 40;
inline constexpr uint32_t kThumbnailBytes = 96 * 72 * 3;
inline constexpr uint32_t kInfoBytes = 320;
inline constexpr uint32_t kRecordTrailerBytes = 48;
inline constexpr uint32_t kRecordFixedBytes = kRecordFlags + kRecordTrailerBytes;  // 21160
// The text-only record has no thumbnail block: its caption follows the time.
inline constexpr uint32_t kTextRecordInfo = kTimeBytes;
// The smallest record: one flag byte, no variables.
inline constexpr uint32_t kRecordMinBytes = kRecordFixedBytes + 1;

// The size of a slot record for stores of `flagBytes` flag bytes and `variables` variables.
constexpr uint64_t RecordSize(uint64_t flagBytes, uint64_t variables) {
  return kRecordFixedBytes + flagBytes + 4 * variables;
}

}  // namespace save_file

// The system block, the first 3344 bytes of the file.
struct SaveSystemBlock {
  static constexpr int kOptionPages = 5, kOptionGroups = 6, kOptionItems = 24;

  uint32_t recordAreaStart = 0;  // first byte after the header: 7376
  uint32_t entryCount = 0;       // 63
  // Script-defined option values by page, group, item; -1 = never set.
  int32_t optionValues[kOptionPages][kOptionGroups][kOptionItems] = {};
  uint8_t autoForwardWait = 0;  // auto-forward wait factor
  uint8_t effectSpeed = 0;      // 0-100: timed effects last duration x (100 - value) / 100
  uint8_t switchVar21 = 0;      // option-screen switch mirrored into variable 21
  uint8_t skipReadOnly = 0;     // 1: the skip button skips read messages only
  uint8_t switchVar19 = 0;      // option-screen switch mirrored into variable 19
  uint8_t quickNoConfirm = 0;   // 1: quick save and load ask nothing
  std::array<uint8_t, 194> reserved{};
  std::array<uint8_t, 255> speakerVoice{};  // bit 1: the speaker's voice is played
  uint8_t reservedLast = 0;

  // The block of a new file: auto-forward 13, skip read only, every voice on, zeros elsewhere.
  static SaveSystemBlock Defaults();
  void Store(uint8_t* out) const;  // kSystemBlockSize bytes
  void Load(const uint8_t* in);
};

// One directory entry: the file offset of its piece (0 = none) and 60 reserved bytes, which
// are written back as they were read.
struct SaveDirEntry {
  uint32_t offset = 0;
  std::array<uint8_t, 60> reserved{};

  void Store(uint8_t* out) const;  // kDirEntrySize bytes
  void Load(const uint8_t* in);
};
