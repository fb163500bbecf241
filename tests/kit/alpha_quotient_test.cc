#include "kit/alpha_quotient.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "kit/hot_loop.h"

namespace {

// The divisor of lane i when the first lane's is d: each lane its own, all in 1..255.
int LaneDivisor(int d, int i) {
  return (d - 1 + 17 * i) % 255 + 1;
}

// The sixteen quotients of numerators first..first + 15, each by its lane's divisor.
[[gnu::target("avx2")]] void QuotientsAvx2(int first, int d, uint16_t out[16]) {
  uint16_t n[16], divisors[16];
  for (int i = 0; i < 16; ++i) {
    n[i] = static_cast<uint16_t>(first + i);
    divisors[i] = static_cast<uint16_t>(LaneDivisor(d, i));
  }
  const __m256i nv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(n));
  const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(divisors));
  const __m256i q = kit::AlphaQuotientAvx2(nv, dv, kit::AlphaReciprocalsAvx2(dv));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), q);
}

// Every numerator below 2^16 by every divisor 1..255 in every lane.
TEST(AlphaQuotient, ExactForEveryNumeratorAndDivisor) {
  if (!kit::HasAvx2()) GTEST_SKIP() << "no AVX2";
  for (int d = 1; d < 256; ++d) {
    for (int first = 0; first < 65536; first += 16) {
      uint16_t q[16];
      QuotientsAvx2(first, d, q);
      for (int i = 0; i < 16; ++i)
        ASSERT_EQ(q[i], (first + i) / LaneDivisor(d, i)) << first + i << " / " << LaneDivisor(d, i);
    }
  }
}

}  // namespace
