// One MIDI output device, opened by id (-1 the MIDI mapper): short and long messages, and a
// closing that silences every channel first.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/MidiOut.h"

class CMidiOutDevice {
 public:
  CMidiOutDevice() = default;
  ~CMidiOutDevice();  // Close
  CMidiOutDevice(const CMidiOutDevice&) = delete;
  CMidiOutDevice& operator=(const CMidiOutDevice&) = delete;

  // Opens device `id`; an open device of the same id counts as success, another one is closed
  // first. False without MIDI output or when the device does not open.
  bool Open(int id);
  // All notes off on channels 0-15, the bytes 0xFC and 0xFF, a reset, then the device closes.
  void Close();
  bool IsOpen() const { return handle != nullptr; }

  // Each reports false without an open device.
  bool SendShort(uint32_t status);  // packed: status | data1 << 8 | data2 << 16
  bool SendShort3(uint8_t status, uint8_t data1, uint8_t data2);
  // A system-exclusive message (0xF0 first).
  bool SendLong(const uint8_t* data, uint32_t size);

  std::unique_ptr<plat::IMidiPort> handle;  // null when closed
  int deviceId = plat::midi::kMapper;
};
