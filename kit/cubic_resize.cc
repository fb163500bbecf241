/*
 * Resizes images of one or four channels with a four-tap filter applied along rows first, then
 * down columns. Resize works out the taps of both axes once, then for each output row fetches four
 * source rows, resampled to the output width as floats, and blends them. The caller's buffer
 * caches four such rows, so that neighbouring output rows can share them; it must hold at least
 * four times the size CubicResizeBufferUnit reports.
 */
#include "kit/cubic_resize.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "kit/cubic_weights.h"
#include "kit/hot_loop.h"
#include "kit/pixel_vector.h"
#include "kit/work_buffer.h"

namespace kit {
namespace {

// The four source taps (already clamped, in samples) and their weights of one output
// position along one axis.
struct Taps {
  // On the x axis these are sample offsets (pixel times channels), on the y axis plain row
  // numbers.
  int index[4];
  float weight[4];
};

bool MakeTaps(Taps* taps, int count, int source_size, double factor, int step) {
  for (int i = 0; i < count; ++i) {
    // Pixel centres are mapped to pixel centres. With factor 2, output 0 falls at -0.25: base is
    // -1, the fraction 0.75, and the taps -2, -1, 0, 1 are clamped to 0, 0, 0, 1, which repeats
    // the edge pixel.
    const double pos = (i + 0.5) / factor - 0.5;
    if (!std::isfinite(pos)) return false;
    const double base = std::floor(pos);
    // The bounds keep the conversion to int defined for far-off positions and change no tap: from
    // base -2 down all four land on the first pixel, from source_size up all on the last. The
    // fraction below still uses the unclamped base.
    const double clamped = std::clamp(base, -2.0, static_cast<double>(source_size));
    const int b = static_cast<int>(clamped);
    CubicWeights(pos - base, taps[i].weight);
    for (int k = 0; k < 4; ++k) taps[i].index[k] = std::clamp(b - 1 + k, 0, source_size - 1) * step;
  }
  return true;
}

template <int C, typename S>
KIT_INLINE void ResampleRowOf(const S* __restrict in, float* __restrict out,
                              const Taps* __restrict taps, int count) {
  using Ops = PixelOps<C, S>;
  for (int x = 0; x < count; ++x) {
    const Taps& t = taps[x];
    const typename Ops::Px v =
        t.weight[0] * Ops::Load(in + t.index[0]) + t.weight[1] * Ops::Load(in + t.index[1]) +
        t.weight[2] * Ops::Load(in + t.index[2]) + t.weight[3] * Ops::Load(in + t.index[3]);
    std::memcpy(out + x * C, &v, sizeof v);
  }
}

// Four byte channels, two output pixels a step in the halves of one 256-bit vector: the
// same products, summed in the same order, as ResampleRowOf<4>.
[[gnu::target("avx2")]] void ResamplePixelPairs(const uint8_t* __restrict in, float* __restrict out,
                                                const Taps* __restrict taps, int count) {
  int x = 0;
  for (; x + 2 <= count; x += 2) {
    const Taps& a = taps[x];
    const Taps& b = taps[x + 1];
    __m256 sum = _mm256_setzero_ps();
    for (int k = 0; k < 4; ++k) {
      // The pixel for output x goes to the low four bytes and that for x + 1 to the next four, so
      // after widening each half of the vector holds one pixel, as the weights do.
      const __m128i bytes =
          _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(LoadWord(in + a.index[k]))),
                             _mm_cvtsi32_si128(static_cast<int>(LoadWord(in + b.index[k]))));
      const __m256 pixels = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(bytes));
      const __m256 weights = _mm256_set_m128(_mm_set1_ps(b.weight[k]), _mm_set1_ps(a.weight[k]));
      const __m256 term = _mm256_mul_ps(weights, pixels);
      sum = k == 0 ? term : _mm256_add_ps(sum, term);
    }
    _mm256_storeu_ps(out + 4 * x, sum);
  }
  // An odd count leaves one pixel. out and taps move on to it, but in does not, since tap indices
  // count from the start of the source row.
  if (x < count) ResampleRowOf<4>(in, out + 4 * x, taps + x, count - x);
}

// Rows of one or four channels.
KIT_HOT void ResampleRow(int channels, const uint8_t* __restrict in, float* __restrict out,
                         const Taps* __restrict taps, int count) {
  if (channels == 1)
    ResampleRowOf<1>(in, out, taps, count);
  else if (HasAvx2())
    ResamplePixelPairs(in, out, taps, count);
  else
    ResampleRowOf<4>(in, out, taps, count);
}

KIT_HOT void ResampleRow(int channels, const float* __restrict in, float* __restrict out,
                         const Taps* __restrict taps, int count) {
  if (channels == 1)
    ResampleRowOf<1>(in, out, taps, count);
  else
    ResampleRowOf<4>(in, out, taps, count);
}

template <typename S>
KIT_INLINE void CombineRowsOf(const float* __restrict r0, const float* __restrict r1,
                              const float* __restrict r2, const float* __restrict r3,
                              const float* w, S* __restrict out, int count) {
  const float w0 = w[0], w1 = w[1], w2 = w[2], w3 = w[3];
  for (int i = 0; i < count; ++i) {
    const float v = w0 * r0[i] + w1 * r1[i] + w2 * r2[i] + w3 * r3[i];
    if constexpr (std::is_same_v<S, uint8_t>) {
      // A blend can leave the byte range, so it is clamped before the conversion. Adding 0.5 and
      // truncating then rounds halves up: 2.5 gives 3, while 255 becomes 255.5 and stays 255.
      const float c = std::min(std::max(v, 0.0f), 255.0f);
      out[i] = static_cast<uint8_t>(static_cast<int>(c + 0.5f));
    } else {
      out[i] = v;
    }
  }
}

KIT_HOT void CombineRows(const float* __restrict r0, const float* __restrict r1,
                         const float* __restrict r2, const float* __restrict r3, const float* w,
                         uint8_t* __restrict out, int count) {
  CombineRowsOf(r0, r1, r2, r3, w, out, count);
}

KIT_HOT void CombineRows(const float* __restrict r0, const float* __restrict r1,
                         const float* __restrict r2, const float* __restrict r3, const float* w,
                         float* __restrict out, int count) {
  CombineRowsOf(r0, r1, r2, r3, w, out, count);
}

template <typename S>
Status Resize(const S* src, int src_stride, int width, int height, S* dst, int dst_stride,
              int dst_width, int dst_height, int channels, double x_factor, double y_factor,
              void* buffer, std::size_t buffer_bytes) {
  if (src == nullptr || dst == nullptr || buffer == nullptr) return kNullPointer;
  if (width < 1 || height < 1 || dst_width < 1 || dst_height < 1) return kBadSize;
  if (channels != 1 && channels != 4) return kBadArgument;
  // The products are formed in 64 bits. A negative stride turns huge in the unsigned comparison
  // and would pass it, hence the separate tests against 1.
  if (static_cast<int64_t>(width) * channels * sizeof(S) > static_cast<uint64_t>(src_stride) ||
      static_cast<int64_t>(dst_width) * channels * sizeof(S) > static_cast<uint64_t>(dst_stride) ||
      src_stride < 1 || dst_stride < 1)
    return kBadStride;
  // Written as a negation so that NaN is refused too.
  if (!(x_factor > 0) || !(y_factor > 0)) return kBadArgument;
  std::size_t unit = 0;
  if (Status s = CubicResizeBufferUnit(dst_width, channels, &unit); s != kOk) return s;
  if (buffer_bytes < 4 * unit) return kBadArgument;

  WorkBuffer<Taps> x_taps(static_cast<std::size_t>(dst_width));
  WorkBuffer<Taps> y_taps(static_cast<std::size_t>(dst_height));
  if (!x_taps || !y_taps) return kNoMemory;
  if (!MakeTaps(x_taps.get(), dst_width, width, x_factor, channels) ||
      !MakeTaps(y_taps.get(), dst_height, height, y_factor, 1))
    return kBadArgument;

  const int count = dst_width * channels;
  float* rows[4];
  int held[4] = {-1, -1, -1, -1};
  for (int k = 0; k < 4; ++k)
    rows[k] = reinterpret_cast<float*>(static_cast<uint8_t*>(buffer) + k * unit);
  // Source row y can live only in slot y & 3, and held names the row each slot has now. If one
  // output row used rows 4 to 7 and the next needs 5 to 8, only row 8 is resampled, over row 4 in
  // slot 0.
  auto row = [&](int y) {
    const int slot = y & 3;
    if (held[slot] != y) {
      const S* in = reinterpret_cast<const S*>(reinterpret_cast<const uint8_t*>(src) +
                                               static_cast<ptrdiff_t>(y) * src_stride);
      ResampleRow(channels, in, rows[slot], x_taps.get(), dst_width);
      held[slot] = y;
    }
    return rows[slot];
  };
  // Source rows are still being read while output rows are written, so dst must not overlap src.
  for (int y = 0; y < dst_height; ++y) {
    const Taps& t = y_taps.get()[y];
    // The four rows are consecutive source rows (clamped), so their slots differ.
    const float* r0 = row(t.index[0]);
    const float* r1 = row(t.index[1]);
    const float* r2 = row(t.index[2]);
    const float* r3 = row(t.index[3]);
    S* out = reinterpret_cast<S*>(reinterpret_cast<uint8_t*>(dst) +
                                  static_cast<ptrdiff_t>(y) * dst_stride);
    CombineRows(r0, r1, r2, r3, t.weight, out, count);
  }
  return kOk;
}

}  // namespace

// For example, 5 pixels of one channel take 20 bytes and give a unit of 32; 10 pixels of four
// channels take 160, already a multiple of 32. The rows start on such boundaries only if the
// buffer itself does.
Status CubicResizeBufferUnit(int dst_width, int channels, std::size_t* bytes) {
  if (bytes == nullptr) return kNullPointer;
  if (dst_width < 1) return kBadSize;
  if (channels != 1 && channels != 4) return kBadArgument;
  // Rows start on 32-byte boundaries.
  *bytes = (static_cast<std::size_t>(dst_width) * channels * sizeof(float) + 31) & ~std::size_t{31};
  return kOk;
}

// The factors, not the sizes, place the samples: with width 4, x_factor 2 and dst_width 20,
// outputs from 9 on draw on the last source pixel alone.
Status CubicResize8u(const uint8_t* src, int src_stride, int width, int height, uint8_t* dst,
                     int dst_stride, int dst_width, int dst_height, int channels, double x_factor,
                     double y_factor, void* buffer, std::size_t buffer_bytes) {
  return Resize(src, src_stride, width, height, dst, dst_stride, dst_width, dst_height, channels,
                x_factor, y_factor, buffer, buffer_bytes);
}

Status CubicResize32f(const float* src, int src_stride, int width, int height, float* dst,
                      int dst_stride, int dst_width, int dst_height, int channels, double x_factor,
                      double y_factor, void* buffer, std::size_t buffer_bytes) {
  return Resize(src, src_stride, width, height, dst, dst_stride, dst_width, dst_height, channels,
                x_factor, y_factor, buffer, buffer_bytes);
}

}  // namespace kit
