// The MIDI output device over the platform's MIDI output.
#include "audio/MidiOutDevice.h"

#include "platform/Platform.h"

CMidiOutDevice::~CMidiOutDevice() { Close(); }

bool CMidiOutDevice::Open(int id) {
  if (handle && deviceId == id) return true;
  // The old port is silenced and released before the new one opens, so a failed opening leaves no
  // device open.
  Close();
  plat::IMidiOutput* out = plat::Sys().midiOut;
  if (!out) return false;
  handle = out->Open(id);
  if (!handle) return false;
  deviceId = id;
  return true;
}

void CMidiOutDevice::Close() {
  if (!handle) return;
  // All notes off on every channel, then stop and system reset.
  for (uint8_t channel = 0; channel < 16; ++channel) SendShort3(static_cast<uint8_t>(0xB0 | channel), 123, 0);
  // These must go out before the handle is released, as SendShort sends nothing without it.
  SendShort(0xFC);
  SendShort(0xFF);
  handle->Reset();
  handle.reset();
}

bool CMidiOutDevice::SendShort(uint32_t status) { return handle && handle->SendShort(status); }

bool CMidiOutDevice::SendShort3(uint8_t status, uint8_t data1, uint8_t data2) {
  // Status 0xB5 with data 123 and 0 packs to 0x7BB5.
  return SendShort(status | static_cast<uint32_t>(data1) << 8 | static_cast<uint32_t>(data2) << 16);
}

bool CMidiOutDevice::SendLong(const uint8_t* data, uint32_t size) {
  return handle && data && size > 0 && handle->SendLong(data, size);
}
