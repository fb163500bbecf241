#pragma once
// The exact 8-bit quotient the kit's filters must give: round_half_even(sum / d) in
// integers, clamped to 255.

#include <cstdint>

inline uint8_t DivideHalfEven(uint64_t sum, uint64_t d) {
  uint64_t q = sum / d;
  const uint64_t r = sum % d;
  if (2 * r > d || (2 * r == d && (q & 1))) ++q;
  return static_cast<uint8_t>(q > 255 ? 255 : q);
}
