// The Standard MIDI File maker: chunks are a four-letter type and a big-endian 32-bit length.
#include "tools/lib/sound/MidiFileWriter.h"

namespace tool::midi {

namespace {
// Builds a MIDI file in memory from events added in order. Each event becomes a variable-length
// delta time followed by its bytes, appended to the newest track; the tempo, meta and system
// exclusive helpers only shape those bytes and pass them on. Bytes then wraps the header and the
// tracks in chunks. Event bytes are not checked and no end-of-track event is added, so the caller
// decides both.
void AppendBig(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void AppendChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body) {
  out.insert(out.end(), type, type + 4);
  AppendBig(out, static_cast<uint32_t>(body.size()), 4);
  out.insert(out.end(), body.begin(), body.end());
}
}  // namespace

// Splits off 7 bits at a time and then writes the groups in reverse: 200 gives 0x48 and 0x01,
// written as 0x81 0x48.
std::vector<uint8_t> VarLen(uint32_t value) {
  std::vector<uint8_t> groups;  // least significant first
  // The body runs once even for zero, which must still take one byte, 0x00.
  do {
    groups.push_back(static_cast<uint8_t>(value & 0x7F));
    value >>= 7;
  } while (value);
  std::vector<uint8_t> out;
  for (size_t i = groups.size(); i-- > 0;) out.push_back(static_cast<uint8_t>(groups[i] | (i ? 0x80 : 0)));
  return out;
}

MidiFileWriter& MidiFileWriter::Track() {
  tracks_.emplace_back();
  return *this;
}

MidiFileWriter& MidiFileWriter::Event(uint32_t delta, std::initializer_list<uint8_t> bytes) {
  return Event(delta, std::vector<uint8_t>(bytes));
}

MidiFileWriter& MidiFileWriter::Event(uint32_t delta, const std::vector<uint8_t>& bytes) {
  // An event before the first Track() call opens a track itself, because back() on an empty vector
  // is undefined.
  if (tracks_.empty()) Track();
  std::vector<uint8_t>& t = tracks_.back();
  const std::vector<uint8_t> d = VarLen(delta);
  t.insert(t.end(), d.begin(), d.end());
  t.insert(t.end(), bytes.begin(), bytes.end());
  return *this;
}

MidiFileWriter& MidiFileWriter::Meta(uint32_t delta, uint8_t type, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> bytes{0xFF, type};
  const std::vector<uint8_t> n = VarLen(static_cast<uint32_t>(payload.size()));
  bytes.insert(bytes.end(), n.begin(), n.end());
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  return Event(delta, bytes);
}

// The value takes three bytes, high byte first: 500000 becomes 07 A1 20. Bits above the 24th are
// dropped.
MidiFileWriter& MidiFileWriter::Tempo(uint32_t delta, uint32_t microsecondsPerQuarter) {
  return Meta(delta, 0x51, {static_cast<uint8_t>(microsecondsPerQuarter >> 16),
                            static_cast<uint8_t>(microsecondsPerQuarter >> 8), static_cast<uint8_t>(microsecondsPerQuarter)});
}

MidiFileWriter& MidiFileWriter::SysEx(uint32_t delta, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> bytes{0xF0};
  const std::vector<uint8_t> n = VarLen(static_cast<uint32_t>(payload.size()));
  bytes.insert(bytes.end(), n.begin(), n.end());
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  return Event(delta, bytes);
}

std::vector<uint8_t> MidiFileWriter::Bytes(int trackCount) const {
  std::vector<uint8_t> header;
  AppendBig(header, format_, 2);
  // A count that disagrees with the chunks below is written as given.
  AppendBig(header, static_cast<uint32_t>(trackCount < 0 ? tracks_.size() : static_cast<size_t>(trackCount)), 2);
  AppendBig(header, division_, 2);
  std::vector<uint8_t> out;
  AppendChunk(out, "MThd", header);
  for (const std::vector<uint8_t>& t : tracks_) AppendChunk(out, "MTrk", t);
  return out;
}

}  // namespace tool::midi
