/*
 * Compares kit::DivideRound, in its kOdd mode for large odd divisors, with the integer
 * round-half-even reference DivideHalfEven, first around the half-way points and then on random
 * sums.
 */
#include "kit/byte_quotient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>

#include "tests/kit/half_even_quotient.h"

namespace {

// Large odd divisors: every sum next to a half-way point, and random sums up to past the
// clamp, against exact integer division.
TEST(ByteQuotient, OddDivisorsInDoublePrecision) {
  std::mt19937 random(7);
  for (int32_t d : {8193, 63001, 1000001, (1 << 23) - 1}) {
    const kit::ByteDivisor div(d);
    ASSERT_EQ(div.mode, kit::QuotientMode::kOdd) << d;
    for (int64_t k = 0; k <= 2 * 257; ++k)
      for (int64_t step = -2; step <= 2; ++step) {
        // The product k * d / 2 is cut down when k is odd: d = 8193, k = 1 gives 4096, so steps 0
        // and 1 fall on either side of 4096.5.
        const int64_t sum = k * d / 2 + step;
        // For d = 2^23 - 1 the last k passes INT32_MAX.
        if (sum < 0 || sum > INT32_MAX) continue;
        ASSERT_EQ(kit::DivideRound<kit::QuotientMode::kOdd>(static_cast<int32_t>(sum), div),
                  DivideHalfEven(static_cast<uint64_t>(sum), static_cast<uint64_t>(d)))
            << d << " " << sum;
      }
    std::uniform_int_distribution<int32_t> any(0, static_cast<int32_t>(
                                                      std::min<int64_t>(INT32_MAX, 300LL * d)));
    for (int i = 0; i < 100000; ++i) {
      const int32_t sum = any(random);
      ASSERT_EQ(kit::DivideRound<kit::QuotientMode::kOdd>(sum, div),
                DivideHalfEven(static_cast<uint64_t>(sum), static_cast<uint64_t>(d)))
          << d << " " << sum;
    }
  }
}

}  // namespace
