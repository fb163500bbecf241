#include "kit/resize.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "kit/cubic_resize.h"
#include "kit/image_rows.h"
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

// The two source pixels (clamped) around each sampled point and the weight of the
// second, as 8-bit fractions (Fraction = uint16_t, 0..256) or floats.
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
    const double base = std::floor(pos);
    const int b = static_cast<int>(base);
    taps[i].first = std::clamp(b, 0, source_size - 1);
    taps[i].second = std::clamp(b + 1, 0, source_size - 1);
    if constexpr (std::is_same_v<Fraction, float>)
      taps[i].weight = static_cast<float>(pos - base);
    else
      taps[i].weight = static_cast<uint16_t>(std::lround((pos - base) * 256));
  }
}

// Both kinds of sample move as whole pixels: one 32-bit word of bytes or four floats.
template <typename S>
struct Pixel {
  S sample[kChannels];
};

template <typename S>
[[gnu::target_clones("avx2", "default")]] void GatherRow(const Pixel<S>* __restrict in,
                                                         Pixel<S>* __restrict out,
                                                         const int* __restrict index, int count) {
  for (int x = 0; x < count; ++x) out[x] = in[index[x]];
}

// Horizontal pass of linear 8-bit: sums of two bytes with 8-bit weights, up to 255 * 256.
[[gnu::target_clones("avx2", "default")]] void LinearRow8(
    const uint8_t* __restrict in, uint16_t* __restrict out,
    const LinearTap<uint16_t>* __restrict taps, int count) {
  for (int x = 0; x < count; ++x) {
    const uint8_t* a = in + taps[x].first * kChannels;
    const uint8_t* b = in + taps[x].second * kChannels;
    const int w1 = taps[x].weight, w0 = 256 - w1;
    for (int c = 0; c < kChannels; ++c)
      out[x * kChannels + c] = static_cast<uint16_t>(a[c] * w0 + b[c] * w1);
  }
}

[[gnu::target_clones("avx2", "default")]] void LinearRowF(const float* __restrict in,
                                                          float* __restrict out,
                                                          const LinearTap<float>* __restrict taps,
                                                          int count) {
  for (int x = 0; x < count; ++x) {
    const float* a = in + taps[x].first * kChannels;
    const float* b = in + taps[x].second * kChannels;
    const float w1 = taps[x].weight, w0 = 1.0f - w1;
    for (int c = 0; c < kChannels; ++c) out[x * kChannels + c] = a[c] * w0 + b[c] * w1;
  }
}

// Vertical pass: the rounded blend of two horizontal results.
[[gnu::target_clones("avx2", "default")]] void BlendRows8(const uint16_t* __restrict r0,
                                                          const uint16_t* __restrict r1, int w1,
                                                          uint8_t* __restrict out, int count) {
  const uint32_t b1 = static_cast<uint32_t>(w1), b0 = 256 - b1;
  for (int i = 0; i < count; ++i)
    out[i] = static_cast<uint8_t>((r0[i] * b0 + r1[i] * b1 + 32768) >> 16);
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
  const std::size_t row_bytes = static_cast<std::size_t>(dst_width) * sizeof(Pixel<S>);
  for (int y = 0; y < dst_height; ++y) {
    S* out = RowOf<S>(dst, dst_stride, y);
    if (y > 0 && rows.get()[y] == rows.get()[y - 1]) {
      std::memcpy(out, RowOf<S>(dst, dst_stride, y - 1), row_bytes);
      continue;
    }
    GatherRow(reinterpret_cast<const Pixel<S>*>(RowOf<S>(src, src_stride, rows.get()[y])),
              reinterpret_cast<Pixel<S>*>(out), columns.get(), dst_width);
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
  if (!columns || !rows || !held_rows) return kNoMemory;
  LinearTaps(columns.get(), dst_width, width, x_factor);
  LinearTaps(rows.get(), dst_height, height, y_factor);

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
        LinearRow8(in, slot, columns.get(), dst_width);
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
  if (static_cast<int64_t>(width) * sizeof(Pixel<S>) > static_cast<uint64_t>(src_stride) ||
      static_cast<int64_t>(dst_width) * sizeof(Pixel<S>) > static_cast<uint64_t>(dst_stride))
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
