#include "kit/low_pass.h"

#include <algorithm>
#include <cstring>

#include "kit/hot_loop.h"
#include "kit/image_rows.h"
#include "kit/replicate_border.h"
#include "kit/work_buffer.h"

namespace kit {
namespace {

// Bytes: sums of up to 9 x 255 fit 16-bit lanes, and (S + 5) x 455 >> 12 is the high half
// of (S + 5) x 7280, one 16-bit multiply.
KIT_HOT_WIDE void ColumnSums(const uint8_t* __restrict above, const uint8_t* __restrict row,
                        const uint8_t* __restrict below, uint16_t* __restrict sums, int count) {
  for (int x = 0; x < count; ++x) sums[x] = static_cast<uint16_t>(above[x] + row[x] + below[x]);
}

KIT_HOT_WIDE void RowMeans(const uint16_t* __restrict sums, uint8_t* __restrict out, int width) {
  for (int x = 0; x < width; ++x) {
    const uint32_t s = static_cast<uint16_t>(sums[x] + sums[x + 1] + sums[x + 2] + 5);
    out[x] = static_cast<uint8_t>((s * 7280u) >> 16);
  }
}

KIT_HOT_WIDE void ColumnSums(const float* __restrict above, const float* __restrict row,
                        const float* __restrict below, float* __restrict sums, int count) {
  for (int x = 0; x < count; ++x) sums[x] = (above[x] + row[x]) + below[x];
}

KIT_HOT_WIDE void RowMeans(const float* __restrict sums, float* __restrict out, int width) {
  for (int x = 0; x < width; ++x) out[x] = ((sums[x] + sums[x + 1]) + sums[x + 2]) / 9.0f;
}

template <typename T>
struct SumOf;
template <>
struct SumOf<uint8_t> {
  using Type = uint16_t;
};
template <>
struct SumOf<float> {
  using Type = float;
};

// One pass over a region whose border the caller's image holds.
template <typename T>
Status LowPass(const T* src, int src_stride, T* dst, int dst_stride, int width, int height) {
  if (src == nullptr || dst == nullptr) return kNullPointer;
  if (width < 1 || height < 1) return kBadSize;
  const int row_bytes = width * static_cast<int>(sizeof(T));
  if (src_stride < row_bytes || dst_stride < row_bytes ||
      src_stride % static_cast<int>(sizeof(T)) != 0 ||
      dst_stride % static_cast<int>(sizeof(T)) != 0) {
    return kBadStride;
  }
  using Sum = typename SumOf<T>::Type;
  WorkBuffer<Sum> sums(static_cast<size_t>(width) + 2);
  if (!sums) return kNoMemory;
  for (int y = 0; y < height; ++y) {
    const T* row = RowOf<T>(src, src_stride, y) - 1;
    ColumnSums(RowOf<T>(row, src_stride, -1), row, RowOf<T>(row, src_stride, 1), sums.get(),
               width + 2);
    RowMeans(sums.get(), RowOf<T>(dst, dst_stride, y), width);
  }
  return kOk;
}

// One pass over a width x height image whose missing neighbours repeat its edges.
template <typename T>
void ClampedPassRow(const T* above, const T* row, const T* below, T* out, int width,
                    typename SumOf<T>::Type* sums) {
  ColumnSums(above, row, below, sums + 1, width);
  sums[0] = sums[1];
  sums[width + 1] = sums[width];
  RowMeans(sums, out, width);
}

// levels passes from src into dst (never the same pixels) in one walk down the image:
// pass k works on the row one below the row pass k + 1 works on, keeping its last three
// rows in a ring, so that every pass reads rows that were written a moment ago.
template <typename T>
void Sweep(const T* src, int src_stride, T* dst, int dst_stride, int width, int height, int levels,
           T* rings, typename SumOf<T>::Type* sums) {
  const auto ring_row = [&](int level, int y) { return rings + ((level - 1) * 3 + y % 3) * width; };
  const auto input_row = [&](int level, int y) -> const T* {
    y = std::clamp(y, 0, height - 1);
    return level == 0 ? RowOf<T>(src, src_stride, y) : ring_row(level, y);
  };
  for (int step = 0; step < height + levels - 1; ++step) {
    for (int level = 1; level <= levels; ++level) {
      const int y = step - (level - 1);
      if (y < 0) break;
      if (y >= height) continue;
      T* out = level == levels ? RowOf<T>(dst, dst_stride, y) : ring_row(level, y);
      ClampedPassRow(input_row(level - 1, y - 1), input_row(level - 1, y),
                     input_row(level - 1, y + 1), out, width, sums);
    }
  }
}

// Passes walked down the image together: enough to reuse each row many times while the
// rings of all of them stay within the core's own cache.
constexpr int kLevels = 12;

template <typename T>
Status RepeatedLowPass(T* image, int stride, T* work, int work_stride, int width, int height,
                       int passes) {
  const Status checked = CheckImage(image, stride, width, height, sizeof(T));
  if (checked != kOk) return checked;
  const Status work_checked = CheckImage(work, work_stride, width, height, sizeof(T));
  if (work_checked != kOk) return work_checked;
  const int row_bytes = width * static_cast<int>(sizeof(T));
  if (stride < row_bytes || work_stride < row_bytes) return kBadStride;
  if (passes < 0) return kBadArgument;
  if (passes == 0 || width < 7 || height < 7) return kOk;

  const int inner_width = width - 6;
  const int inner_height = height - 6;
  T* inner[2] = {RowOf<T>(image, stride, 3) + 3, RowOf<T>(work, work_stride, 3) + 3};
  const int strides[2] = {stride, work_stride};

  // The first pass still sees the image's own border.
  const Status first = LowPass(inner[0], stride, inner[1], work_stride, inner_width, inner_height);
  if (first != kOk) return first;
  int current = 1;
  int left = passes - 1;
  if (left > 0) {
    using Sum = typename SumOf<T>::Type;
    const int levels = std::min(left, kLevels);
    WorkBuffer<T> rings(static_cast<size_t>(levels - 1) * 3 * inner_width + 1);
    WorkBuffer<Sum> sums(static_cast<size_t>(inner_width) + 2);
    if (!rings || !sums) return kNoMemory;
    while (left > 0) {
      const int now = std::min(left, kLevels);
      Sweep(inner[current], strides[current], inner[1 - current], strides[1 - current], inner_width,
            inner_height, now, rings.get(), sums.get());
      current = 1 - current;
      left -= now;
    }
  }
  return CopyReplicateBorder(inner[current], strides[current], inner_width, inner_height, image,
                             stride, width, height, 3, 3, sizeof(T));
}

}  // namespace

Status LowPass3x3_8u(const uint8_t* src, int src_stride, uint8_t* dst, int dst_stride, int width,
                     int height) {
  return LowPass(src, src_stride, dst, dst_stride, width, height);
}

Status LowPass3x3_32f(const float* src, int src_stride, float* dst, int dst_stride, int width,
                      int height) {
  return LowPass(src, src_stride, dst, dst_stride, width, height);
}

Status RepeatedLowPass3x3_8u(uint8_t* image, int stride, uint8_t* work, int work_stride, int width,
                             int height, int passes) {
  return RepeatedLowPass(image, stride, work, work_stride, width, height, passes);
}

Status RepeatedLowPass3x3_32f(float* image, int stride, float* work, int work_stride, int width,
                              int height, int passes) {
  return RepeatedLowPass(image, stride, work, work_stride, width, height, passes);
}

}  // namespace kit
