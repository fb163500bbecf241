#include "imageops/shape_drawing.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "kit/work_buffer.h"

namespace {

// 1/255 as colour words are scaled into float images.
constexpr float kColourScale = 0.003921569f;

// One pixel of a colour word in an image's format.
struct Pixel {
  int bytes;  // pixel size of the format
  int channels;
  bool is_float;
  uint8_t value[16];
};

bool PixelOf(uint32_t format, uint32_t colour, Pixel* out) {
  const uint8_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF,
                a = colour >> 24;
  uint8_t order[4];
  switch (format) {
    case kFormatBGRA8:
    case kFormatBGRAF:
      *out = {format == kFormatBGRA8 ? 4 : 16, 4, format == kFormatBGRAF, {}};
      order[0] = b, order[1] = g, order[2] = r, order[3] = a;
      break;
    case kFormatARGB8:
    case kFormatARGBF:
      *out = {format == kFormatARGB8 ? 4 : 16, 4, format == kFormatARGBF, {}};
      order[0] = a, order[1] = r, order[2] = g, order[3] = b;
      break;
    case kFormatGray8:
    case kFormatGrayF:
      *out = {format == kFormatGray8 ? 1 : 4, 1, format == kFormatGrayF, {}};
      order[0] = r;
      break;
    default:
      return false;
  }
  for (int c = 0; c < out->channels; ++c) {
    if (out->is_float) {
      const float f = static_cast<float>(order[c]) * kColourScale;
      std::memcpy(out->value + 4 * c, &f, sizeof f);
    } else {
      out->value[c] = order[c];
    }
  }
  return true;
}

// Rows that hold the image's width in pixels of the format's size.
bool RowsHold(const ImageBuffer& img, const Pixel& pixel) {
  return img.data != nullptr && img.width >= 1 && img.height >= 1 &&
         static_cast<int64_t>(img.width) * pixel.bytes <= img.stride &&
         (!pixel.is_float || reinterpret_cast<uintptr_t>(img.data) % 4 == 0);
}

// Sets columns first..last (inclusive, first <= last) of a row, the pixel copied as
// words so that the loop is a vector store.
void SetRun(uint8_t* row, int first, int last, const Pixel& pixel) {
  const size_t count = static_cast<size_t>(last - first + 1);
  if (pixel.bytes == 1) {
    std::memset(row + first, pixel.value[0], count);
    return;
  }
  uint32_t words[4];
  std::memcpy(words, pixel.value, sizeof words);
  uint8_t* at = row + static_cast<ptrdiff_t>(first) * pixel.bytes;
  if (pixel.bytes == 4) {
    for (size_t i = 0; i < count; ++i) std::memcpy(at + 4 * i, &words[0], 4);
    return;
  }
  for (size_t i = 0; i < count; ++i) std::memcpy(at + 16 * i, words, 16);
}

// First and last column of a row holding the outline pixel; first is width when there is
// none. Float samples compare as numbers, bytes as bytes.
template <typename Sample, int kChannels>
void FindOutline(const uint8_t* row_bytes, int width, const Pixel& outline, int* first, int* last) {
  const auto* row = reinterpret_cast<const Sample*>(row_bytes);
  Sample key[kChannels];
  std::memcpy(key, outline.value, sizeof key);
  const auto is_outline = [&](int x) {
    for (int c = 0; c < kChannels; ++c)
      if (!(row[x * kChannels + c] == key[c])) return false;
    return true;
  };
  int f = 0;
  while (f < width && !is_outline(f)) ++f;
  int l = width - 1;
  if (f < width)
    while (!is_outline(l)) --l;
  *first = f;
  *last = l;
}

// Whether any of the kFloatBlock floats at p equals key, in a loop the compiler vectorizes.
constexpr int kFloatBlock = 32;
[[gnu::target_clones("avx2", "default")]] bool BlockHolds(const float* p, float key) {
  int any = 0;
  for (int i = 0; i < kFloatBlock; ++i) any |= p[i] == key;
  return any != 0;
}

// One-channel floats: blocks without a match are passed over whole.
template <>
void FindOutline<float, 1>(const uint8_t* row_bytes, int width, const Pixel& outline, int* first,
                           int* last) {
  const auto* row = reinterpret_cast<const float*>(row_bytes);
  float key;
  std::memcpy(&key, outline.value, sizeof key);
  int f = 0;
  while (f + kFloatBlock <= width && !BlockHolds(row + f, key)) f += kFloatBlock;
  while (f < width && !(row[f] == key)) ++f;
  int l = width - 1;
  if (f < width) {
    while (l - kFloatBlock >= f && !BlockHolds(row + l - kFloatBlock + 1, key)) l -= kFloatBlock;
    while (!(row[l] == key)) --l;
  }
  *first = f;
  *last = l;
}

template <>
void FindOutline<uint8_t, 1>(const uint8_t* row, int width, const Pixel& outline, int* first,
                             int* last) {
  const auto* f = static_cast<const uint8_t*>(std::memchr(row, outline.value[0], width));
  *first = f != nullptr ? static_cast<int>(f - row) : width;
  const auto* l =
      f != nullptr ? static_cast<const uint8_t*>(memrchr(row, outline.value[0], width)) : nullptr;
  *last = l != nullptr ? static_cast<int>(l - row) : width - 1;
}

// The runs of pixels DrawLine sets, run(row, first, last) with first <= last for each
// row from y0 to y1, the ends clamped into the image.
template <typename Run>
void ForEachLineRun(const ImageBuffer& img, PixelLine line, Run run) {
  const int32_t last_x = img.width - 1, last_y = img.height - 1;
  const int32_t x0 = std::clamp(line.x0, 0, last_x), x1 = std::clamp(line.x1, 0, last_x);
  const int32_t y0 = std::clamp(line.y0, 0, last_y), y1 = std::clamp(line.y1, 0, last_y);
  const int32_t dy = std::abs(y1 - y0), dx = x1 - x0, step = y1 < y0 ? -1 : 1;
  int32_t prev = x0;
  for (int32_t r = y0;; r += step) {
    const float t = dy == 0 ? 1.0f : static_cast<float>(std::abs(r - y0)) / static_cast<float>(dy);
    // t stays within 0..1, so x stays between x0 and x1.
    const int32_t xi =
        dx != 0 ? static_cast<int32_t>(t * static_cast<float>(dx) + static_cast<float>(x0)) : x1;
    run(r, std::min(prev, xi), std::max(prev, xi));
    prev = xi;
    if (r == y1) break;
  }
}

}  // namespace

bool DrawLine(ImageBuffer* img, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) {
  Pixel pixel;
  if (img == nullptr || !PixelOf(img->format, colour, &pixel) || !RowsHold(*img, pixel))
    return false;
  ForEachLineRun(*img, {x0, y0, x1, y1}, [&](int32_t r, int32_t first, int32_t last) {
    SetRun(img->Row(r), first, last, pixel);
  });
  return true;
}

bool DrawOutlinedRegion(ImageBuffer* img, const PixelLine* lines, size_t count,
                        uint32_t outlineColour, uint32_t insideColour) {
  Pixel outline, inside;
  if (img == nullptr || (lines == nullptr && count > 0) ||
      !PixelOf(img->format, outlineColour, &outline) ||
      !PixelOf(img->format, insideColour, &inside) || !RowsHold(*img, outline) ||
      (outline.is_float && img->stride % 4 != 0))
    return false;
  const int32_t width = img->width, height = img->height;

  // The lines' runs grouped by row: counted, then placed, so that row r holds
  // runs[end[r - 1]] .. runs[end[r] - 1] (from 0 for the first row).
  kit::WorkBuffer<size_t> end(static_cast<size_t>(height));
  if (!end) return false;
  std::fill(end.get(), end.get() + height, size_t{0});
  for (size_t i = 0; i < count; ++i)
    ForEachLineRun(*img, lines[i], [&](int32_t r, int32_t, int32_t) { ++end.get()[r]; });
  size_t total = 0;
  for (int32_t r = 0; r < height; ++r) {
    const size_t n = end.get()[r];
    end.get()[r] = total;  // where row r's runs start, until they are placed
    total += n;
  }
  struct Run {
    int32_t first, last;
  };
  kit::WorkBuffer<Run> runs(total);
  if (total > 0 && !runs) return false;
  for (size_t i = 0; i < count; ++i)
    ForEachLineRun(*img, lines[i], [&](int32_t r, int32_t first, int32_t last) {
      runs.get()[end.get()[r]++] = {first, last};
    });

  for (int32_t y = 0; y < height; ++y) {
    Run* begin = runs.get() + (y == 0 ? 0 : end.get()[y - 1]);
    Run* stop = runs.get() + end.get()[y];
    std::sort(begin, stop, [](const Run& a, const Run& b) { return a.first < b.first; });
    // Pixels before x are written; covered is the last pixel the runs so far set.
    uint8_t* row = img->Row(y);
    int32_t x = 0, covered = -1;
    for (const Run* run = begin; run != stop; ++run) {
      if (covered >= 0 && run->first > covered + 1) {
        SetRun(row, x, covered, outline);
        SetRun(row, covered + 1, run->first - 1, inside);
        x = run->first;
      }
      covered = std::max(covered, run->last);
    }
    SetRun(row, x, width - 1, outline);
  }
  return true;
}

bool FillOutsideOutline(ImageBuffer* img, uint32_t outlineColour, uint32_t fillColour) {
  Pixel outline, fill;
  if (img == nullptr || !PixelOf(img->format, outlineColour, &outline) ||
      !PixelOf(img->format, fillColour, &fill) || !RowsHold(*img, fill))
    return false;
  const auto find = outline.bytes == 1 ? FindOutline<uint8_t, 1>
                    : outline.bytes == 4
                        ? (outline.is_float ? FindOutline<float, 1> : FindOutline<uint8_t, 4>)
                        : FindOutline<float, 4>;
  const int width = img->width;
  for (int32_t y = 0; y < img->height; ++y) {
    uint8_t* row = img->Row(y);
    int first, last;
    find(row, width, outline, &first, &last);
    if (first == width) {
      SetRun(row, 0, width - 1, fill);
      continue;
    }
    if (first > 0) SetRun(row, 0, first - 1, fill);
    if (last < width - 1) SetRun(row, last + 1, width - 1, fill);
  }
  return true;
}

PointF QuadraticBezierPoint(PointF p0, PointF p1, PointF p2, float t) {
  t = t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;  // NaN clamps to the start
  const PointF a{p0.x + (p1.x - p0.x) * t, p0.y + (p1.y - p0.y) * t};
  const PointF b{p1.x + (p2.x - p1.x) * t, p1.y + (p2.y - p1.y) * t};
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}
