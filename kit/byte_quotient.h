#pragma once
// Division of a non-negative integer sum by a positive divisor, rounded to the nearest
// integer with ties to even and clamped to 0..255: the last step of every 8-bit filter
// with an integer kernel. Written branch-free so that row loops over it vectorize.

#include <cstdint>

namespace kit {

// How a divisor is divided by, chosen once per call.
enum class QuotientMode {
  kOddSmall,  // odd divisor below 8192: no ties, the single-precision quotient is exact
  kOdd,       // odd divisor up to 2^23: no ties, the double-precision quotient is exact
  kExact32,   // divisor up to 2^23: a single-precision estimate corrected in 32-bit integers
  kWide,      // larger divisors: 64-bit integer division
};

struct ByteDivisor {
  explicit ByteDivisor(int32_t divisor)
      : d(divisor),
        inverse(1.0f / static_cast<float>(divisor)),
        cap(divisor <= (1 << 23) ? 256 * divisor - 1 : 0),
        mode((divisor & 1) && divisor < 8192          ? QuotientMode::kOddSmall
             : (divisor & 1) && divisor <= (1 << 23) ? QuotientMode::kOdd
             : divisor <= (1 << 23)                  ? QuotientMode::kExact32
                                                     : QuotientMode::kWide),
        inverse_double(1.0 / static_cast<double>(divisor)) {}

  int32_t d;
  float inverse;
  int32_t cap;  // every sum above cap gives 255 (unused in kWide)
  QuotientMode mode;
  double inverse_double;
};

// round_half_even(sum / d) clamped to 255, for sums of any unsigned type.
template <QuotientMode kMode, typename Sum>
[[gnu::always_inline]] inline uint8_t DivideRound(Sum sum, const ByteDivisor& div) {
  if constexpr (kMode == QuotientMode::kWide) {
    const uint64_t s = sum;
    const uint64_t d = static_cast<uint64_t>(div.d);
    uint64_t q = s / d;
    const uint64_t r = s - q * d;
    const uint64_t rest = d - r;
    q += (r > rest) | ((r == rest) & (q & 1));
    return static_cast<uint8_t>(q > 255 ? 255 : q);
  } else {
    const int32_t t = sum > static_cast<Sum>(div.cap) ? div.cap : static_cast<int32_t>(sum);
    if constexpr (kMode == QuotientMode::kOdd) {
      // t / d + 1/2 is at least 1 / (2 d) >= 2^-24 from a whole number, far beyond the
      // quotient's error (below 2^-43), so truncating it gives the rounded quotient.
      const int32_t q = static_cast<int32_t>(static_cast<double>(t) * div.inverse_double + 0.5);
      return static_cast<uint8_t>(q > 255 ? 255 : q);
    }
    // Estimate: exact for kOddSmall, off by at most one for kExact32.
    int32_t q = static_cast<int32_t>(static_cast<float>(t) * div.inverse + 0.5f);
    if constexpr (kMode == QuotientMode::kExact32) {
      const int32_t r2 = 2 * (t - q * div.d);
      const int32_t odd = q & 1;
      q += (r2 > div.d) | ((r2 == div.d) & odd);
      q -= (r2 < -div.d) | ((r2 == -div.d) & odd);
    }
    return static_cast<uint8_t>(q > 255 ? 255 : q);
  }
}

}  // namespace kit
