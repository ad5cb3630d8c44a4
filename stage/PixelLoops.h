// The stage's per-frame pixel loops over rows of bytes: crossfade and colour-fade steps,
// constant-opacity blends and the three kinds of rule-image frames. Each is written so that
// the compiler vectorizes it; the callers keep the timing and the choice of pixels.
#pragma once
#include <cstddef>
#include <cstdint>

namespace stagepx {

// Lets the loops use their AVX2 forms where the processor has them (the default); with false
// they use the SSE2 and plain forms, which give the same bytes. For tests of those forms.
void AllowAvx2(bool allowed);

// Where `select` is 0xFF: frame = keep[old] + gain[new] with gain[i] = i x level / 255 and
// keep[i] = i - gain[i]; elsewhere the frame byte stays. level 0-255.
void CrossfadeBytes(uint8_t* frame, const uint8_t* oldBytes, const uint8_t* newBytes, const uint8_t* select,
                    size_t count, uint32_t level);

// Where `select` is 0xFF: frame = (base + picture x weight) / 255, base being colour x (255 - weight)
// of the byte's channel; elsewhere the frame byte stays. weight 0-255, base + 255 x weight <= 65025.
void ColourFadeBytes(uint8_t* frame, const uint8_t* picture, const uint8_t* select, const uint16_t* base,
                     size_t count, uint32_t weight);

// dest = ((source x alpha) >> 8) + ((dest x (255 - alpha)) >> 8); alpha 0-255.
void BlendBytes(uint8_t* dest, const uint8_t* source, size_t count, uint32_t alpha);

// Soft-edge rule frame of `width` 32-bit pixels: each pixel's weight w is 0 for mask value 0,
// otherwise (reverse ? 256 - v : v) + level held to 0-255; every byte becomes
// (new x w + old x (255 - w)) >> 8. `scratch` holds `width` 32-bit values. Pixels whose mask
// value lies outside [changedFirst, changedLast] already hold their value and may be left.
void RuleSoftRow(uint8_t* frame, const uint8_t* oldRow, const uint8_t* newRow, const uint8_t* mask, int width,
                 int32_t level, bool reverse, uint32_t* scratch, uint32_t changedFirst = 0,
                 uint32_t changedLast = 255);

// Threshold rule frame: a pixel whose mask value lies in [first, first + count) takes the new
// pixel, the others the old one. count 0-256. Pixels whose mask value lies outside
// [changedFirst, changedLast] already hold their value and may be left.
void RuleSelectPixels(uint32_t* frame, const uint32_t* oldPixels, const uint32_t* newPixels, const uint8_t* mask,
                      size_t pixels, uint32_t first, uint32_t count, uint32_t changedFirst = 0,
                      uint32_t changedLast = 255);

// Delay-ramp rule frame: per mask value v the weight a of the old and b of the new pixel as
// weights[v] = a | b << 16, with a + b <= 256; every byte becomes (old x a + new x b) >> 8.
// Pixels whose mask value lies outside [changedFirst, changedLast] already hold their value
// and may be left as they are.
void RuleWeightedPixels(uint8_t* frame, const uint8_t* oldPixels, const uint8_t* newPixels, const uint8_t* mask,
                        size_t pixels, const uint32_t* weights, uint32_t changedFirst, uint32_t changedLast);

}  // namespace stagepx
