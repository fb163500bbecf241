#pragma once
// A pixel of 1 or 4 channels as float samples (internal to the kit): four channels as the
// four lanes of one vector, so that a weighted tap costs one multiply and one add whatever
// the channel count, and one channel as a float. Bytes are stored clamped to 0..255 and
// rounded to nearest; every lane takes the very operations of the scalar form.

#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "kit/image_rows.h"

namespace kit {

using Float4 = float __attribute__((vector_size(16)));

template <int C, typename S>
struct PixelOps;

template <typename S>
struct PixelOps<1, S> {
  using Px = float;
  static Px Load(const S* p) { return static_cast<float>(*p); }
  static void Store(S* p, Px v) {
    if constexpr (std::is_same_v<S, uint8_t>)
      *p = static_cast<uint8_t>(static_cast<int>(std::min(std::max(v, 0.0f), 255.0f) + 0.5f));
    else
      *p = v;
  }
};

template <>
struct PixelOps<4, uint8_t> {
  using Px = Float4;
  static Px Load(const uint8_t* p) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i bytes = _mm_cvtsi32_si128(static_cast<int>(LoadWord(p)));
    const __m128i words = _mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero);
    return reinterpret_cast<Px>(_mm_cvtepi32_ps(words));
  }
  static void Store(uint8_t* p, Px v) {
    const __m128 clamped =
        _mm_min_ps(_mm_max_ps(reinterpret_cast<__m128>(v), _mm_setzero_ps()), _mm_set1_ps(255.0f));
    const __m128i ints = _mm_cvttps_epi32(_mm_add_ps(clamped, _mm_set1_ps(0.5f)));
    const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(ints, ints), ints);
    StoreWord(p, static_cast<uint32_t>(_mm_cvtsi128_si32(packed)));
  }
};

template <>
struct PixelOps<4, float> {
  using Px = Float4;
  static Px Load(const float* p) {
    Px v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  static void Store(float* p, Px v) { std::memcpy(p, &v, sizeof v); }
};

}  // namespace kit
