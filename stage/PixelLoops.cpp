// The stage's per-frame pixel loops. Each loop has a plain form, which also finishes the bytes
// the vector forms leave; on x86-64 the vector forms do the bulk with SSE2, or with AVX2 where
// the processor has it. All forms compute the same integers, so their results are identical.
#include "stage/PixelLoops.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#if defined(__SSE2__) && defined(__x86_64__) && defined(__GNUC__)
// Says only that the AVX2 functions are compiled in; HasAvx2 decides at run time whether they are
// called. They need the target attribute and __builtin_cpu_supports, hence the test for __GNUC__.
#define STAGEPX_AVX2 1
// Lets single functions use AVX2 while the rest of the file keeps the build's own instruction set,
// so the program still runs on a processor without it. A helper that takes or returns __m256i
// needs the attribute as well.
#define STAGEPX_TARGET_AVX2 __attribute__((target("avx2")))
#else
#define STAGEPX_AVX2 0
#endif

namespace stagepx {

namespace {

// Relaxed access is enough for this flag: it guards no other data, and a loop that sees a change
// late still computes the same pixels in the other form.
std::atomic<bool> avx2Allowed{true};

#if STAGEPX_AVX2
// The processor is asked once, on the first call, while the flag is read each time, so AllowAvx2
// takes effect from the next loop call on.
bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has && avx2Allowed.load(std::memory_order_relaxed);
}
#endif

// --- crossfade ---------------------------------------------------------------------------

// For i <= 255 and level <= 254, (i x (257 x level + 1)) >> 16 equals i x level / 255.
inline uint16_t CrossfadeFactor(uint32_t level) { return static_cast<uint16_t>(257 * level + 1); }

// --- one half of a row --------------------------------------------------------------------------
// The crossfades and colour fades draw every other pixel of a row per frame. Their pictures are
// kept split (a row's even pixels, then its odd ones), so a frame reads only the pixels it
// draws; the vector forms compute 8 or 16 of them at a time and spread them into the frame
// row, keeping the other pixels and every fourth byte.

#if defined(__SSE2__)
// 0x00FFFFFF on the pixels of 8 or 16 (AVX2) frame pixels with the parity `first`.
inline __m128i HalfSelect128(int first) {
  // setr lists the lowest pixel first, so first = 1 selects pixels 1 and 3. The top byte of each
  // mask is 0, which is what keeps the frame's fourth byte.
  return first ? _mm_setr_epi32(0, 0x00FFFFFF, 0, 0x00FFFFFF) : _mm_setr_epi32(0x00FFFFFF, 0, 0x00FFFFFF, 0);
}

// Spreads 4 computed pixels over 8 frame pixels starting at f.
inline void SpreadStore(uint8_t* f, __m128i p, __m128i sel) {
  // 0x50 picks pixels 0, 0, 1, 1 and 0xFA picks 2, 2, 3, 3. Each computed pixel then lies on an
  // even and an odd place, and sel lets through the one of the wanted parity.
  const __m128i lo = _mm_shuffle_epi32(p, 0x50), hi = _mm_shuffle_epi32(p, 0xFA);
  const __m128i f0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(f));
  const __m128i f1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(f + 16));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(f), _mm_or_si128(_mm_and_si128(sel, lo), _mm_andnot_si128(sel, f0)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(f + 16), _mm_or_si128(_mm_and_si128(sel, hi), _mm_andnot_si128(sel, f1)));
}

// Works out old - old x level / 255 + new x level / 255 for each byte, both quotients rounded
// down. At level 128 k is 32897: old 200 loses 100, new 50 adds 25, and the result is 125. The sum
// stays within 0-255, so the final packing changes nothing.
inline __m128i CrossfadeVector(__m128i ov, __m128i nv, __m128i k, uint32_t level) {
  // At level 255 the factor would be 65536, which is 0 in 16 bits and would show the old picture,
  // so the new one is returned directly.
  if (level >= 255) return nv;
  const __m128i z = _mm_setzero_si128();
  const __m128i ol = _mm_unpacklo_epi8(ov, z), oh = _mm_unpackhi_epi8(ov, z);
  const __m128i nl = _mm_unpacklo_epi8(nv, z), nh = _mm_unpackhi_epi8(nv, z);
  const __m128i pl = _mm_add_epi16(_mm_sub_epi16(ol, _mm_mulhi_epu16(ol, k)), _mm_mulhi_epu16(nl, k));
  const __m128i ph = _mm_add_epi16(_mm_sub_epi16(oh, _mm_mulhi_epu16(oh, k)), _mm_mulhi_epu16(nh, k));
  return _mm_packus_epi16(pl, ph);
}

// Returns the half pixels done.
int CrossfadeHalfSse2(uint8_t* f, const uint8_t* o, const uint8_t* n, int width, int first, uint32_t level) {
  const __m128i k = _mm_set1_epi16(static_cast<short>(257 * level + 1)), sel = HalfSelect128(first);
  int h = 0;
  // h counts half pixels. A round reads 4 of them from each picture and rewrites 8 frame pixels,
  // and the condition keeps both inside the row. For width 21 it ends with h = 8, leaving frame
  // pixels 16 to 20 to the plain loop.
  for (; 2 * h + 8 <= width; h += 4) {
    const __m128i ov = _mm_loadu_si128(reinterpret_cast<const __m128i*>(o + h * 4));
    const __m128i nv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(n + h * 4));
    SpreadStore(f + h * 8, CrossfadeVector(ov, nv, k, level), sel);
  }
  return h;
}

// Computes (base + byte x w) / 255 in 16-bit lanes: the high half of the product with 0x8081 is a
// shift by 16, and 7 more make the 23 that Div255 uses. A sum of 25500 gives 100. The sum must not
// exceed 65279, since above that the quotient no longer fits a byte and packing would hold it at
// 255 where Div255 cuts it off.
inline __m128i FadeVector(__m128i qv, __m128i base, __m128i w) {
  const __m128i z = _mm_setzero_si128(), d = _mm_set1_epi16(static_cast<short>(0x8081));
  const __m128i vl = _mm_add_epi16(base, _mm_mullo_epi16(_mm_unpacklo_epi8(qv, z), w));
  const __m128i vh = _mm_add_epi16(base, _mm_mullo_epi16(_mm_unpackhi_epi8(qv, z), w));
  return _mm_packus_epi16(_mm_srli_epi16(_mm_mulhi_epu16(vl, d), 7), _mm_srli_epi16(_mm_mulhi_epu16(vh, d), 7));
}

int ColourFadeHalfSse2(uint8_t* f, const uint8_t* q, int width, int first, const uint16_t* base, uint32_t weight) {
  const __m128i sel = HalfSelect128(first), w = _mm_set1_epi16(static_cast<short>(weight));
  // All four entries of base are read, although the result for the fourth byte is masked out by
  // sel, so the caller's array needs four elements. They are repeated because a register half
  // holds two pixels.
  const __m128i b = _mm_setr_epi16(static_cast<short>(base[0]), static_cast<short>(base[1]), static_cast<short>(base[2]),
                                   static_cast<short>(base[3]), static_cast<short>(base[0]), static_cast<short>(base[1]),
                                   static_cast<short>(base[2]), static_cast<short>(base[3]));
  int h = 0;
  for (; 2 * h + 8 <= width; h += 4)
    SpreadStore(f + h * 8, FadeVector(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q + h * 4)), b, w), sel);
  return h;
}
#endif

#if STAGEPX_AVX2
// The permutation moves whole pixels across the two 128-bit lanes, which the in-lane shuffle of
// the SSE2 form could not do: the lower four computed pixels fill the first 32 frame bytes and the
// upper four the next 32.
STAGEPX_TARGET_AVX2
inline void SpreadStore256(uint8_t* f, __m256i p, __m256i sel) {
  const __m256i lo = _mm256_permutevar8x32_epi32(p, _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3));
  const __m256i hi = _mm256_permutevar8x32_epi32(p, _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7));
  const __m256i f0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(f));
  const __m256i f1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(f + 32));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(f), _mm256_blendv_epi8(f0, lo, sel));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(f + 32), _mm256_blendv_epi8(f1, hi, sel));
}

STAGEPX_TARGET_AVX2
inline __m256i HalfSelect256(int first) {
  return first ? _mm256_setr_epi32(0, 0x00FFFFFF, 0, 0x00FFFFFF, 0, 0x00FFFFFF, 0, 0x00FFFFFF)
               : _mm256_setr_epi32(0x00FFFFFF, 0, 0x00FFFFFF, 0, 0x00FFFFFF, 0, 0x00FFFFFF, 0);
}

// The same arithmetic as CrossfadeVector on 8 half pixels. Unpacking and packing both work inside
// each 128-bit lane, so the pack undoes the split and the pixels come out in their original order.
STAGEPX_TARGET_AVX2
int CrossfadeHalfAvx2(uint8_t* f, const uint8_t* o, const uint8_t* n, int width, int first, uint32_t level) {
  const __m256i z = _mm256_setzero_si256(), sel = HalfSelect256(first);
  const __m256i k = _mm256_set1_epi16(static_cast<short>(257 * level + 1));
  int h = 0;
  for (; 2 * h + 16 <= width; h += 8) {
    const __m256i ov = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(o + h * 4));
    const __m256i nv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(n + h * 4));
    __m256i p = nv;
    // As in the SSE2 form, level 255 has no usable 16-bit factor, so p keeps the new pixels.
    if (level < 255) {
      const __m256i ol = _mm256_unpacklo_epi8(ov, z), oh = _mm256_unpackhi_epi8(ov, z);
      const __m256i nl = _mm256_unpacklo_epi8(nv, z), nh = _mm256_unpackhi_epi8(nv, z);
      const __m256i pl = _mm256_add_epi16(_mm256_sub_epi16(ol, _mm256_mulhi_epu16(ol, k)), _mm256_mulhi_epu16(nl, k));
      const __m256i ph = _mm256_add_epi16(_mm256_sub_epi16(oh, _mm256_mulhi_epu16(oh, k)), _mm256_mulhi_epu16(nh, k));
      p = _mm256_packus_epi16(pl, ph);
    }
    SpreadStore256(f + h * 8, p, sel);
  }
  return h;
}

// FadeVector's arithmetic on 8 half pixels, with the same limit on base + byte x weight and the
// same need for four base entries.
STAGEPX_TARGET_AVX2
int ColourFadeHalfAvx2(uint8_t* f, const uint8_t* q, int width, int first, const uint16_t* base, uint32_t weight) {
  const __m256i z = _mm256_setzero_si256(), sel = HalfSelect256(first);
  const __m256i w = _mm256_set1_epi16(static_cast<short>(weight)), d = _mm256_set1_epi16(static_cast<short>(0x8081));
  const __m256i b = _mm256_setr_epi16(
      static_cast<short>(base[0]), static_cast<short>(base[1]), static_cast<short>(base[2]), static_cast<short>(base[3]),
      static_cast<short>(base[0]), static_cast<short>(base[1]), static_cast<short>(base[2]), static_cast<short>(base[3]),
      static_cast<short>(base[0]), static_cast<short>(base[1]), static_cast<short>(base[2]), static_cast<short>(base[3]),
      static_cast<short>(base[0]), static_cast<short>(base[1]), static_cast<short>(base[2]), static_cast<short>(base[3]));
  int h = 0;
  // Each round covers 16 frame pixels. What remains is fewer than 16, of which the SSE2 form can
  // still take one group of 8.
  for (; 2 * h + 16 <= width; h += 8) {
    const __m256i qv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + h * 4));
    const __m256i vl = _mm256_add_epi16(b, _mm256_mullo_epi16(_mm256_unpacklo_epi8(qv, z), w));
    const __m256i vh = _mm256_add_epi16(b, _mm256_mullo_epi16(_mm256_unpackhi_epi8(qv, z), w));
    const __m256i p = _mm256_packus_epi16(_mm256_srli_epi16(_mm256_mulhi_epu16(vl, d), 7),
                                          _mm256_srli_epi16(_mm256_mulhi_epu16(vh, d), 7));
    SpreadStore256(f + h * 8, p, sel);
  }
  return h;
}
#endif

// --- colour fade -----------------------------------------------------------------------------

// v / 255 = (v x 0x8081) >> 23 for every 16-bit v.
constexpr uint32_t kDiv255 = 0x8081;
// The largest product, 65535 x 32897, still fits 32 unsigned bits. At the edge of a step, 254
// gives 8355838 >> 23 = 0 and 255 gives 8388735 >> 23 = 1.
inline uint8_t Div255(uint16_t v) { return static_cast<uint8_t>((v * kDiv255) >> 23); }

// --- constant blend ----------------------------------------------------------------------------

#if defined(__SSE2__)
// (s x a) >> 8 = ((s << 8) x a) >> 16: the byte moved into the high half of a lane. The
// fourth byte of every destination pixel is put back as it was.
size_t BlendSse2(uint8_t* d, const uint8_t* s, size_t count, uint32_t alpha) {
  // alpha must lie in 0-255, as 255 - alpha is the destination's weight. Both products are rounded
  // down on their own: with alpha 128, source and destination 200 give 100 + 99 = 199. The plain
  // loop in BlendPixels rounds in the same way, which keeps the forms identical.
  const __m128i z = _mm_setzero_si128(), fourth = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i a = _mm_set1_epi16(static_cast<short>(alpha)), b = _mm_set1_epi16(static_cast<short>(255 - alpha));
  size_t j = 0;
  // j and count are bytes. Steps of 16 are whole pixels, so the mask for the fourth byte stays in
  // line with the pixels and the remainder starts on a pixel boundary.
  for (; j + 16 <= count; j += 16) {
    const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + j));
    const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + j));
    const __m128i lo = _mm_add_epi16(_mm_mulhi_epu16(_mm_unpacklo_epi8(z, sv), a), _mm_mulhi_epu16(_mm_unpacklo_epi8(z, dv), b));
    const __m128i hi = _mm_add_epi16(_mm_mulhi_epu16(_mm_unpackhi_epi8(z, sv), a), _mm_mulhi_epu16(_mm_unpackhi_epi8(z, dv), b));
    const __m128i mixed = _mm_packus_epi16(lo, hi);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + j), _mm_or_si128(_mm_andnot_si128(fourth, mixed), _mm_and_si128(fourth, dv)));
  }
  return j;
}
#endif

#if STAGEPX_AVX2
// BlendSse2's arithmetic on 32 bytes. The byte blend goes by the top bit of each mask byte, so
// `fourth` takes the destination's own fourth bytes and leaves the mixed colours.
STAGEPX_TARGET_AVX2
size_t BlendAvx2(uint8_t* d, const uint8_t* s, size_t count, uint32_t alpha) {
  const __m256i z = _mm256_setzero_si256(), fourth = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i a = _mm256_set1_epi16(static_cast<short>(alpha)), b = _mm256_set1_epi16(static_cast<short>(255 - alpha));
  size_t j = 0;
  for (; j + 32 <= count; j += 32) {
    const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + j));
    const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + j));
    const __m256i lo = _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_unpacklo_epi8(z, sv), a),
                                        _mm256_mulhi_epu16(_mm256_unpacklo_epi8(z, dv), b));
    const __m256i hi = _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_unpackhi_epi8(z, sv), a),
                                        _mm256_mulhi_epu16(_mm256_unpackhi_epi8(z, dv), b));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + j), _mm256_blendv_epi8(_mm256_packus_epi16(lo, hi), dv, fourth));
  }
  return j;
}
#endif

// --- weighted pixels: (old x a + new x b) >> 8 with a 16-bit (a, b) per byte ---------------------
// `ab` holds per pixel the 32-bit value a | b << 16; a + b is at most 256.

#if defined(__SSE2__)
size_t WeightedSse2(uint8_t* f, const uint8_t* o, const uint8_t* n, const uint32_t* ab, size_t pixels) {
  // With a + b at most 256 the weighted sum is at most 255 x 256 = 65280, so the 16-bit lanes
  // cannot overflow. The fourth byte is mixed like the colours; a caller that wants another value
  // there sets it afterwards.
  const __m128i z = _mm_setzero_si128();
  size_t i = 0;
  for (; i + 4 <= pixels; i += 4) {
    const __m128i ov = _mm_loadu_si128(reinterpret_cast<const __m128i*>(o + i * 4));
    const __m128i nv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(n + i * 4));
    const __m128i wv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ab + i));
    // a of each pixel in all 16-bit lanes of its four bytes, and b likewise.
    // Pixels 0, 1 go with the low unpack, 2, 3 with the high one: (a0 b0 a0 b0 a1 b1 a1 b1) and so on.
    const __m128i pair = _mm_unpacklo_epi32(wv, wv), pair2 = _mm_unpackhi_epi32(wv, wv);
    // The selector 0x00 repeats the first 16-bit lane of each half, which is a, and 0x55 repeats
    // the second, which is b. For a pixel with a = 155 and b = 100, old 200 and new 40 give 35000
    // >> 8 = 136.
    const __m128i a01 = _mm_shufflehi_epi16(_mm_shufflelo_epi16(pair, 0x00), 0x00);
    const __m128i b01 = _mm_shufflehi_epi16(_mm_shufflelo_epi16(pair, 0x55), 0x55);
    const __m128i a23 = _mm_shufflehi_epi16(_mm_shufflelo_epi16(pair2, 0x00), 0x00);
    const __m128i b23 = _mm_shufflehi_epi16(_mm_shufflelo_epi16(pair2, 0x55), 0x55);
    const __m128i lo = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(ov, z), a01), _mm_mullo_epi16(_mm_unpacklo_epi8(nv, z), b01)), 8);
    const __m128i hi = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(ov, z), a23), _mm_mullo_epi16(_mm_unpackhi_epi8(nv, z), b23)), 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(f + i * 4), _mm_packus_epi16(lo, hi));
  }
  return i;
}
#endif

#if STAGEPX_AVX2
// The same steps as WeightedSse2 on 8 pixels. The weights are unpacked in the same lanes as the
// pixels, so each pixel still meets its own pair.
STAGEPX_TARGET_AVX2
size_t WeightedAvx2(uint8_t* f, const uint8_t* o, const uint8_t* n, const uint32_t* ab, size_t pixels) {
  const __m256i z = _mm256_setzero_si256();
  size_t i = 0;
  for (; i + 8 <= pixels; i += 8) {
    const __m256i ov = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(o + i * 4));
    const __m256i nv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(n + i * 4));
    const __m256i wv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ab + i));
    // Within each 128-bit lane: pixels 0, 1 go with the low unpack, 2, 3 with the high one.
    const __m256i pair = _mm256_unpacklo_epi32(wv, wv), pair2 = _mm256_unpackhi_epi32(wv, wv);
    const __m256i a01 = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(pair, 0x00), 0x00);
    const __m256i b01 = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(pair, 0x55), 0x55);
    const __m256i a23 = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(pair2, 0x00), 0x00);
    const __m256i b23 = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(pair2, 0x55), 0x55);
    const __m256i lo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(ov, z), a01),
                                                          _mm256_mullo_epi16(_mm256_unpacklo_epi8(nv, z), b01)),
                                         8);
    const __m256i hi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(ov, z), a23),
                                                          _mm256_mullo_epi16(_mm256_unpackhi_epi8(nv, z), b23)),
                                         8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(f + i * 4), _mm256_packus_epi16(lo, hi));
  }
  return i;
}
#endif

// --- soft edge -------------------------------------------------------------------------------

#if STAGEPX_AVX2
// 16 pixels at a time; returns the pixels done. Groups without a mask value in [first, last]
// are left. Each byte is ((255 - w) x (old - 128) + w x (new - 128) + 32640) >> 8, which is
// (old x (255 - w) + new x w) >> 8: the signed byte products fit 16 bits without saturating.
STAGEPX_TARGET_AVX2
int RuleSoftAvx2(uint8_t* f, const uint8_t* o, const uint8_t* n, const uint8_t* mask, int width, int16_t level,
                 bool reverse, uint32_t first, uint32_t last) {
  // The signed form is needed because maddubs multiplies unsigned by signed bytes. Flipping the
  // top bit subtracts 128 from a colour, and as the weights add up to 255 this lowers the sum by
  // 255 x 128 = 32640, the bias added back. With w = 100, old 200 and new 40: 155 x 72 - 100 x 88
  // = 2360, plus 32640 is 35000, and >> 8 gives 136, as the unsigned formula does.
  const __m128i z = _mm_setzero_si128(), ones = _mm_set1_epi8(-1);
  // The weight before clamping is v + level, or 256 + level - v in reverse. The caller holds level
  // to -256 to 255, so neither leaves the 16-bit range.
  const __m128i offset = _mm_set1_epi16(static_cast<short>(reverse ? 256 + level : level));
  const __m128i start = _mm_set1_epi8(static_cast<char>(first)), span = _mm_set1_epi8(static_cast<char>(last - first));
  const __m256i flip = _mm256_set1_epi8(static_cast<char>(0x80)), bias = _mm256_set1_epi16(32640);
  const __m256i colour = _mm256_set1_epi32(0x00FFFFFF);  // the fourth byte of a pixel becomes 0
  // The (255 - w, w) pair of each pixel for every byte of it: pixels 0, 1 | 4, 5 go with the low
  // unpack of a 128-bit lane, 2, 3 | 6, 7 with the high one.
  const __m256i spreadLow = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 2, 3, 8, 9, 8, 9, 8, 9, 8, 9,
                                             10, 11, 10, 11, 10, 11, 10, 11);
  const __m256i spreadHigh = _mm256_setr_epi8(4, 5, 4, 5, 4, 5, 4, 5, 6, 7, 6, 7, 6, 7, 6, 7, 12, 13, 12, 13, 12, 13,
                                              12, 13, 14, 15, 14, 15, 14, 15, 14, 15);
  int x = 0;
  for (; x + 16 <= width; x += 16) {
    const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + x));
    // The subtraction wraps, so one unsigned comparison tests both ends. For the range 100-110 the
    // span is 10: value 105 becomes 5 and is inside, value 95 becomes 251 and is outside.
    const __m128i rel = _mm_sub_epi8(m, start);
    // A skipped group keeps what the frame already holds, so the frame must still contain the
    // earlier picture there.
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(rel, span), rel)) == 0) continue;
    __m128i tl = _mm_unpacklo_epi8(m, z), th = _mm_unpackhi_epi8(m, z);
    if (reverse) {
      tl = _mm_sub_epi16(offset, tl);
      th = _mm_sub_epi16(offset, th);
    } else {
      tl = _mm_add_epi16(tl, offset);
      th = _mm_add_epi16(th, offset);
    }
    // Held to 0-255 by the packing; value 0 has weight 0.
    const __m128i w = _mm_andnot_si128(_mm_cmpeq_epi8(m, z), _mm_packus_epi16(tl, th));
    // Inverting all bits of a byte is 255 - w.
    const __m128i iw = _mm_xor_si128(w, ones);
    // The old weight comes first in each pair, in step with the old and new bytes that are
    // interleaved further down; maddubs then adds the two products of a pair.
    const __m128i pairs[2] = {_mm_unpacklo_epi8(iw, w), _mm_unpackhi_epi8(iw, w)};
    for (int part = 0; part < 2; ++part) {
      const size_t b = static_cast<size_t>(x + part * 8) * 4;
      // The byte shuffle cannot reach across 128-bit lanes, so both lanes get all eight pairs and
      // the spread tables pick pixels 0 to 3 in the lower lane and 4 to 7 in the upper one.
      const __m256i p = _mm256_broadcastsi128_si256(pairs[part]);
      const __m256i ov = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(o + b)), flip);
      const __m256i nv = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(n + b)), flip);
      const __m256i sl = _mm256_maddubs_epi16(_mm256_shuffle_epi8(p, spreadLow), _mm256_unpacklo_epi8(ov, nv));
      const __m256i sh = _mm256_maddubs_epi16(_mm256_shuffle_epi8(p, spreadHigh), _mm256_unpackhi_epi8(ov, nv));
      // The biased sum lies between 0 and 65025 and may set the top bit, so the shift has to be
      // the logical one.
      const __m256i rl = _mm256_srli_epi16(_mm256_add_epi16(sl, bias), 8);
      const __m256i rh = _mm256_srli_epi16(_mm256_add_epi16(sh, bias), 8);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(f + b), _mm256_and_si256(_mm256_packus_epi16(rl, rh), colour));
    }
  }
  // Skipped groups count as done too, so the caller goes on behind them.
  return x;
}
#endif

// --- delay ramp --------------------------------------------------------------------------------

#if STAGEPX_AVX2
// The delay ramp's weights in the shape its vector form needs: the values taking the old
// pixel, those taking the new one (each one run of values, possibly empty) and the new
// picture's weight byte of the others.
struct RampShape {
  // The weights 256 and 0 have to copy a pixel exactly, and 256 does not fit the byte weights of
  // the vector form; 255 instead would turn 200 into 199. Such values are therefore kept as runs
  // and their pixels copied.
  uint32_t oldFirst = 0, oldCount = 0, newFirst = 0, newCount = 0;
  // Stays 0 for values in the old or new run, whose computed pixel is replaced afterwards.
  uint8_t weight[256] = {};
  bool chunk[16] = {};  // 16-value chunks that hold a mixed value
};

// False when the lanes do not have that shape; then the plain form draws.
bool ShapeOf(const uint32_t* lanes, RampShape& shape) {
  // lanes needs 256 entries, one for each mask value, with a in the low half and b in the high
  // half. Each value falls into exactly one of three classes; a pair outside them ends the
  // attempt.
  int oldLo = 256, oldHi = -1, newLo = 256, newHi = -1, olds = 0, news = 0;
  for (int v = 0; v < 256; ++v) {
    const uint32_t a = lanes[v] & 0xFFFF, b = lanes[v] >> 16;
    if (a == 256 && b == 0) {
      oldLo = std::min(oldLo, v), oldHi = v, ++olds;
    } else if (a == 0 && b == 256) {
      newLo = std::min(newLo, v), newHi = v, ++news;
    } else if (a + b == 255) {
      // b fits a byte here because a + b is 255.
      shape.weight[v] = static_cast<uint8_t>(b);
      shape.chunk[v / 16] = true;
    } else {
      return false;
    }
  }
  // A run without gaps has as many members as its span. Values 3, 4 and 6 span 4 but count 3,
  // which InRun could not express, so they are refused.
  if ((olds && oldHi - oldLo + 1 != olds) || (news && newHi - newLo + 1 != news)) return false;
  shape.oldFirst = olds ? static_cast<uint32_t>(oldLo) : 0, shape.oldCount = static_cast<uint32_t>(olds);
  shape.newFirst = news ? static_cast<uint32_t>(newLo) : 0, shape.newCount = static_cast<uint32_t>(news);
  return true;
}

// 0xFF where first <= v < first + count (count 0-256).
STAGEPX_TARGET_AVX2
inline __m128i InRun(__m128i m, uint32_t first, uint32_t count) {
  // Without this exit count - 1 would become 255 and every value would match. That is the right
  // outcome for a count of 256 only.
  if (count == 0) return _mm_setzero_si128();
  const __m128i rel = _mm_sub_epi8(m, _mm_set1_epi8(static_cast<char>(first)));
  return _mm_cmpeq_epi8(_mm_min_epu8(rel, _mm_set1_epi8(static_cast<char>(count - 1))), rel);
}

// 16 pixels at a time, as the soft edge, with each weight looked up 16 values at a time and
// the old and new runs taken as they are; returns the pixels done.
STAGEPX_TARGET_AVX2
size_t RuleRampAvx2(uint8_t* f, const uint8_t* o, const uint8_t* n, const uint8_t* mask, size_t pixels,
                    const RampShape& shape, uint32_t first, uint32_t last) {
  // A mask value splits into its upper four bits, which choose one of 16 tables, and its lower
  // four, which choose the entry: 0x5A reads entry 10 of table 5, that is weight[90].
  const __m128i low4 = _mm_set1_epi8(0x0F), ones = _mm_set1_epi8(-1);
  const __m256i flip = _mm256_set1_epi8(static_cast<char>(0x80)), bias = _mm256_set1_epi16(32640);
  const __m256i spreadLow = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 2, 3, 8, 9, 8, 9, 8, 9, 8, 9,
                                             10, 11, 10, 11, 10, 11, 10, 11);
  const __m256i spreadHigh = _mm256_setr_epi8(4, 5, 4, 5, 4, 5, 4, 5, 6, 7, 6, 7, 6, 7, 6, 7, 12, 13, 12, 13, 12, 13,
                                              12, 13, 14, 15, 14, 15, 14, 15, 14, 15);
  // Chunks without a mixed value would add only zeros, so they are left out of the lookup loop; a
  // narrow ramp then needs only a few lookups per group.
  int chunks[16], chunkCount = 0;
  for (int c = 0; c < 16; ++c)
    if (shape.chunk[c]) chunks[chunkCount++] = c;
  __m128i tables[16];
  for (int c = 0; c < 16; ++c) tables[c] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(shape.weight + c * 16));
  size_t i = 0;
  for (; i + 16 <= pixels; i += 16) {
    const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + i));
    if (_mm_movemask_epi8(InRun(m, first, last - first + 1)) == 0) continue;
    // The shift works on 16-bit lanes and pulls in bits of the neighbouring byte, which the mask
    // removes.
    const __m128i index = _mm_and_si128(m, low4), chunkOf = _mm_and_si128(_mm_srli_epi16(m, 4), low4);
    __m128i w = _mm_setzero_si128();
    for (int k = 0; k < chunkCount; ++k) {
      const int c = chunks[k];
      // Each table is looked up for all 16 pixels, and the comparison keeps the result only where
      // the pixel belongs to that chunk. At most one table contributes to a pixel, so the results
      // can be joined with OR.
      w = _mm_or_si128(w, _mm_and_si128(_mm_shuffle_epi8(tables[c], index), _mm_cmpeq_epi8(chunkOf, _mm_set1_epi8(static_cast<char>(c)))));
    }
    const __m128i takeOld = InRun(m, shape.oldFirst, shape.oldCount);
    const __m128i takeNew = InRun(m, shape.newFirst, shape.newCount);
    const __m128i iw = _mm_xor_si128(w, ones);
    const __m128i pairs[2] = {_mm_unpacklo_epi8(iw, w), _mm_unpackhi_epi8(iw, w)};
    for (int part = 0; part < 2; ++part) {
      const size_t b = (i + static_cast<size_t>(part) * 8) * 4;
      const __m256i p = _mm256_broadcastsi128_si256(pairs[part]);
      const __m256i ov = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(o + b));
      const __m256i nv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(n + b));
      const __m256i os = _mm256_xor_si256(ov, flip), ns = _mm256_xor_si256(nv, flip);
      const __m256i sl = _mm256_maddubs_epi16(_mm256_shuffle_epi8(p, spreadLow), _mm256_unpacklo_epi8(os, ns));
      const __m256i sh = _mm256_maddubs_epi16(_mm256_shuffle_epi8(p, spreadHigh), _mm256_unpackhi_epi8(os, ns));
      // Unlike RuleSoftAvx2 this keeps the mixed fourth byte, as Weighted does, so both ways
      // through RuleWeightedPixels agree.
      __m256i r = _mm256_packus_epi16(_mm256_srli_epi16(_mm256_add_epi16(sl, bias), 8),
                                      _mm256_srli_epi16(_mm256_add_epi16(sh, bias), 8));
      // Sign extension turns a 0xFF byte into a mask over the whole 32-bit pixel. It reads only
      // the low 8 bytes, so the second part shifts the upper ones down first.
      const __m256i pickOld = _mm256_cvtepi8_epi32(part ? _mm_srli_si128(takeOld, 8) : takeOld);
      const __m256i pickNew = _mm256_cvtepi8_epi32(part ? _mm_srli_si128(takeNew, 8) : takeNew);
      // The order of the two blends does not matter, since a mask value is never in both runs.
      r = _mm256_blendv_epi8(_mm256_blendv_epi8(r, ov, pickOld), nv, pickNew);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(f + b), r);
    }
  }
  return i;
}
#endif

#if STAGEPX_AVX2
// 16 pixels at a time; groups without a value in [changedFirst, changedLast] are left.
STAGEPX_TARGET_AVX2
size_t RuleSelectAvx2(uint32_t* f, const uint32_t* o, const uint32_t* n, const uint8_t* mask, size_t pixels,
                      uint32_t first, uint32_t count, uint32_t changedFirst, uint32_t changedLast) {
  // Pixels are 32-bit values here, so i and p index pixels and not bytes. A pixel in [first, first
  // + count) takes the new picture and the others the old one, with all four bytes copied
  // unchanged.
  size_t i = 0;
  for (; i + 16 <= pixels; i += 16) {
    const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + i));
    // The frame is left alone for this group, so it must already show the right pixels for the
    // values outside the changed range.
    if (_mm_movemask_epi8(InRun(m, changedFirst, changedLast - changedFirst + 1)) == 0) continue;
    const __m128i take = InRun(m, first, count);
    for (int part = 0; part < 2; ++part) {
      const size_t p = i + static_cast<size_t>(part) * 8;
      const __m256i pick = _mm256_cvtepi8_epi32(part ? _mm_srli_si128(take, 8) : take);
      const __m256i ov = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(o + p));
      const __m256i nv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(n + p));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(f + p), _mm256_blendv_epi8(ov, nv, pick));
    }
  }
  return i;
}
#endif

// Vector forms first, then the plain loop for what is left.
void Weighted(uint8_t* f, const uint8_t* o, const uint8_t* n, const uint32_t* ab, size_t pixels) {
  // i moves through all three stages. For 31 pixels the AVX2 form does 24, the SSE2 form 4 and the
  // plain loop the last 3.
  size_t i = 0;
#if STAGEPX_AVX2
  if (HasAvx2()) i = WeightedAvx2(f, o, n, ab, pixels);
#endif
#if defined(__SSE2__)
  // The SSE2 form counts from the pointers it is given, so its result is added to i.
  i += WeightedSse2(f + i * 4, o + i * 4, n + i * 4, ab + i, pixels - i);
#endif
  for (; i < pixels; ++i) {
    // The same pair layout as in the vector forms: old weight in the low half, new weight in the
    // high half.
    const uint16_t a = static_cast<uint16_t>(ab[i] & 0xFFFF), b = static_cast<uint16_t>(ab[i] >> 16);
    for (size_t c = i * 4; c < i * 4 + 4; ++c) f[c] = static_cast<uint8_t>(static_cast<uint16_t>(o[c] * a + n[c] * b) >> 8);
  }
}

}  // namespace

// Passing true only lifts the ban; a processor without AVX2 still gets the other forms. Since the
// results are identical, this may be switched between frames.
void AllowAvx2(bool allowed) { avx2Allowed = allowed; }

// The even half is rounded up: for width 5, pixels 0, 2, 4 go to places 0 to 2 and pixels 1, 3 to
// places 3 and 4. out needs width x 4 bytes and must not overlap the row, because later pixels
// would be read after being overwritten.
void SplitHalves(uint8_t* out, const uint8_t* row, int width) {
  uint8_t* odd = out + static_cast<size_t>((width + 1) / 2) * 4;
  for (int x = 0; x < width; ++x) std::memcpy((x & 1 ? odd : out) + (x / 2) * 4, row + x * 4, 4);
}

// Both halves must be the ones of parity `first` (0 or 1), as SplitHalves lays them out: half
// pixel h belongs to frame pixel first + 2h. Level 0 gives the old picture and 255 the new one.
// Pixels of the other parity and the fourth bytes are not changed.
void CrossfadeHalf(uint8_t* frame, const uint8_t* oldHalf, const uint8_t* newHalf, int width, int first,
                   uint32_t level) {
  int h = 0;
#if STAGEPX_AVX2
  if (HasAvx2()) h = CrossfadeHalfAvx2(frame, oldHalf, newHalf, width, first, level);
#endif
#if defined(__SSE2__)
  // One half pixel stands for two frame pixels, so the frame moves on by 8 bytes where the halves
  // move by 4. The offset is an even number of pixels, so `first` keeps its meaning.
  h += CrossfadeHalfSse2(frame + h * 8, oldHalf + h * 4, newHalf + h * 4, width - 2 * h, first, level);
#endif
  const uint32_t k = CrossfadeFactor(level);
  // Continues at the first pixel of the right parity not yet drawn. For width 21, first 1 and h =
  // 8 it draws pixels 17 and 19.
  for (int x = first + 2 * h; x < width; x += 2, ++h)
    for (int c = 0; c < 3; ++c) {
      const uint32_t o = oldHalf[h * 4 + c], n = newHalf[h * 4 + c];
      frame[x * 4 + c] = level >= 255 ? static_cast<uint8_t>(n) : static_cast<uint8_t>(o - ((o * k) >> 16) + ((n * k) >> 16));
    }
}

// Each colour byte becomes (base + picture x weight) / 255. With base 0 and weight 255 that is the
// picture itself; with weight 0 and a base of 255 x c it is the plain colour c. The base entries
// are in the byte order of a pixel.
void ColourFadeHalf(uint8_t* frame, const uint8_t* pictureHalf, int width, int first, const uint16_t* base,
                    uint32_t weight) {
  int h = 0;
#if STAGEPX_AVX2
  if (HasAvx2()) h = ColourFadeHalfAvx2(frame, pictureHalf, width, first, base, weight);
#endif
#if defined(__SSE2__)
  // Goes on where the AVX2 form ended; without it h is 0 and this form starts at the beginning of
  // the row.
  h += ColourFadeHalfSse2(frame + h * 8, pictureHalf + h * 4, width - 2 * h, first, base, weight);
#endif
  for (int x = first + 2 * h; x < width; x += 2, ++h)
    for (int c = 0; c < 3; ++c)
      frame[x * 4 + c] = Div255(static_cast<uint16_t>(base[c] + pictureHalf[h * 4 + c] * weight));
}

// Mixes in place, so drawing the same source twice moves the destination further towards it. Even
// alpha 255 does not copy exactly: 200 x 255 >> 8 is 199.
void BlendPixels(uint8_t* dest, const uint8_t* source, size_t pixels, uint32_t alpha) {
  const size_t count = pixels * 4;
  size_t j = 0;
#if STAGEPX_AVX2
  if (HasAvx2()) j = BlendAvx2(dest, source, count, alpha);
#endif
#if defined(__SSE2__)
  j += BlendSse2(dest + j, source + j, count - j, alpha);
#endif
  // j is a byte index that starts on a pixel boundary, so j % 4 == 3 is the fourth byte, which
  // stays as it was.
  for (; j < count; ++j)
    if (j % 4 != 3) dest[j] = static_cast<uint8_t>(((source[j] * alpha) >> 8) + ((dest[j] * (255 - alpha)) >> 8));
}

// A mask value's new weight is v + level, or 256 - v + level in reverse, held to 0-255. With level
// -100, value 150 gives 50, or 6 in reverse. scratch needs room for width entries. The changed
// range must include every value whose weight differs from the frame's present picture, because
// groups outside it may be left undrawn.
void RuleSoftRow(uint8_t* frame, const uint8_t* oldRow, const uint8_t* newRow, const uint8_t* mask, int width,
                 int32_t level, bool reverse, uint32_t* scratch, uint32_t changedFirst, uint32_t changedLast) {
  // first > last means that no value changed. The vector form's last - first would wrap in that
  // case.
  if (changedFirst > changedLast) return;
  // Beyond -256 and 255 every weight is already held at 0 or 255; inside, 16 bits hold the sums.
  const int16_t l = static_cast<int16_t>(std::clamp(level, -256, 255));
  int x = 0;
#if STAGEPX_AVX2
  if (HasAvx2()) x = RuleSoftAvx2(frame, oldRow, newRow, mask, width, l, reverse, changedFirst, changedLast);
#endif
  // Both directions share one formula this way: v + level forwards, 256 - v + level in reverse.
  const int16_t sign = reverse ? -1 : 1, offset = reverse ? 256 : 0;
  for (int i = x; i < width; ++i) {
    const int16_t v = mask[i];
    int16_t w = static_cast<int16_t>(offset + sign * v + l);
    w = std::clamp<int16_t>(w, 0, 255);
    // Value 0 always shows the old picture, even in reverse, where the formula would give it the
    // largest weight.
    if (v == 0) w = 0;
    // (old, new) weights (255 - w, w).
    scratch[i] = static_cast<uint32_t>(255 - w) | static_cast<uint32_t>(w) << 16;
  }
  // scratch is filled only from x on, so the weights and all three rows are passed with the same
  // offset.
  const size_t done = static_cast<size_t>(x) * 4;
  Weighted(frame + done, oldRow + done, newRow + done, scratch + x, static_cast<size_t>(width - x));
  // Weighted also mixed the fourth byte; it is set to 0 to match the colour mask of the vector
  // form.
  for (int i = x; i < width; ++i) frame[static_cast<size_t>(i) * 4 + 3] = 0;
}

// A hard choice without mixing: mask values in [first, first + count) show the new pixel, the
// others the old one. A count of 0 shows only old pixels and first 0 with count 256 only new ones.
void RuleSelectPixels(uint32_t* frame, const uint32_t* oldPixels, const uint32_t* newPixels, const uint8_t* mask,
                      size_t pixels, uint32_t first, uint32_t count, uint32_t changedFirst, uint32_t changedLast) {
  if (changedFirst > changedLast) return;
  size_t i = 0;
#if STAGEPX_AVX2
  if (HasAvx2()) i = RuleSelectAvx2(frame, oldPixels, newPixels, mask, pixels, first, count, changedFirst, changedLast);
#endif
  for (; i < pixels; ++i) {
    // Values below first wrap to huge numbers, so one comparison tests both ends: with first 100
    // and count 10, 109 gives 9 and is taken while 99 is not. The result is an all-or-nothing
    // mask, which avoids a branch for each pixel.
    const uint32_t take = static_cast<uint32_t>(mask[i]) - first < count ? 0xFFFFFFFFu : 0u;
    frame[i] = (newPixels[i] & take) | (oldPixels[i] & ~take);
  }
}

// weights has 256 entries indexed by mask value, each a | b << 16 with a + b at most 256. Two ways
// lead to the same pixels: the table lookup of RuleRampAvx2 when the weights have its shape, and
// blocks through Weighted for other weights and for the remainder.
void RuleWeightedPixels(uint8_t* frame, const uint8_t* oldPixels, const uint8_t* newPixels, const uint8_t* mask,
                        size_t pixels, const uint32_t* weights, uint32_t changedFirst, uint32_t changedLast) {
  if (changedFirst > changedLast) return;
  size_t done = 0;
#if STAGEPX_AVX2
  if (HasAvx2()) {
    RampShape shape;
    // If the weights do not fit, done stays 0 and the block loop below draws everything.
    if (ShapeOf(weights, shape))
      done = RuleRampAvx2(frame, oldPixels, newPixels, mask, pixels, shape, changedFirst, changedLast);
  }
#endif
  // Small enough for the weights to sit on the stack, and the block is the unit in which unchanged
  // parts are skipped.
  constexpr size_t kBlock = 16;
  uint32_t ab[kBlock];
  for (size_t start = done; start < pixels; start += kBlock) {
    // The last block may be shorter than kBlock.
    const size_t n = std::min(kBlock, pixels - start);
    const uint8_t* m = mask + start;
    uint8_t low = 255, high = 0;
    for (size_t i = 0; i < n; ++i) low = std::min(low, m[i]), high = std::max(high, m[i]);
    // Compares only the block's lowest and highest value. A block holding just 10 and 200 is drawn
    // for a changed range of 50-60 although neither value changed; that costs time but recomputes
    // the pixels from the same weights.
    if (high < changedFirst || low > changedLast) continue;
    // Weighted wants one pair per pixel in order, so the table is resolved through the mask first.
    for (size_t i = 0; i < n; ++i) ab[i] = weights[m[i]];
    Weighted(frame + start * 4, oldPixels + start * 4, newPixels + start * 4, ab, n);
  }
}

}  // namespace stagepx
