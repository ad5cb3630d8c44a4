// Makes Standard MIDI Files for tests and fuzz seeds: a header chunk and track chunks of
// events given as delta times and raw bytes. Written from the file format alone, apart from
// the sequencer's reader, so that the two cannot share a mistake.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace tool::midi {

// A variable-length number: 7 bits a byte, most significant first, the high bit on every byte
// but the last.
std::vector<uint8_t> VarLen(uint32_t value);

class MidiFileWriter {
 public:
  // Format 0 or 1; `division` ticks per quarter note.
  explicit MidiFileWriter(uint16_t division = 96, uint16_t format = 1) : division_(division), format_(format) {}

  // Starts a new track: the events after it go there.
  MidiFileWriter& Track();
  // An event of raw bytes after `delta` ticks (status first, or left out for running status).
  MidiFileWriter& Event(uint32_t delta, std::initializer_list<uint8_t> bytes);
  MidiFileWriter& Event(uint32_t delta, const std::vector<uint8_t>& bytes);
  MidiFileWriter& Meta(uint32_t delta, uint8_t type, const std::vector<uint8_t>& payload);
  MidiFileWriter& Tempo(uint32_t delta, uint32_t microsecondsPerQuarter);
  // 0xF0, the payload's length, the payload (which ends with 0xF7 in a complete message).
  MidiFileWriter& SysEx(uint32_t delta, const std::vector<uint8_t>& payload);
  MidiFileWriter& EndOfTrack(uint32_t delta = 0) { return Meta(delta, 0x2F, {}); }

  // The whole file; the header's track count is the number of tracks unless `trackCount` is
  // given.
  std::vector<uint8_t> Bytes(int trackCount = -1) const;

 private:
  uint16_t division_;
  uint16_t format_;
  std::vector<std::vector<uint8_t>> tracks_;
};

}  // namespace tool::midi
