#include "kit/resize.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "kit/cubic_resize.h"
#include "kit/hot_loop.h"
#include "kit/image_rows.h"
#include "kit/pixel_vector.h"
#include "kit/work_buffer.h"

namespace kit {
namespace {

constexpr int kChannels = 4;

// The source position, in pixel-centre coordinates, that output index i samples; kept
// within a range where conversions to int are defined.
double SourcePosition(int i, double factor, int source_size) {
  const double pos = (i + 0.5) / factor - 0.5;
  return std::clamp(pos, -1.0, static_cast<double>(source_size));
}

// Nearest neighbour: the source pixel that holds the sampled point.
void NearestIndices(int* index, int count, int source_size, double factor) {
  for (int i = 0; i < count; ++i) {
    const double pos = std::floor(SourcePosition(i, factor, source_size) + 0.5);
    index[i] = std::clamp(static_cast<int>(pos), 0, source_size - 1);
  }
}

// The two neighbouring source pixels around each sampled point and the weight of the
// second, as 8-bit fractions (Fraction = uint16_t, 0..256) or floats. Beyond the edges the
// weight goes wholly to the edge pixel, so second is always first + 1 (both 0 for a
// source of one pixel).
template <typename Fraction>
struct LinearTap {
  int first;
  int second;
  Fraction weight;
};

template <typename Fraction>
void LinearTaps(LinearTap<Fraction>* taps, int count, int source_size, double factor) {
  for (int i = 0; i < count; ++i) {
    const double pos = SourcePosition(i, factor, source_size);
    const int first =
        std::clamp(static_cast<int>(std::floor(pos)), 0, std::max(source_size - 2, 0));
    const double d = std::clamp(pos - first, 0.0, 1.0);
    taps[i].first = first;
    taps[i].second = std::min(first + 1, source_size - 1);
    if constexpr (std::is_same_v<Fraction, float>)
      taps[i].weight = static_cast<float>(d);
    else
      taps[i].weight = static_cast<uint16_t>(std::lround(d * 256));
  }
}

// Nearest rows pick whole source pixels by index: four-byte pixels as words, eight at a
// time where the processor has AVX2, and float pixels as 16-byte blocks. The indices never
// decrease, so eight outputs whose sources lie within sixteen words of the first one's
// are picked out of two loads by permutes, which costs less than a gather; others, and
// those whose loads would pass the row's width, are gathered.
[[gnu::target("avx2")]] void GatherWordsAvx2(const uint8_t* __restrict in, uint8_t* __restrict out,
                                             const int* __restrict index, int count, int width) {
  const __m256i seven = _mm256_set1_epi32(7);
  int x = 0;
  for (; x + 8 <= count; x += 8) {
    const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(index + x));
    const int first = index[x];
    __m256i words;
    if (index[x + 7] - first < 16 && first + 16 <= width) {
      const __m256i offset = _mm256_sub_epi32(at, _mm256_set1_epi32(first));
      const auto* block = reinterpret_cast<const __m256i*>(in + 4 * first);
      const __m256i low = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(block), offset);
      const __m256i high = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(block + 1), offset);
      words = _mm256_blendv_epi8(low, high, _mm256_cmpgt_epi32(offset, seven));
    } else {
      words = _mm256_i32gather_epi32(reinterpret_cast<const int*>(in), at, 4);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x), words);
  }
  for (; x < count; ++x) StoreWord(out + 4 * x, LoadWord(in + 4 * index[x]));
}

void GatherWords(const uint8_t* __restrict in, uint8_t* __restrict out, const int* __restrict index,
                 int count, int width) {
  if (HasAvx2()) return GatherWordsAvx2(in, out, index, count, width);
  for (int x = 0; x < count; ++x) StoreWord(out + 4 * x, LoadWord(in + 4 * index[x]));
}

void GatherFloatPixels(const float* __restrict in, float* __restrict out,
                       const int* __restrict index, int count) {
  for (int x = 0; x < count; ++x)
    std::memcpy(out + kChannels * x, in + kChannels * index[x], sizeof(float) * kChannels);
}

// Horizontal pass of linear 8-bit: each output pixel is the weighted sum of a pair of
// neighbouring source pixels, up to 255 * 256 in 16 bits. weights holds, per output pixel,
// the eight 16-bit lanes (256 - w) x 4 and w x 4. SSE2, which every x86-64 processor
// has: two output pixels per step, each from one 8-byte load of its pair.
struct PairWeights {
  alignas(16) int16_t lane[8];
};

void LinearRow8(const uint8_t* __restrict in, int width, uint16_t* __restrict out,
                const LinearTap<uint16_t>* __restrict taps, const PairWeights* __restrict weights,
                int count) {
  if (width == 1) {
    for (int i = 0; i < count * kChannels; ++i)
      out[i] = static_cast<uint16_t>(in[i % kChannels] << 8);
    return;
  }
  const __m128i zero = _mm_setzero_si128();
  auto pair = [&](int x) {
    const __m128i bytes =
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + taps[x].first * kChannels));
    return _mm_mullo_epi16(_mm_unpacklo_epi8(bytes, zero),
                           _mm_load_si128(reinterpret_cast<const __m128i*>(weights[x].lane)));
  };
  int x = 0;
  for (; x + 2 <= count; x += 2) {
    const __m128i a = pair(x), b = pair(x + 1);
    const __m128i sums = _mm_add_epi16(_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x * kChannels), sums);
  }
  if (x < count) {
    const __m128i a = pair(x);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x * kChannels),
                     _mm_add_epi16(a, _mm_srli_si128(a, 8)));
  }
}

// Float pixels as one four-lane vector each: a pair costs two loads, two multiplies and
// an add.
[[gnu::target_clones("avx2", "default")]] void LinearRowF(const float* __restrict in,
                                                          float* __restrict out,
                                                          const LinearTap<float>* __restrict taps,
                                                          int count) {
  for (int x = 0; x < count; ++x) {
    Float4 a, b;
    std::memcpy(&a, in + taps[x].first * kChannels, sizeof a);
    std::memcpy(&b, in + taps[x].second * kChannels, sizeof b);
    const float w1 = taps[x].weight, w0 = 1.0f - w1;
    const Float4 blend = a * w0 + b * w1;
    std::memcpy(out + x * kChannels, &blend, sizeof blend);
  }
}

// Vertical pass: the rounded blend (r0 b0 + r1 b1 + 32768) >> 16 of two horizontal
// results, b0 + b1 = 256. The products need 24 bits, so each result is split into its
// high and low bytes, whose blends fit 16 bits: with H and L those blends, the sum is
// 256 H + L and the rounded quotient is (H + 128 + (L >> 8)) >> 8, taken apart once more
// so that it too stays within 16 bits. Sixteen 16-bit lanes a step.
using Lanes16 = uint16_t __attribute__((vector_size(32)));
using Bytes16 = uint8_t __attribute__((vector_size(16)));

[[gnu::target_clones("avx2", "default")]] void BlendRows8(const uint16_t* __restrict r0,
                                                          const uint16_t* __restrict r1, int w1,
                                                          uint8_t* __restrict out, int count) {
  const auto b1 = static_cast<uint16_t>(w1), b0 = static_cast<uint16_t>(256 - w1);
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    Lanes16 a, b;
    std::memcpy(&a, r0 + i, sizeof a);
    std::memcpy(&b, r1 + i, sizeof b);
    const Lanes16 high = (a >> 8) * b0 + (b >> 8) * b1;
    const Lanes16 low = (a & 255) * b0 + (b & 255) * b1;
    const Lanes16 sum = (high >> 8) + (((high & 255) + 128 + (low >> 8)) >> 8);
    const Bytes16 bytes = __builtin_convertvector(sum, Bytes16);
    std::memcpy(out + i, &bytes, sizeof bytes);
  }
  for (; i < count; ++i)
    out[i] = static_cast<uint8_t>((uint32_t{r0[i]} * b0 + uint32_t{r1[i]} * b1 + 32768) >> 16);
}

[[gnu::target_clones("avx2", "default")]] void BlendRowsF(const float* __restrict r0,
                                                          const float* __restrict r1, float w1,
                                                          float* __restrict out, int count) {
  const float w0 = 1.0f - w1;
  for (int i = 0; i < count; ++i) out[i] = r0[i] * w0 + r1[i] * w1;
}

template <typename S>
Status Nearest(const S* src, int src_stride, int width, int height, S* dst, int dst_stride,
               int dst_width, int dst_height, double x_factor, double y_factor) {
  WorkBuffer<int> columns(static_cast<std::size_t>(dst_width));
  WorkBuffer<int> rows(static_cast<std::size_t>(dst_height));
  if (!columns || !rows) return kNoMemory;
  NearestIndices(columns.get(), dst_width, width, x_factor);
  NearestIndices(rows.get(), dst_height, height, y_factor);
  const std::size_t row_bytes = static_cast<std::size_t>(dst_width) * kChannels * sizeof(S);
  for (int y = 0; y < dst_height; ++y) {
    S* out = RowOf<S>(dst, dst_stride, y);
    if (y > 0 && rows.get()[y] == rows.get()[y - 1]) {
      std::memcpy(out, RowOf<S>(dst, dst_stride, y - 1), row_bytes);
      continue;
    }
    const S* in = RowOf<S>(src, src_stride, rows.get()[y]);
    if constexpr (std::is_same_v<S, float>)
      GatherFloatPixels(in, out, columns.get(), dst_width);
    else
      GatherWords(in, out, columns.get(), dst_width, width);
  }
  return kOk;
}

template <typename S>
Status Linear(const S* src, int src_stride, int width, int height, S* dst, int dst_stride,
              int dst_width, int dst_height, double x_factor, double y_factor) {
  using Fraction = std::conditional_t<std::is_same_v<S, float>, float, uint16_t>;
  using Sum = std::conditional_t<std::is_same_v<S, float>, float, uint16_t>;
  WorkBuffer<LinearTap<Fraction>> columns(static_cast<std::size_t>(dst_width));
  WorkBuffer<LinearTap<Fraction>> rows(static_cast<std::size_t>(dst_height));
  const std::size_t count = static_cast<std::size_t>(dst_width) * kChannels;
  WorkBuffer<Sum> held_rows(2 * count);
  WorkBuffer<PairWeights> weights(std::is_same_v<S, float> ? 0
                                                           : static_cast<std::size_t>(dst_width));
  if (!columns || !rows || !held_rows || (!std::is_same_v<S, float> && !weights)) return kNoMemory;
  LinearTaps(columns.get(), dst_width, width, x_factor);
  LinearTaps(rows.get(), dst_height, height, y_factor);
  if constexpr (!std::is_same_v<S, float>)
    for (int x = 0; x < dst_width; ++x) {
      const auto w = static_cast<int16_t>(columns.get()[x].weight);
      for (int c = 0; c < kChannels; ++c) {
        weights.get()[x].lane[c] = static_cast<int16_t>(256 - w);
        weights.get()[x].lane[kChannels + c] = w;
      }
    }

  // Each source row is resampled across once; the two rows an output row needs are
  // consecutive (or the same), so they sit in the slots of their parity.
  int held[2] = {-1, -1};
  auto across = [&](int y) {
    Sum* slot = held_rows.get() + (y & 1) * count;
    if (held[y & 1] != y) {
      const S* in = RowOf<S>(src, src_stride, y);
      if constexpr (std::is_same_v<S, float>)
        LinearRowF(in, slot, columns.get(), dst_width);
      else
        LinearRow8(reinterpret_cast<const uint8_t*>(in), width, slot, columns.get(), weights.get(),
                   dst_width);
      held[y & 1] = y;
    }
    return slot;
  };
  for (int y = 0; y < dst_height; ++y) {
    const LinearTap<Fraction>& tap = rows.get()[y];
    const Sum* r0 = across(tap.first);
    const Sum* r1 = across(tap.second);
    S* out = RowOf<S>(dst, dst_stride, y);
    if constexpr (std::is_same_v<S, float>)
      BlendRowsF(r0, r1, tap.weight, out, static_cast<int>(count));
    else
      BlendRows8(r0, r1, tap.weight, out, static_cast<int>(count));
  }
  return kOk;
}

template <typename S>
Status Cubic(const S* src, int src_stride, int width, int height, S* dst, int dst_stride,
             int dst_width, int dst_height, double x_factor, double y_factor) {
  std::size_t unit = 0;
  if (Status s = CubicResizeBufferUnit(dst_width, kChannels, &unit); s != kOk) return s;
  WorkBuffer<uint8_t> buffer(4 * unit);
  if (!buffer) return kNoMemory;
  if constexpr (std::is_same_v<S, float>)
    return CubicResize32f(src, src_stride, width, height, dst, dst_stride, dst_width, dst_height,
                          kChannels, x_factor, y_factor, buffer.get(), 4 * unit);
  else
    return CubicResize8u(src, src_stride, width, height, dst, dst_stride, dst_width, dst_height,
                         kChannels, x_factor, y_factor, buffer.get(), 4 * unit);
}

template <typename S>
Status Resize(const S* src, int src_stride, int width, int height, S* dst, int dst_stride,
              int dst_width, int dst_height, double x_factor, double y_factor,
              ResizeKernel kernel) {
  if (Status s = CheckImage(src, src_stride, width, height, sizeof(S)); s != kOk) return s;
  if (Status s = CheckImage(dst, dst_stride, dst_width, dst_height, sizeof(S)); s != kOk) return s;
  if (static_cast<int64_t>(width) * kChannels * sizeof(S) > static_cast<uint64_t>(src_stride) ||
      static_cast<int64_t>(dst_width) * kChannels * sizeof(S) > static_cast<uint64_t>(dst_stride))
    return kBadStride;
  if (!(x_factor > 0) || !(y_factor > 0) || !std::isfinite(x_factor) || !std::isfinite(y_factor))
    return kBadArgument;
  switch (kernel) {
    case ResizeKernel::kNearest:
      return Nearest(src, src_stride, width, height, dst, dst_stride, dst_width, dst_height,
                     x_factor, y_factor);
    case ResizeKernel::kLinear:
      return Linear(src, src_stride, width, height, dst, dst_stride, dst_width, dst_height,
                    x_factor, y_factor);
    case ResizeKernel::kCubic:
      return Cubic(src, src_stride, width, height, dst, dst_stride, dst_width, dst_height, x_factor,
                   y_factor);
  }
  return kBadArgument;
}

}  // namespace

Status Resize8u4(const uint8_t* src, int src_stride, int width, int height, uint8_t* dst,
                 int dst_stride, int dst_width, int dst_height, double x_factor, double y_factor,
                 ResizeKernel kernel) {
  return Resize(src, src_stride, width, height, dst, dst_stride, dst_width, dst_height, x_factor,
                y_factor, kernel);
}

Status Resize32f4(const float* src, int src_stride, int width, int height, float* dst,
                  int dst_stride, int dst_width, int dst_height, double x_factor, double y_factor,
                  ResizeKernel kernel) {
  return Resize(src, src_stride, width, height, dst, dst_stride, dst_width, dst_height, x_factor,
                y_factor, kernel);
}

}  // namespace kit
