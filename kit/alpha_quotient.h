#pragma once
// Exact quotients by an alpha value in 16-bit vector lanes: floor(n / d) for every n below
// 2^16 and every d in 1..255, with one division per divisor rather than per quotient. With
// a reciprocal m in (65536 / d - 1, 65536 / d], the estimate (n m) >> 16 lies below n / d
// and less than n / 2^16 < 1 beneath it: it is the quotient or one below, and the remainder
// says which.

#include <immintrin.h>

namespace kit {

// The reciprocals floor(65535 / d) of sixteen divisors in 16-bit lanes, truncated from
// single-precision quotients: their error, below 2^-8 / d, never reaches a whole number.
[[gnu::target("avx2")]] inline __m256i AlphaReciprocalsAvx2(__m256i d) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256 top = _mm256_set1_ps(65535.0f);
  const __m256i lo =
      _mm256_cvttps_epi32(_mm256_div_ps(top, _mm256_cvtepi32_ps(_mm256_unpacklo_epi16(d, zero))));
  const __m256i hi =
      _mm256_cvttps_epi32(_mm256_div_ps(top, _mm256_cvtepi32_ps(_mm256_unpackhi_epi16(d, zero))));
  return _mm256_packus_epi32(lo, hi);
}

// floor(n / d) in sixteen 16-bit lanes, m the lanes' reciprocals.
[[gnu::target("avx2")]] inline __m256i AlphaQuotientAvx2(__m256i n, __m256i d, __m256i m) {
  const __m256i q = _mm256_mulhi_epu16(n, m);
  const __m256i r = _mm256_sub_epi16(n, _mm256_mullo_epi16(q, d));
  // r < 2 d <= 510 and d - 1 >= 0 compare alike as signed words.
  const __m256i over = _mm256_cmpgt_epi16(r, _mm256_sub_epi16(d, _mm256_set1_epi16(1)));
  return _mm256_sub_epi16(q, over);
}

}  // namespace kit
