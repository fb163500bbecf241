#include "effects/builtin/pixelator.h"

#include <GL/gl.h>
#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "effects/builtin/picture_order.h"
#include "effects/shell/gpu_scratch.h"
#include "gpu/pass_programs.h"
#include "imageops/convolution_filters.h"
#include "imageops/image_copies.h"
#include "kit/flood_fill.h"
#include "kit/hot_loop.h"
#include "kit/work_buffer.h"

namespace {

enum Param : uint32_t { kCenter, kWidth, kHeight, kBlockSize };

constexpr BuiltinParam kParams[] = {
    {kParamPoint, "Center", PointValue(0.511628f, 0.465116f), 0, 0, 0, 0, 0, 198, 30},
    {kParamFloat, "Width", SliderValue(0.41f), 0, 100, 1, 0, 90, 198, 30},
    {kParamFloat, "Height", SliderValue(0.615f), 0, 100, 0, 66, 90, 198, 30},
    {kParamFloat, "Block Size", SliderValue(0.505f), 0, 100, 0, 132, 90, 198, 30},
};

constexpr const char* kPresetNames[] = {
    "Left Face", "Max", "Min", "Reset to None", "Right Face",
};

struct PresetRow {
  float x, y, width, height, block_size;
};

constexpr PresetRow kPresetRows[] = {
    {0.24418604f, 0.39534885f, 0.34499997f, 0.53000003f, 0.505f},
    {0.4883721f, 0.4651163f, 1.0f, 1.0f, 1.0f},
    {0.5116279f, 0.44186047f, 1.0f, 1.0f, 0.0f},
    {0.511628f, 0.465116f, 0.0f, 0.0f, 0.0001f},
    {0.76744187f, 0.3488372f, 0.36499998f, 0.53000003f, 0.505f},
};

constexpr auto kPresets = builtin::MakePresetTable<4>(
    kPresetRows, kPresetNames, [](const PresetRow& row, ParamPayload* slot) {
      slot[kCenter] = PointValue(row.x, row.y);
      slot[kWidth] = SliderValue(row.width);
      slot[kHeight] = SliderValue(row.height);
      slot[kBlockSize] = SliderValue(row.block_size);
    });

constexpr const char* kToolTips[] = {
    "Positions pixelator oval over object to hide",
    "Sets width of oval",
    "Sets height of oval",
    "Sets size of image blocks",
};

// Truncation toward zero held to lo..hi, a NaN giving lo: the host's pixel aspect is
// outside input and may make any product.
int32_t TruncClamped(double value, int32_t lo, int32_t hi) {
  if (!(value >= lo)) return lo;
  if (value >= hi) return hi;
  return static_cast<int32_t>(value);
}

constexpr int32_t kIntLimit = std::numeric_limits<int32_t>::max();

// The parameters and the values derived from them once per frame.
struct Oval {
  int32_t w = 0, h = 0;  // the common area of source and destination
  float a = 1.0f;        // pixel aspect
  float m = 1.0f;        // field factor
  int32_t cx = 0, cy = 0, rx = 0, ry = 0;
  int32_t e = 0;   // edge width: taps of the soft edge's tent
  float b = 0.0f;  // Block Size x 0.5
};

// The midpoint walk of the oval's outline with radii rx and ry (64-bit arithmetic: dy
// reaches 2.2e9 for the largest oval on a 1920 x 1080 frame; divisions truncate): four(x,
// y) for each step, whose four points (+-x, +-y) from the centre are on the outline, as are
// the four extreme points (0, +-ry) and (+-rx, 0).
template <typename Four>
void WalkOval(int32_t rx, int32_t ry, Four four) {
  const int64_t a = rx, b = ry;
  const int64_t a2 = a * a, b2 = b * b;
  int64_t x = 0, y = b;
  int64_t dx = 0, dy = 2 * a2 * b;
  int64_t d = a2 / 4 - a2 * b + b2;
  if (dy > 0) {
    do {
      if (d > 0) {
        y -= 1;
        dy -= 2 * a2;
        d -= dy;
      }
      x += 1;
      dx += 2 * b2;
      d += dx + b2;
      four(x, y);
    } while (dx < dy);
  }
  d += ((3 * (a2 - b2)) / 2 - dy - dx) / 2;
  if (y <= 0) return;
  for (int64_t steps = y; steps > 0; --steps) {
    if (d < 0) {
      dx += 2 * b2;
      x += 1;
      d += dx + b2;
    }
    dy -= 2 * a2;
    y -= 1;
    d += a2 - dy;
    four(x, y);
  }
}

Oval DeriveOval(IVideoHost* host, const FrameInfo* info, int32_t w, int32_t h, bool top_down) {
  const BuiltinTables& tables = CFacePixelator::kTables;
  float x = 0.0f, y = 0.0f;
  builtin::ReadPoint(host, tables, kCenter, &x, &y);
  const float width = builtin::ReadSlider(host, tables, kWidth);
  const float height = builtin::ReadSlider(host, tables, kHeight);
  const float block_size = builtin::ReadSlider(host, tables, kBlockSize);

  Oval oval;
  oval.w = w;
  oval.h = h;
  if (info != nullptr) {
    if ((info->flags & kFramePixelAspectValid) != 0)
      oval.a = static_cast<float>(info->pixel_aspect);
    if ((info->flags & kFrameFieldBased) != 0 && static_cast<int16_t>(info->field_code) < 3)
      oval.m = 2.0f;
  }
  // The point's y counts down from the top of the picture; the oval is placed by memory rows.
  const float up = top_down ? y : 1.0f - y;
  const float xs = std::clamp(x, 0.0f, 1.0f) * 0.98f + 0.01f;
  const float ys = std::clamp(up, 0.0f, 1.0f) * 0.98f + 0.01f;
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  oval.cx = static_cast<int32_t>(fw * xs);
  oval.cy = static_cast<int32_t>(fh * ys);
  oval.rx = static_cast<int32_t>(fw * (width * 1.3f) * 0.5f);
  oval.ry = static_cast<int32_t>(fh * (height * 1.3f) * 0.5f);
  oval.e = static_cast<int32_t>(static_cast<double>(h) * 0.14);
  oval.b = block_size * 0.5f;
  return oval;
}

// ---- CPU block means

template <typename T>
struct BlockSums;

template <>
struct BlockSums<uint8_t> {
  using Sum = uint64_t;
  static uint8_t Mean(Sum sum, int64_t count) {
    return static_cast<uint8_t>(
        std::min<Sum>(sum / static_cast<Sum>(std::max<int64_t>(count, 1)), 255));
  }
};

template <>
struct BlockSums<float> {
  using Sum = float;
  static float Mean(Sum sum, int64_t count) {
    const float divisor = count > 0 ? static_cast<float>(count) : 1.0f;
    return std::min(sum / divisor, 1.0f);
  }
};

// The block grid of a frame of width x height pixels (both at least 1): the block size
// and the range of blocks, columns bx0..bx1 and rows by0..by1 (exclusive), that covers
// the box of the oval of centre (cx, cy) and radii rxe, rye.
struct BlockGrid {
  int32_t width = 0, height = 0;
  int32_t bw = 1, bh = 1;
  int32_t bx0 = 0, bx1 = 0, by0 = 0, by1 = 0;

  int64_t Left(int32_t bx) const { return static_cast<int64_t>(bx) * bw; }
  // One past the block column's last pixel inside the frame.
  int64_t Right(int32_t bx) const { return std::min<int64_t>(Left(bx) + bw, width); }
  int32_t Columns() const { return bx1 - bx0; }
  bool Empty() const { return bx0 >= bx1 || by0 >= by1; }
};

BlockGrid MakeBlockGrid(int32_t width, int32_t height, float b, float f, float s, int32_t cx,
                        int32_t cy, int32_t rxe, int32_t rye) {
  BlockGrid grid;
  grid.width = width;
  grid.height = height;
  // A block as wide or high as the frame covers all of it: larger sizes give the same.
  grid.bh = std::min(
      std::max(TruncClamped(static_cast<float>(height) * b * 0.3f * s, 0, kIntLimit), 1), height);
  grid.bw =
      std::min(std::max(TruncClamped(static_cast<float>(grid.bh) * f, 0, kIntLimit), 1), width);
  const int32_t nx = (width + grid.bw - 1) / grid.bw;
  const int32_t ny = (height + grid.bh - 1) / grid.bh;
  const int64_t x0 = std::max<int64_t>(int64_t{cx} - rxe, 0);
  const int64_t x1 = std::min<int64_t>(int64_t{cx} + rxe, width);
  const int64_t y0 = std::max<int64_t>(int64_t{cy} - rye, 0);
  const int64_t y1 = std::min<int64_t>(int64_t{cy} + rye, height);
  grid.bx0 = static_cast<int32_t>(std::min<int64_t>(x0 / grid.bw, nx));
  grid.bx1 = static_cast<int32_t>(std::min<int64_t>(x1 / grid.bw + 1, nx));
  grid.by0 = static_cast<int32_t>(std::min<int64_t>(y0 / grid.bh, ny));
  grid.by1 = static_cast<int32_t>(std::min<int64_t>(y1 / grid.bh + 1, ny));
  return grid;
}

// acc[i] += row[i] for count samples.
KIT_HOT void AccumulateBytes(const uint8_t* __restrict row, uint32_t* __restrict acc,
                             int64_t count) {
  for (int64_t i = 0; i < count; ++i) acc[i] += row[i];
}

// The float sums of one row of count blocks of bw pixels side by side (the last one
// ending at end pixels from the first): for each block a partial sum of its pixels, four
// channels in pixel order, added to its four sums. Blocks go four at a time, as separate
// chains of additions, each in the order of a block alone.
void AddBlockRowF(const float* row, int64_t bw, int32_t count, int64_t end, float* sums) {
  int32_t c = 0;
  for (; c + 4 <= count && (c + 4) * bw <= end; c += 4) {
    const float* p = row + 4 * c * bw;
    __m128 part[4] = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
    for (int64_t x = 0; x < bw; ++x)
      for (int k = 0; k < 4; ++k) part[k] = _mm_add_ps(part[k], _mm_loadu_ps(p + 4 * (k * bw + x)));
    for (int k = 0; k < 4; ++k)
      _mm_storeu_ps(sums + 4 * (c + k), _mm_add_ps(_mm_loadu_ps(sums + 4 * (c + k)), part[k]));
  }
  for (; c < count; ++c) {
    const float* p = row + 4 * c * bw;
    const int64_t pixels = std::min(bw, end - c * bw);
    __m128 part = _mm_setzero_ps();
    for (int64_t x = 0; x < pixels; ++x) part = _mm_add_ps(part, _mm_loadu_ps(p + 4 * x));
    _mm_storeu_ps(sums + 4 * c, _mm_add_ps(_mm_loadu_ps(sums + 4 * c), part));
  }
}

// The colour means of the grid's blocks, one block row at a time: T the sample type,
// colour channels c0, c0 + 1, c0 + 2. A block sums its pixels inside the frame, a row
// index at or past the frame's height reading the last row again.
template <typename T, int kC0>
class BlockRowMeans {
 public:
  BlockRowMeans(const ImageBuffer& source, const BlockGrid& grid)
      : source_(source),
        grid_(grid),
        span_(grid.Right(grid.bx1 - 1) - grid.Left(grid.bx0)),
        acc_(sizeof(T) == 1 ? static_cast<size_t>(span_) * 4 : 0),
        totals_(static_cast<size_t>(grid.Columns()) * 4),
        means_(static_cast<size_t>(grid.Columns()) * 3) {}

  explicit operator bool() const { return (sizeof(T) != 1 || acc_) && totals_ && means_; }

  // Three means per block column from bx0 on.
  const T* Means(int32_t by) {
    const int32_t columns = grid_.Columns();
    std::fill(totals_.get(), totals_.get() + static_cast<size_t>(columns) * 4, Total{});
    const int64_t top = static_cast<int64_t>(by) * grid_.bh;
    const int64_t from = 4 * grid_.Left(grid_.bx0);
    const auto row = [&](int32_t r) {
      const int32_t y = static_cast<int32_t>(std::min<int64_t>(top + r, grid_.height - 1));
      return reinterpret_cast<const T*>(source_.Row(y)) + from;
    };
    if constexpr (sizeof(T) == 1) {
      // Integer sums do not depend on their order: rows first, in runs short enough for
      // 32-bit column sums, then across each block.
      constexpr int32_t kRun = 1 << 24;
      for (int32_t start = 0; start < grid_.bh; start += kRun) {
        std::fill(acc_.get(), acc_.get() + span_ * 4, 0u);
        for (int32_t r = start; r < std::min(grid_.bh, start + kRun); ++r)
          AccumulateBytes(row(r), acc_.get(), span_ * 4);
        for (int32_t c = 0; c < columns; ++c) {
          const int64_t left = grid_.Left(grid_.bx0 + c) - grid_.Left(grid_.bx0);
          const int64_t right = grid_.Right(grid_.bx0 + c) - grid_.Left(grid_.bx0);
          Total* total = totals_.get() + 4 * c;
          for (int64_t x = left; x < right; ++x)
            for (int k = 0; k < 4; ++k) total[k] += acc_.get()[4 * x + k];
        }
      }
    } else {
      for (int32_t r = 0; r < grid_.bh; ++r)
        AddBlockRowF(row(r), grid_.bw, columns, span_, totals_.get());
    }
    for (int32_t c = 0; c < columns; ++c) {
      const int64_t count =
          (grid_.Right(grid_.bx0 + c) - grid_.Left(grid_.bx0 + c)) * int64_t{grid_.bh};
      for (int k = 0; k < 3; ++k)
        means_.get()[3 * c + k] = BlockSums<T>::Mean(totals_.get()[4 * c + kC0 + k], count);
    }
    return means_.get();
  }

 private:
  using Total = typename BlockSums<T>::Sum;
  const ImageBuffer& source_;
  const BlockGrid& grid_;
  const int64_t span_;  // pixels from the first block column to the last one's end
  kit::WorkBuffer<uint32_t> acc_;
  kit::WorkBuffer<Total> totals_;
  kit::WorkBuffer<T> means_;
};

// The three colour samples of count pixels set to colour; the fourth sample stays. Byte
// pixels are stepped as words.
template <typename T, int kC0>
void FillColour(T* pixels, int64_t count, const T* colour) {
  if constexpr (sizeof(T) == 1) {
    const int alpha_shift = kC0 == 0 ? 24 : 0;
    const uint32_t keep = 0xFFu << alpha_shift;
    const uint32_t word = (uint32_t{colour[0]} << (8 * kC0)) |
                          (uint32_t{colour[1]} << (8 * kC0 + 8)) |
                          (uint32_t{colour[2]} << (8 * kC0 + 16));
    for (int64_t x = 0; x < count; ++x) {
      uint32_t p;
      std::memcpy(&p, pixels + 4 * x, sizeof p);
      p = (p & keep) | word;
      std::memcpy(pixels + 4 * x, &p, sizeof p);
    }
  } else {
    for (int64_t x = 0; x < count; ++x)
      for (int k = 0; k < 3; ++k) pixels[4 * x + kC0 + k] = colour[k];
  }
}

// The block colours of block row means over pixels x0..x1 (inclusive) of the grid's
// frame into row, whose first pixel is x0.
template <typename T, int kC0>
void FillBlockRow(const BlockGrid& grid, const T* means, int32_t x0, int32_t x1, T* row) {
  for (int32_t c = 0; c < grid.Columns(); ++c) {
    const int64_t left = std::max<int64_t>(grid.Left(grid.bx0 + c), x0);
    const int64_t right = std::min<int64_t>(grid.Right(grid.bx0 + c), int64_t{x1} + 1);
    if (left < right) FillColour<T, kC0>(row + 4 * (left - x0), right - left, means + 3 * c);
  }
}

// The means of one kernel into the block image.
template <typename T, int kC0>
void BlockMeans(const ImageBuffer* source, ImageBuffer* block, int32_t bx0, int32_t bx1,
                int32_t by0, int32_t by1, int32_t bw, int32_t bh) {
  const int32_t width = std::min(source->width, block->width);
  const int32_t height = std::min(source->height, block->height);
  if (width < 1 || height < 1 || bw < 1 || bh < 1) return;
  BlockGrid grid;
  grid.width = width;
  grid.height = height;
  grid.bw = bw;
  grid.bh = bh;
  // A range reaching past the frame computes the blocks inside it.
  grid.bx0 = std::max(bx0, 0);
  grid.bx1 = static_cast<int32_t>(std::min<int64_t>(bx1, (int64_t{width} + bw - 1) / bw));
  grid.by0 = std::max(by0, 0);
  grid.by1 = static_cast<int32_t>(std::min<int64_t>(by1, (int64_t{height} + bh - 1) / bh));
  if (grid.Empty()) return;
  BlockRowMeans<T, kC0> means(*source, grid);
  if (!means) return;
  const int32_t x0 = static_cast<int32_t>(grid.Left(grid.bx0));
  const int32_t x1 = static_cast<int32_t>(grid.Right(grid.bx1 - 1) - 1);
  for (int32_t by = grid.by0; by < grid.by1; ++by) {
    const T* colours = means.Means(by);
    const int64_t top = static_cast<int64_t>(by) * bh;
    const int64_t bottom = std::min<int64_t>(top + bh, height);
    for (int64_t y = top; y < bottom; ++y)
      FillBlockRow<T, kC0>(grid, colours, x0, x1,
                           reinterpret_cast<T*>(block->Row(static_cast<int32_t>(y))) + 4 * x0);
  }
}

// ---- CPU composite

// The mix of 8-bit rows, sample by sample: each pixel's mask value spread over its colour
// samples (lanes keeps the colour bytes of a pixel word), weight 0 for alpha, so that
// the alpha keeps the source's value exactly. weights holds 4 x count bytes.
KIT_HOT void MixRow8(const uint8_t* src, const uint8_t* blk, const uint8_t* mask, uint8_t* dst,
                     int32_t count, uint32_t lanes, uint8_t* __restrict weights) {
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t w = (mask[i] * 0x01010101u) & lanes;
    std::memcpy(weights + 4 * i, &w, sizeof w);
  }
  for (int32_t j = 0; j < 4 * count; ++j) {
    const uint16_t w = weights[j];
    // The sum is at most 255 x 255, whose quotient by 255 this shift form gives exactly.
    const uint16_t x = static_cast<uint16_t>(blk[j] * w + src[j] * (255 - w));
    dst[j] = static_cast<uint8_t>((x + 1 + (x >> 8)) >> 8);
  }
}

// The float mix, one pixel a register: colour = source + (block - source) x mask, the
// alpha lane taken from the source bit for bit. colour_lanes selects the colour lanes.
// Where the mask is zero the pixel is the source's bit for bit, whatever the block holds
// (an infinite or undefined mean would otherwise reach pixels outside the oval).
KIT_INLINE void MixPixelsF(const float* src, const float* blk, const float* mask, float* dst,
                           int32_t count, __m128 colour_lanes) {
  const __m128 zero = _mm_setzero_ps();
  for (int32_t i = 0; i < count; ++i) {
    const __m128 s = _mm_loadu_ps(src + 4 * i);
    const __m128 b = _mm_loadu_ps(blk + 4 * i);
    const __m128 m = _mm_set1_ps(mask[i]);
    const __m128 mixed = _mm_add_ps(s, _mm_mul_ps(_mm_sub_ps(b, s), m));
    const __m128 lanes = _mm_and_ps(colour_lanes, _mm_cmpneq_ps(m, zero));
    _mm_storeu_ps(dst + 4 * i, _mm_or_ps(_mm_and_ps(lanes, mixed), _mm_andnot_ps(lanes, s)));
  }
}

KIT_HOT void MixRowFAlphaLast(const float* src, const float* blk, const float* mask, float* dst,
                              int32_t count) {
  MixPixelsF(src, blk, mask, dst, count, _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0)));
}

KIT_HOT void MixRowFAlphaFirst(const float* src, const float* blk, const float* mask, float* dst,
                               int32_t count) {
  MixPixelsF(src, blk, mask, dst, count, _mm_castsi128_ps(_mm_setr_epi32(0, -1, -1, -1)));
}

// Destination = the block colours over the source by the mask (whose first pixel is
// (x0, y0)) inside the columns x0..x1 and rows y0..y1 (inclusive), the source elsewhere;
// the source's alpha everywhere. Where the block equals the source both forms give the
// source exactly. The means of a block row are taken before any row of it is mixed (rows
// before that are copies of the source) and each pixel is read whole before it is
// written, so source and destination may be one frame. False, writing nothing, without work memory.
template <typename T, int kC0>
bool ComposeBlocks(const ImageBuffer& source, const BlockGrid& grid, const ImageBuffer& mask,
                   ImageBuffer* destination, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
  const int32_t count = x1 - x0 + 1;
  BlockRowMeans<T, kC0> means(source, grid);
  kit::WorkBuffer<T> colours(static_cast<size_t>(count) * 4);
  kit::WorkBuffer<uint8_t> weights(sizeof(T) == 1 ? static_cast<size_t>(count) * 4 : 0);
  if (!means || !colours || (sizeof(T) == 1 && !weights)) return false;
  constexpr size_t kPixel = 4 * sizeof(T);
  int32_t filled = -1;  // the block row that colours holds
  for (int32_t y = 0; y < grid.height; ++y) {
    const uint8_t* src = source.Row(y);
    uint8_t* dst = destination->Row(y);
    if (y < y0 || y > y1) {
      std::memmove(dst, src, static_cast<size_t>(grid.width) * kPixel);
      continue;
    }
    // Where the mask is zero both mixes give the source bit for bit: only the mask's
    // non-zero span of the row is mixed, the rest copied.
    const T* m = reinterpret_cast<const T*>(mask.Row(y - y0));
    int32_t first = 0, end = count;
    while (first < end && m[first] == 0) ++first;
    while (end > first && m[end - 1] == 0) --end;
    const size_t left = static_cast<size_t>(x0 + first) * kPixel;
    std::memmove(dst, src, left);
    if (first < end) {
      if (const int32_t by = y / grid.bh; by != filled) {
        FillBlockRow<T, kC0>(grid, means.Means(by), x0, x1, colours.get());
        filled = by;
      }
      const T* s = reinterpret_cast<const T*>(src + left);
      const T* c = colours.get() + 4 * first;
      T* d = reinterpret_cast<T*>(dst + left);
      if constexpr (sizeof(T) == 1)
        MixRow8(s, c, m + first, d, end - first, kC0 == 0 ? 0x00FFFFFFu : 0xFFFFFF00u,
                weights.get());
      else
        (kC0 == 0 ? MixRowFAlphaLast : MixRowFAlphaFirst)(s, c, m + first, d, end - first);
    }
    const size_t after = static_cast<size_t>(x0 + end) * kPixel;
    std::memmove(dst + after, src + after, static_cast<size_t>(grid.width) * kPixel - after);
  }
  return true;
}

bool Compose(const ImageBuffer& source, const BlockGrid& grid, const ImageBuffer& mask,
             ImageBuffer* destination, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
  switch (source.format) {
    case kFormatBGRA8:
      return ComposeBlocks<uint8_t, 0>(source, grid, mask, destination, x0, x1, y0, y1);
    case kFormatARGB8:
      return ComposeBlocks<uint8_t, 1>(source, grid, mask, destination, x0, x1, y0, y1);
    case kFormatBGRAF:
      return ComposeBlocks<float, 0>(source, grid, mask, destination, x0, x1, y0, y1);
    case kFormatARGBF:
      return ComposeBlocks<float, 1>(source, grid, mask, destination, x0, x1, y0, y1);
    default:
      return false;
  }
}

bool IsFourChannelFormat(uint32_t format) {
  return format == kFormatBGRA8 || format == kFormatARGB8 || format == kFormatBGRAF ||
         format == kFormatARGBF;
}

// ---- GPU programs

// Each target pixel k of an axis covers the pixels j of the current image C with
// floor(j x target / span) = k, where span is the number of C pixels the target stretches
// over (three per target pixel in the exact-third case, past C's edge); the mean is
// over the covered pixels that C has. Texels are read at their centres, so the filter
// of C does not change the result.
constexpr char kDownsampleFragment[] = R"(#version 120
struct TextureStage {
  vec2 vScale;
  vec2 vShift;
  vec2 vTEX2TEXi_Scale;
};
uniform TextureStage Texture0;
uniform sampler2D Texture0_texture;
uniform vec2 vRTSize;
uniform vec2 vTexel;
uniform vec2 vSrcSize;
uniform vec2 vSpan;
void main() {
  ivec2 k = ivec2(gl_FragCoord.xy);
  ivec2 target = ivec2(vRTSize);
  ivec2 span = ivec2(vSpan);
  ivec2 first = (k * span + target - 1) / target;
  ivec2 last = min(((k + 1) * span + target - 1) / target, ivec2(vSrcSize));
  vec4 sum = vec4(0.0);
  float count = 0.0;
  for (int j = 0; j < 3; ++j) {
    if (first.y + j >= last.y) break;
    for (int i = 0; i < 3; ++i) {
      if (first.x + i >= last.x) break;
      vec2 at = Texture0.vShift + vec2(float(first.x + i), float(first.y + j)) * vTexel;
      sum += texture2D(Texture0_texture, at);
      count += 1.0;
    }
  }
  gl_FragColor = count > 0.0 ? sum / count : vec4(0.0);
}
)";

constexpr int kMaxLevels = 10;

// The oval: inside it the colour of the block image C at the pixel's block, outside the
// source, with the CPU path's soft edge: the oval's rows as the runs of pixels that the
// walked outline and its fill give (their half widths in stage 2), softened by
// the separable tent of nEdge taps with the frame's edges replicated as the CPU's blur
// replicates them, worked out per pixel from the runs in closed form. Alpha is the
// source's.
constexpr char kOvalFragment[] = R"(#version 120
struct TextureStage {
  vec2 vScale;
  vec2 vShift;
  vec2 vTEX2TEXi_Scale;
};
uniform TextureStage Texture0;
uniform TextureStage Texture1;
uniform sampler2D Texture0_texture;
uniform sampler2D Texture1_texture;
uniform sampler2D Texture2_texture;
uniform vec2 vRTSize;
uniform int SwapChannelsSrc0;
uniform int SwapChannelsSrc1;
uniform vec2 Center;
uniform vec2 Radius;
uniform vec2 vTexel0;
uniform vec2 vTexel1;
uniform vec2 vFrame;
uniform int nEdge;
uniform int nLevels;
uniform vec4 vLevel0;
uniform vec4 vLevel1;
uniform vec4 vLevel2;
uniform vec4 vLevel3;
uniform vec4 vLevel4;
uniform vec4 vLevel5;
uniform vec4 vLevel6;
uniform vec4 vLevel7;
uniform vec4 vLevel8;
uniform vec4 vLevel9;

const int kFar = 1000000;

ivec2 Down(ivec2 k, vec4 level) {
  return k * ivec2(level.xy) / ivec2(level.zw);
}

// Sum of the taps 0..i of the tent of n taps (1, 2, .., m, .., 2, 1).
float Prefix(int i, int n) {
  if (i < 0) return 0.0;
  int m = (n + 1) / 2;
  float total = (n - 2 * (n / 2)) == 1 ? float(m * m) : float(m * (m + 1));
  if (i >= n - 1) return total;
  if (i < m) return float((i + 1) * (i + 2)) * 0.5;
  int rest = n - 2 - i;
  return total - float((rest + 1) * (rest + 2)) * 0.5;
}

int Tap(int i, int n) {
  int m = (n + 1) / 2;
  return i < m ? i + 1 : n - i;
}

// Tent weight of the columns left..right seen from column x.
float Run(int x, int left, int right, int n) {
  int reach = n / 2;
  return Prefix(min(x + reach - left, n - 1), n) - Prefix(max(x + reach - right, 0) - 1, n);
}

// The CPU's blur replaces the two outermost rows and columns at each of the frame's
// edges by copies of the third (on frames of 5 pixels or more) and replicates those
// beyond: the first and last column or row whose value it reads.
ivec2 Inset(int size) {
  return size >= 5 ? ivec2(2, size - 3) : ivec2(0, size - 1);
}

// Tent weight of the mask's columns left..right of one row seen from column x, as the
// blur sees that row: a run reaching the inset edge column stretches beyond the frame,
// one wholly outside the inset columns is not seen.
float SeenRun(int x, int left, int right, int width, int n) {
  ivec2 edge = Inset(width);
  if (right < edge.x || left > edge.y) return 0.0;
  if (left <= edge.x) left = -kFar;
  if (right >= edge.y) right = kFar;
  return Run(x, left, right, n);
}

// Tent weight of the mask's row y seen from column x. Row dy from the centre reaches
// the walked outline's outermost pixel, texel |dy| of stage 2.
float Row(int x, int y, ivec2 c, ivec2 r, ivec2 frame, int n) {
  int dy = y - c.y;
  if (r.y == 0) {
    if (dy != 0) return 0.0;
    float sum = SeenRun(x, c.x, c.x, frame.x, n);
    if (r.x > 0) {
      if (c.x - r.x >= 0) sum += SeenRun(x, c.x - r.x, c.x - r.x, frame.x, n);
      if (c.x + r.x < frame.x) sum += SeenRun(x, c.x + r.x, c.x + r.x, frame.x, n);
    }
    return sum;
  }
  if (abs(dy) > r.y) return 0.0;
  float at = (float(abs(dy)) + 0.5) / float(r.y + 1);
  int reach = int(texture2D(Texture2_texture, vec2(at, 0.5)).a + 0.5);
  return SeenRun(x, max(c.x - reach, 0), min(c.x + reach, frame.x - 1), frame.x, n);
}

float Mask(ivec2 q, ivec2 c, ivec2 r, ivec2 frame, int n) {
  int reach = n / 2;
  // The blur also gives its two outermost rows at each edge the third row's result.
  ivec2 rows = Inset(frame.y);
  ivec2 p = ivec2(q.x, clamp(q.y, rows.x, rows.y));
  // Windows wholly inside or wholly outside the oval need no sums.
  vec2 d = abs(vec2(p - c));
  vec2 outer = vec2(r) + 1.0;
  vec2 nearest = max(d - float(reach + 1), 0.0) / outer;
  if (dot(nearest, nearest) > 1.0) return 0.0;
  if (r.x > 1 && r.y > 1) {
    vec2 farthest = (d + float(reach + 1)) / (vec2(r) - 1.0);
    if (dot(farthest, farthest) < 1.0) return 1.0;
  }
  float sum = 0.0;
  for (int i = 0; i < 1000; ++i) {
    if (i >= n) break;
    int y = clamp(p.y + reach - i, rows.x, rows.y);
    sum += float(Tap(i, n)) * Row(p.x, y, c, r, frame, n);
  }
  float total = Prefix(n - 1, n);
  return sum / (total * total);
}

void main() {
  ivec2 p = ivec2(gl_FragCoord.xy);
  vec4 source = texture2D(Texture0_texture, Texture0.vShift + vec2(p) * vTexel0);
  if (SwapChannelsSrc0 == 1) source = source.grab;
  ivec2 k = p;
  if (nLevels > 0) k = Down(k, vLevel0);
  if (nLevels > 1) k = Down(k, vLevel1);
  if (nLevels > 2) k = Down(k, vLevel2);
  if (nLevels > 3) k = Down(k, vLevel3);
  if (nLevels > 4) k = Down(k, vLevel4);
  if (nLevels > 5) k = Down(k, vLevel5);
  if (nLevels > 6) k = Down(k, vLevel6);
  if (nLevels > 7) k = Down(k, vLevel7);
  if (nLevels > 8) k = Down(k, vLevel8);
  if (nLevels > 9) k = Down(k, vLevel9);
  vec4 block = texture2D(Texture1_texture, Texture1.vShift + vec2(k) * vTexel1);
  if (SwapChannelsSrc1 == 1) block = block.grab;
  ivec2 c = ivec2(floor(Center * vRTSize + 0.5));
  ivec2 r = ivec2(floor(Radius * vRTSize + 0.5));
  float m = Mask(p, c, r, ivec2(vFrame), max(nEdge, 1));
  gl_FragColor = vec4(mix(source.rgb, block.rgb, m), source.a);
}
)";

void SetVec2(ShaderParamHelper& binder, const char* name, float x, float y) {
  if (binder.MarkUniformSet(name)) binder.program()->SetFloat2(name, x, y);
}

void SetVec4(ShaderParamHelper& binder, const char* name, float x, float y, float z, float w) {
  if (binder.MarkUniformSet(name)) binder.program()->SetFloat4(name, x, y, z, w);
}

// The textures and programs of one GPU frame, released on every way out.
class GpuWork {
 public:
  explicit GpuWork(GPUHelper* helper) : helper_(helper) {}
  ~GpuWork() {
    helper_->set_bound_binder(nullptr);
    helper_->ReleaseProgram(downsample);
    helper_->ReleaseProgram(oval);
    for (GPUFrame& texture : levels) Release(&texture);
    Release(&output);
    Release(&reach);
  }
  GpuWork(const GpuWork&) = delete;
  GpuWork& operator=(const GpuWork&) = delete;

  void Release(GPUFrame* texture) {
    if (texture->texture != nullptr) helper_->ReleaseTexture(texture);
    *texture = GPUFrame{};
  }

  ShaderParamHelper downsample;
  ShaderParamHelper oval;
  GPUFrame levels[2] = {};
  GPUFrame output = {};
  GPUFrame reach = {};

 private:
  GPUHelper* helper_;
};

// One step of the pyramid: which C pixels each pixel of the new image covers, per axis.
struct Level {
  int32_t target_width, target_height;
  int32_t span_width, span_height;
};

void BeginPass(GPUHelper* helper, GPUFrame* target, ShaderParamHelper& binder) {
  helper->BindRenderTarget(target, false);
  if (IGLContext* blend = helper->blend_context(); blend != nullptr) blend->Disable(GL_BLEND);
  binder.BeginPass(target->width, target->height);
  helper->set_bound_binder(&binder);
}

// The effect's picture over the source into the destination (which may be one image).
// Every step that can run out of memory comes before the destination is written: a frame
// that fails leaves it as the host gave it (the source shown through would show what the
// effect is there to hide). False when a step fails.
bool Pixelate(IVideoHost* host, const FrameInfo* info, MemoryAllocator* allocator,
              const ImageBuffer& src, ImageBuffer& dst) {
  if (!IsFourChannelFormat(src.format) || src.bytes_per_pixel != dst.bytes_per_pixel ||
      src.format != dst.format) {
    return true;
  }
  const int32_t w = std::min(src.width, dst.width);
  const int32_t h = std::min(src.height, dst.height);
  if (w < 1 || h < 1) return true;
  const Oval oval = DeriveOval(host, info, w, h, src.top_down != 0);
  const bool is_float = src.format == kFormatBGRAF || src.format == kFormatARGBF;

  // The mask is zero outside the oval's box grown by the tent's reach (half the edge,
  // and the pixels that the blur's border replication reads), so it is made over that
  // box alone: the box's sides inside the frame lie beyond the blur's reach and those on
  // the frame's edges are the frame's, so the mask comes out as over the whole frame.
  // The blocks shown lie in the same box and their colours go straight into the
  // composite; everywhere else the destination is the source.
  const int64_t reach = std::min(oval.e, (oval.e >> 1) + 3);
  const int64_t rxe = int64_t{oval.rx} + reach, rye = int64_t{oval.ry} + reach;
  const auto clip = [](int64_t v, int32_t size) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, 0, size - 1));
  };
  const int32_t x0 = clip(oval.cx - rxe, w), x1 = clip(oval.cx + rxe, w);
  const int32_t y0 = clip(oval.cy - rye, h), y1 = clip(oval.cy + rye, h);
  const uint32_t mask_format = is_float ? kFormatGrayF : kFormatGray8;
  ImageBuffer mask, edge;
  if (!mask.Allocate(x1 - x0 + 1, y1 - y0 + 1, is_float ? 4 : 1, allocator, mask_format,
                     src.top_down)) {
    return false;
  }
  FillImage(&mask, 0);
  DrawOvalOutline(&mask, oval.cx - x0, oval.cy - y0, oval.rx, oval.ry);
  if (!FloodFillMask(&mask, oval.cx - x0, oval.cy - y0)) return false;
  const ImageBuffer* soft = &mask;
  // A mask too small for the blur keeps its hard edge.
  if (oval.e > 0 && TentBlurTakes(mask.width, mask.height)) {
    // Blurred into a second image the tent runs in one sweep; in place it needs copies.
    const float n = static_cast<float>(oval.e);
    if (edge.Allocate(mask.width, mask.height, mask.bytes_per_pixel, allocator, mask_format,
                      src.top_down) &&
        TentBlur(&mask, &edge, n, n, allocator, false)) {
      soft = &edge;
    } else if (!TentBlur(&mask, &mask, n, n, allocator, false)) {
      return false;
    }
  }
  const BlockGrid grid = MakeBlockGrid(w, h, oval.b, oval.a * oval.m, 1.0f, oval.cx, oval.cy,
                                       static_cast<int32_t>(std::min<int64_t>(rxe, kIntLimit)),
                                       static_cast<int32_t>(std::min<int64_t>(rye, kIntLimit)));
  return Compose(src, grid, *soft, &dst, x0, x1, y0, y1);
}

}  // namespace

const BuiltinTables CFacePixelator::kTables = {
    effect_identity::kFacePixelator, kParams, kPresetNames, kPresets.values, kToolTips,
};

// ---- Mask operations

bool PlotMaskPoint8(ImageBuffer* mask, int32_t x, int32_t y) {
  if (mask == nullptr || mask->data == nullptr || x < 0 || x >= mask->width || y < 0 ||
      y >= mask->height) {
    return false;
  }
  mask->Row(y)[x] = 255;
  return true;
}

bool PlotMaskPointF(ImageBuffer* mask, int32_t x, int32_t y) {
  if (mask == nullptr || mask->data == nullptr || x < 0 || x >= mask->width || y < 0 ||
      y >= mask->height) {
    return false;
  }
  reinterpret_cast<float*>(mask->Row(y))[x] = 1.0f;
  return true;
}

void DrawOvalOutline(ImageBuffer* mask, int32_t cx, int32_t cy, int32_t rx, int32_t ry) {
  if (mask == nullptr) return;
  const auto plot = mask->format == kFormatGrayF ? PlotMaskPointF : PlotMaskPoint8;
  // The plotted points stay within 32 bits: the walk never leaves the oval's box.
  const auto at = [&](int64_t x, int64_t y) {
    if (x >= std::numeric_limits<int32_t>::min() && x <= kIntLimit &&
        y >= std::numeric_limits<int32_t>::min() && y <= kIntLimit) {
      plot(mask, static_cast<int32_t>(x), static_cast<int32_t>(y));
    }
  };
  const int64_t a = rx, b = ry, ox = cx, oy = cy;
  at(ox, oy - b);
  at(ox, oy + b);
  at(ox - a, oy);
  at(ox + a, oy);
  WalkOval(rx, ry, [&](int64_t x, int64_t y) {
    at(ox + x, oy + y);
    at(ox - x, oy + y);
    at(ox + x, oy - y);
    at(ox - x, oy - y);
  });
}

bool FloodFillMask(ImageBuffer* mask, int32_t x, int32_t y) {
  if (mask == nullptr || mask->data == nullptr || x < 0 || x >= mask->width || y < 0 ||
      y >= mask->height) {
    return true;
  }
  size_t bytes = 0;
  if (kit::FloodFillBufferSize(mask->width, mask->height, &bytes) != kit::kOk) return false;
  kit::WorkBuffer<uint8_t> buffer(bytes);
  if (!buffer) return false;
  kit::Status status = kit::kOk;
  if (mask->format == kFormatGray8) {
    status = kit::FloodFill4(mask->data, mask->stride, mask->width, mask->height, x, y,
                             uint8_t{255}, nullptr, buffer.get());
  } else if (mask->format == kFormatGrayF) {
    status = kit::FloodFill4(reinterpret_cast<float*>(mask->data), mask->stride, mask->width,
                             mask->height, x, y, 1.0f, nullptr, buffer.get());
  }
  return status == kit::kOk;
}

// ---- Blocks

void PixelateBlocks_BGRA8(const ImageBuffer* source, ImageBuffer* block, int32_t bx0, int32_t bx1,
                          int32_t by0, int32_t by1, int32_t block_width, int32_t block_height) {
  BlockMeans<uint8_t, 0>(source, block, bx0, bx1, by0, by1, block_width, block_height);
}

void PixelateBlocks_ARGB8(const ImageBuffer* source, ImageBuffer* block, int32_t bx0, int32_t bx1,
                          int32_t by0, int32_t by1, int32_t block_width, int32_t block_height) {
  BlockMeans<uint8_t, 1>(source, block, bx0, bx1, by0, by1, block_width, block_height);
}

void PixelateBlocks_BGRA32F(const ImageBuffer* source, ImageBuffer* block, int32_t bx0, int32_t bx1,
                            int32_t by0, int32_t by1, int32_t block_width, int32_t block_height) {
  BlockMeans<float, 0>(source, block, bx0, bx1, by0, by1, block_width, block_height);
}

void PixelateBlocks_ARGB32F(const ImageBuffer* source, ImageBuffer* block, int32_t bx0, int32_t bx1,
                            int32_t by0, int32_t by1, int32_t block_width, int32_t block_height) {
  BlockMeans<float, 1>(source, block, bx0, bx1, by0, by1, block_width, block_height);
}

bool PixelateBlocks(const ImageBuffer* source, ImageBuffer* block, float b, float f, float s,
                    int32_t cx, int32_t cy, int32_t rxe, int32_t rye) {
  if (source == nullptr || block == nullptr) return true;
  const int32_t width = std::min(source->width, block->width);
  const int32_t height = std::min(source->height, block->height);
  if (width < 1 || height < 1) return true;
  const BlockGrid g = MakeBlockGrid(width, height, b, f, s, cx, cy, rxe, rye);
  switch (source->format) {
    case kFormatBGRA8:
      PixelateBlocks_BGRA8(source, block, g.bx0, g.bx1, g.by0, g.by1, g.bw, g.bh);
      break;
    case kFormatARGB8:
      PixelateBlocks_ARGB8(source, block, g.bx0, g.bx1, g.by0, g.by1, g.bw, g.bh);
      break;
    case kFormatBGRAF:
      PixelateBlocks_BGRA32F(source, block, g.bx0, g.bx1, g.by0, g.by1, g.bw, g.bh);
      break;
    case kFormatARGBF:
      PixelateBlocks_ARGB32F(source, block, g.bx0, g.bx1, g.by0, g.by1, g.bw, g.bh);
      break;
    default:
      break;
  }
  return true;
}

// ---- The effect

bool CFacePixelator::ProcessFrame(IVideoHost* host, const HostFrame* source, const HostFrame*,
                                  HostFrame* destination, const FrameInfo* info) {
  if (host == nullptr || source == nullptr || source->pixels == nullptr || destination == nullptr ||
      destination->pixels == nullptr) {
    return false;
  }
  builtin::CpuFrame frame(host);
  if (!frame.Attach(source, destination)) return true;
  // The blocks are counted from the picture's top row, as on a top-down frame.
  return builtin::ProcessTopDown(frame.source, frame.destination, &frame.allocator,
                                 [&](const ImageBuffer& src, ImageBuffer& dst) {
                                   return Pixelate(host, info, &frame.allocator, src, dst);
                                 });
}

bool CFacePixelator::OnInitializeGPU(IVideoHost* host, GPUCaps* caps, uint32_t) {
  return builtin::InitializeGPUPrograms(this, host, caps, {PlainProgram(kOvalFragment)});
}

bool CFacePixelator::OnProcessFrameGPU(IVideoHost* host, const GPUFrame* source, const GPUFrame*,
                                       GPUFrame* destination, const FrameInfo* info) {
  if (source == nullptr || destination == nullptr || source->texture == nullptr) return false;
  const int32_t w = std::min(source->width, destination->width);
  const int32_t h = std::min(source->height, destination->height);
  if (w < 1 || h < 1) return false;
  const Oval oval = DeriveOval(host, info, w, h, source->orientation != 0);
  const float am = oval.a * oval.m;
  const int32_t g =
      std::max(TruncClamped(am * static_cast<float>(h) * 0.3f * oval.b, 0, kIntLimit), 2);
  const float gv = static_cast<float>(g) / am;
  const float sw = static_cast<float>(source->width), sh = static_cast<float>(source->height);

  GpuWork work(this);
  SetupView(10.0f, 10.0f);
  const ProgramDescriptor vertex = pass_programs::CommonVertex();
  if (!CreateProgram(work.downsample, vertex, PlainProgram(kDownsampleFragment))) return false;

  Level levels[kMaxLevels];
  int level_count = 0;
  const GPUFrame* current = source;
  int holder = -1;  // the working record that holds the current image
  for (int64_t k = 0, n = g; n > 1; ++k, n = (n + 2) / 3) {
    const int i = static_cast<int>(k % 2);
    work.Release(&work.levels[i]);
    const int32_t tw = TruncClamped(
        std::max(static_cast<float>((current->width + 2) / 3), sw / static_cast<float>(g)), 1,
        current->width);
    const int32_t th = TruncClamped(
        std::max(static_cast<float>((current->height + 2) / 3), sh / gv), 1, current->height);
    GPUFrame* target = &work.levels[i];
    if (!CreateTexture(target, tw, th, current->format)) return false;
    const int32_t dw = 3 * tw - current->width, dh = 3 * th - current->height;
    current->texture->SetFilter(dw < 3 && dh < 3 ? GL_NEAREST : GL_LINEAR);
    const float ttw = static_cast<float>(target->texture_width);
    const float tth = static_cast<float>(target->texture_height);
    float rect[4] = {static_cast<float>(target->x) / ttw, static_cast<float>(target->y) / tth,
                     static_cast<float>(target->width + target->x) / ttw,
                     static_cast<float>(target->height + target->y) / tth};
    if (dw < 3) rect[2] += static_cast<float>(dw) / (3.0f * static_cast<float>(target->width));
    if (dh < 3) rect[3] += static_cast<float>(dh) / (3.0f * static_cast<float>(target->height));
    const Level level{tw, th, dw < 3 ? 3 * tw : current->width, dh < 3 ? 3 * th : current->height};

    BeginPass(this, target, work.downsample);
    work.downsample.SetTextureStage(0, current, rect);
    SetVec2(work.downsample, "vTexel", 1.0f / static_cast<float>(current->texture_width),
            1.0f / static_cast<float>(current->texture_height));
    SetVec2(work.downsample, "vSrcSize", static_cast<float>(current->width),
            static_cast<float>(current->height));
    SetVec2(work.downsample, "vSpan", static_cast<float>(level.span_width),
            static_cast<float>(level.span_height));
    DrawQuad(current);
    set_bound_binder(nullptr);
    SetRenderTarget(nullptr);

    // Steps that map every pixel onto itself, or an axis of one pixel onto one, change
    // no block index and are left out of the final program's walk.
    const bool moves_x = current->width > 1 && level.target_width != level.span_width;
    const bool moves_y = current->height > 1 && level.target_height != level.span_height;
    if (moves_x || moves_y) {
      if (level_count == kMaxLevels) return false;
      levels[level_count++] = level;
    }
    current = target;
    holder = i;
  }
  work.Release(&work.levels[1 - holder]);
  ReleaseProgram(work.downsample);

  // The half width of the filled outline in each row from the centre, 0 .. ry: the
  // outermost pixel of the walk in that row.
  std::vector<float> reach(4 * (static_cast<size_t>(oval.ry) + 1), -1.0f);
  const auto widen = [&](int64_t x, int64_t y) {
    float* texel = &reach[4 * static_cast<size_t>(y)];
    std::fill_n(texel, 4, std::max(texel[0], static_cast<float>(x)));
  };
  widen(0, oval.ry);
  widen(oval.rx, 0);
  WalkOval(oval.rx, oval.ry, widen);
  if (!CreateProgram(work.oval, vertex, PlainProgram(kOvalFragment)) ||
      !CreateTexture(&work.output, source->width, source->height, source->format) ||
      !CreateTexture(&work.reach, oval.ry + 1, 1, kFormatBGRAF, reach.data(),
                     static_cast<int32_t>(reach.size() * sizeof(float)))) {
    return false;
  }
  work.reach.texture->SetFilter(GL_NEAREST);
  source->texture->SetFilter(GL_NEAREST);
  BeginPass(this, &work.output, work.oval);
  static constexpr float kWhole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  ShaderParamHelper& program = work.oval;
  program.SetTextureStage(0, source, kWhole);
  program.SetTextureStage(1, current, kWhole);
  program.SetTextureStage(2, &work.reach, kWhole);
  program.SetInt("SwapChannelsSrc0", IsSwappedFormat(source->format) ? 1 : 0);
  program.SetInt("SwapChannelsSrc1", IsSwappedFormat(current->format) ? 1 : 0);
  SetVec2(program, "Center", static_cast<float>(oval.cx) / sw, static_cast<float>(oval.cy) / sh);
  SetVec2(program, "Radius", static_cast<float>(oval.rx) / sw, static_cast<float>(oval.ry) / sh);
  SetVec2(program, "vTexel0", 1.0f / static_cast<float>(source->texture_width),
          1.0f / static_cast<float>(source->texture_height));
  SetVec2(program, "vTexel1", 1.0f / static_cast<float>(current->texture_width),
          1.0f / static_cast<float>(current->texture_height));
  SetVec2(program, "vFrame", static_cast<float>(w), static_cast<float>(h));
  program.SetInt("nEdge", std::min(oval.e, 1000));
  program.SetInt("nLevels", level_count);
  static constexpr const char* kLevelNames[kMaxLevels] = {
      "vLevel0", "vLevel1", "vLevel2", "vLevel3", "vLevel4",
      "vLevel5", "vLevel6", "vLevel7", "vLevel8", "vLevel9"};
  for (int i = 0; i < level_count; ++i) {
    SetVec4(program, kLevelNames[i], static_cast<float>(levels[i].target_width),
            static_cast<float>(levels[i].target_height), static_cast<float>(levels[i].span_width),
            static_cast<float>(levels[i].span_height));
  }
  DrawQuad2(source, current);
  set_bound_binder(nullptr);

  // A copy that could not be made leaves the destination unwritten: the frame failed.
  return builtin::OutputResult(this, &work.output, source, destination);
}
