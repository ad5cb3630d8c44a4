// Numbers of script variables as text, for the stage's token text.
#pragma once
#include <cstdint>

class IStageHost;

// Room of a formatted number, terminator included.
inline constexpr int kNumberTextBytes = 32;

// Writes `value` as text: "-" for a negative value, then at least `minDigits` digit places with
// the digits from the right; the places before the first digit are "0" with zeroFill, else
// spaces. With doubleByte every character takes two bytes (full-width digits, minus and spaces).
// The digit places are held to what the buffer has room for (30 single-byte, 14 double-byte).
void FormatNumber(int32_t value, int minDigits, int zeroFill, char (&buffer)[kNumberTextBytes], bool doubleByte);

// The value of script variable `variable` (0 without a host) through FormatNumber: double-byte
// in language 0 unless `singleByte` is asked, single-byte otherwise.
void FormatVariable(IStageHost* host, int32_t variable, int minDigits, int zeroFill, char (&buffer)[kNumberTextBytes],
                    bool singleByte);
