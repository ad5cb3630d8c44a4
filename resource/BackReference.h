// The back-reference copy of the "FULL" codes (in bytes) and of the packed pixel codes (in
// 4-byte pixels): `count` units from `back` units behind the write position.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Copies `count` units of kUnit bytes from `back` units behind unit position `at` of `out` to
// `at`, cut at `limit` units, and moves `at` past them. False (nothing written) when the
// reference reaches before the first unit. A copy runs forward unit by unit, so a distance
// below the length repeats a pattern; a distance of 0 copies the units onto themselves.
// kDoublingBack names a distance whose runs are copied by doubling the finished span each time
// (each copy reads finished units); 0 for none.
template <size_t kUnit, size_t kDoublingBack = 0>
inline bool CopyBackReference(uint8_t* out, size_t& at, size_t limit, size_t count, size_t back) {
  if (back > at) return false;
  count = std::min(count, limit - at);
  uint8_t* to = out + at * kUnit;
  const uint8_t* from = to - back * kUnit;
  if (back >= count && back > 0) {
    std::memcpy(to, from, count * kUnit);
  } else if (kDoublingBack != 0 && back == kDoublingBack) {
    size_t done = 0;
    while (done < count) {
      const size_t n = std::min(count - done, kDoublingBack + done);
      std::memcpy(to + done * kUnit, from, n * kUnit);
      done += n;
    }
  } else {
    for (size_t k = 0; k < count; ++k) std::memcpy(to + k * kUnit, from + k * kUnit, kUnit);
  }
  at += count;
  return true;
}
