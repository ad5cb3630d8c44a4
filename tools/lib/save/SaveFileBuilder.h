// Makes save files PELIDRAV.SAV for tests, fuzz seeds and bug reports: a header with the
// values of a new file, slot records, persistent areas and the read-flag block appended in the
// order asked, and any byte changed afterwards. Written from the file's layout table alone,
// apart from the engine's own reader, so that the two cannot share a mistake.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tool::save {

struct RecordFixture {
  // The saved local time: year, month, day of week, day, hour, minute, second, milliseconds.
  uint16_t time[8] = {2024, 5, 3, 17, 12, 34, 56, 789};
  std::string title;    // at most 159 characters are kept
  std::string comment;
  uint8_t pixelSeed = 0;  // thumbnail byte k is (k + seed) & 0xFF
  std::vector<uint8_t> flagBytes = std::vector<uint8_t>(256, 0);  // start-up stores: 2048 flags
  std::vector<int32_t> variables = std::vector<int32_t>(2048, 0);
};

class SaveFileBuilder {
 public:
  // The 7376-byte header of a new file: record area start 7376, 63 entries, auto-forward 13,
  // skip read only 1, every speaker voice 3, zeros elsewhere.
  SaveFileBuilder();

  // The bytes of a slot record.
  static std::vector<uint8_t> Record(const RecordFixture& record);

  // Appends a piece at the end of the file and points `entry` at it; returns its offset.
  uint32_t Append(int entry, const std::vector<uint8_t>& piece);
  uint32_t AppendRecord(int slot, const RecordFixture& record) { return Append(slot, Record(record)); }
  // A flag area of `count` flags (bits packed from bit 0) and a variable area.
  uint32_t AppendFlagArea(uint32_t count, const std::vector<uint8_t>& bits);
  uint32_t AppendVariableArea(const std::vector<int32_t>& values);
  uint32_t AppendReadFlags(const std::vector<uint8_t>& bits) { return Append(62, bits); }

  void SetEntry(int entry, uint32_t offset);
  uint32_t Entry(int entry) const;
  void PutU32(size_t at, uint32_t value);
  void Truncate(size_t length) { bytes.resize(length); }

  std::vector<uint8_t> bytes;
};

// Byte offsets of the system block's fields, for tests that change or read them.
namespace field {
constexpr size_t kRecordAreaStart = 0, kEntryCount = 4, kOptionValues = 8;
constexpr size_t kAutoForwardWait = 2888, kEffectSpeed = 2889, kSwitchVar21 = 2890, kSkipReadOnly = 2891;
constexpr size_t kSwitchVar19 = 2892, kQuickNoConfirm = 2893, kSpeakerVoice = 3088, kDirectory = 3344;
}  // namespace field

}  // namespace tool::save
