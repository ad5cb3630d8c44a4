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

// The crossfades and colour fades draw every other pixel of a row per frame, from pictures
// whose rows are split: a row's even pixels, then its odd ones.
void SplitHalves(uint8_t* out, const uint8_t* row, int width);

// Pixels first, first + 2, ... of a frame row of `width` pixels get keep[old] + gain[new] in
// their blue, green and red bytes, with gain[i] = i x level / 255 and keep[i] = i - gain[i];
// oldHalf and newHalf hold just those pixels. level 0-255; the other bytes stay.
void CrossfadeHalf(uint8_t* frame, const uint8_t* oldHalf, const uint8_t* newHalf, int width, int first,
                   uint32_t level);

// Pixels first, first + 2, ... get (base[c] + picture x weight) / 255 in channel c (0-2), base[c]
// being colour[c] x (255 - weight); pictureHalf holds just those pixels. weight 0-255.
void ColourFadeHalf(uint8_t* frame, const uint8_t* pictureHalf, int width, int first, const uint16_t* base,
                    uint32_t weight);

// The blue, green and red bytes of 4-byte pixels become ((source x alpha) >> 8) +
// ((dest x (255 - alpha)) >> 8); the fourth byte of each destination pixel is left. alpha 0-255.
void BlendPixels(uint8_t* dest, const uint8_t* source, size_t pixels, uint32_t alpha);

// Soft-edge rule frame of `width` 32-bit pixels: each pixel's weight w is 0 for mask value 0,
// otherwise (reverse ? 256 - v : v) + level held to 0-255; blue, green and red become
// (new x w + old x (255 - w)) >> 8, the fourth byte 0. `scratch` holds `width` 32-bit
// values. Pixels whose mask value lies outside [changedFirst, changedLast] already hold their
// value and may be left.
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
