// MIDI output in the manner of a MIDI output device: an opened port takes short messages
// (channel and single-byte system messages) and long ones (system exclusive), and can be reset.
// The real one is a General MIDI synthesizer playing into the sound mixer's synthesizer line.
#pragma once
#include <cstdint>
#include <memory>

namespace plat {

namespace midi {
// The output standing for "whichever device plays General MIDI".
constexpr int kMapper = -1;
}  // namespace midi

// An open output; destroying it closes it.
class IMidiPort {
 public:
  virtual ~IMidiPort() = default;
  // A message packed as status | data1 << 8 | data2 << 16 (the bytes a status does not take
  // are ignored).
  virtual bool SendShort(uint32_t message) = 0;
  // A system-exclusive message, 0xF0 first.
  virtual bool SendLong(const uint8_t* data, uint32_t size) = 0;
  // Every note off and the controllers back to their start.
  virtual bool Reset() = 0;
};

class IMidiOutput {
 public:
  virtual ~IMidiOutput() = default;
  // Opens output `device` (midi::kMapper or 0); null when it cannot be opened. One port at a
  // time: the previous one must be closed first.
  virtual std::unique_ptr<IMidiPort> Open(int device) = 0;
};

}  // namespace plat
