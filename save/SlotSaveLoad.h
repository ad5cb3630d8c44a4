// The save slots 0-59 of the save file: which hold a record, the parts of a record, and the
// local time a record starts with, as bytes.
#pragma once
#include <cstdint>

#include "platform/Clock.h"

// True when 0 <= slot < 60 and the slot's directory entry names a record.
bool IsSlotUsed(int32_t slot);

// The parts of a slot record (CScenarioEngine::GetSlotBlockOffset).
namespace slot_part {
constexpr uint8_t kStart = 1;  // the saved time; 2 names it too
constexpr uint8_t kTime = 2;
constexpr uint8_t kInfo = 3;        // the save caption
constexpr uint8_t kBitmapInfo = 4;  // the thumbnail's bitmap header
constexpr uint8_t kFlags = 6;
constexpr uint8_t kVariables = 7;
}  // namespace slot_part

// The 16 bytes of a saved time: eight little-endian 16-bit values, year first.
plat::SystemTime SystemTimeFromBytes(const uint8_t (&bytes)[16]);
void SystemTimeToBytes(const plat::SystemTime& time, uint8_t (&bytes)[16]);
