// a * b / c in 64 bits, rounded to the nearest integer with halves away from zero; the board
// renderer and the print layouts scale with it.
#pragma once

#include <cstdint>
#include <limits>

namespace nb {

// As the platform's MulDiv: -1 when c is 0 or the result does not fit 32 bits.
constexpr int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  const int64_t n = static_cast<int64_t>(a) * b;
  int64_t q = n / c;
  const int64_t r = n % c;
  const int64_t absR = r < 0 ? -r : r;
  const int64_t absC = c < 0 ? -static_cast<int64_t>(c) : c;
  if (2 * absR >= absC) q += ((n < 0) != (c < 0)) ? -1 : 1;
  if (q > std::numeric_limits<int32_t>::max() || q < std::numeric_limits<int32_t>::min()) return -1;
  return static_cast<int32_t>(q);
}

}  // namespace nb
