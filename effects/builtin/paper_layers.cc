/*
 * Turns the slicing parameters and a frame's pixels into the numbers from which a collage is
 * painted. BuildLevelTable comes first: its table T gives each grey level a layer value, and V
 * lists those values in layer order. The LayerMeans template then sorts pixels into layers by
 * matching T[grey] against V, and its means feed MixLayerColours. ApplyLayerContrast works on the
 * mixed colours and needs the pixel counts from the same statistics. Nothing is kept between
 * calls; all arrays belong to the caller.
 */
#include "effects/builtin/paper_layers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace paper {

int32_t LayerCountOf(float layers) {
  const float scaled = 6.0f * layers;
  // Written as a negated comparison so that a NaN also gives 2. The cap at 6 comes before the
  // cast, which keeps huge values in integer range; layers = 0.5 gives 2 + 3 = 5.
  if (!(scaled > 0.0f)) return 2;
  return 2 + std::min(static_cast<int32_t>(std::min(scaled, 6.0f)), kMaxLayers - 2);
}

// Balance 0.5 gives 127.5, hence 127. The limits matter to BuildLevelTable, which divides by both
// p and 255 - p.
int32_t PivotOf(float balance) {
  const float pivot = balance * 229.5f + 12.75f;
  if (!(pivot >= 1.0f)) return 1;
  return pivot >= 254.0f ? 254 : static_cast<int32_t>(pivot);
}

// t is the weight of a. Dividing by 256 rather than 255 means that even a full weight loses a
// little: a = 200, t = 255 gives 51000 >> 8 = 199.
int32_t LerpColorByte(uint8_t a, uint8_t b, uint8_t t) {
  return (a * t + b * (255 - t)) >> 8;
}

uint8_t WeightOf(float value) {
  const float scaled = value * 255.0f;
  if (!(scaled > 0.0f)) return 0;
  return scaled >= 255.0f ? 255 : static_cast<uint8_t>(scaled);
}

int32_t BrightnessOf(const LayerRgb& colour) {
  // The weights add up to 255, so white gives 254.
  return (76 * colour.red + 149 * colour.green + 30 * colour.blue) >> 8;
}

LayerRgb RgbOf(uint32_t colour) {
  return {static_cast<uint8_t>(colour & 0xFF), static_cast<uint8_t>((colour >> 8) & 0xFF),
          static_cast<uint8_t>((colour >> 16) & 0xFF)};
}

void MixLayerColours(const LayerStats& stats, int32_t n, const uint8_t V[], uint32_t foreground,
                     uint32_t background, uint8_t blend, LayerRgb colours[]) {
  const LayerRgb f = RgbOf(foreground), b = RgbOf(background);
  // A level of 255 leans to the foreground and 0 to the background; a blend of 255 favours the
  // mean. With mean 100, fore 255, back 0, level 255 and blend 127 the ramp is 254 and the result
  // (12700 + 32512) >> 8 = 176.
  auto mix = [&](uint32_t mean, uint8_t fore, uint8_t back, uint8_t level) {
    const uint8_t ramp = static_cast<uint8_t>(LerpColorByte(fore, back, level));
    return static_cast<uint8_t>(
        LerpColorByte(static_cast<uint8_t>(std::min(mean, 255u)), ramp, blend));
  };
  for (int32_t i = 0; i < n; ++i) {
    colours[i].red = mix(stats.red[i], f.red, b.red, V[i]);
    colours[i].green = mix(stats.green[i], f.green, b.green, V[i]);
    colours[i].blue = mix(stats.blue[i], f.blue, b.blue, V[i]);
  }
}

namespace {

// The integer division first, then the single-precision product, truncated.
int32_t ContrastStep(int32_t span, int32_t weight, int32_t half, float contrast) {
  // Span 155, weight 1, half 2 and contrast 0.5 give 77, then 38.5, hence 38.
  return static_cast<int32_t>(static_cast<float>(span * weight / half) * contrast);
}

// The step is a share of the distance left to 255, so bright channels move less; Lower mirrors
// this with the distance to 0.
void Raise(LayerRgb& colour, int32_t weight, int32_t half, float contrast) {
  for (uint8_t* v : {&colour.red, &colour.green, &colour.blue})
    *v = static_cast<uint8_t>(std::min(*v + ContrastStep(255 - *v, weight, half, contrast), 255));
}

void Lower(LayerRgb& colour, int32_t weight, int32_t half, float contrast) {
  for (uint8_t* v : {&colour.red, &colour.green, &colour.blue})
    *v = static_cast<uint8_t>(std::max(*v - ContrastStep(*v, weight, half, contrast), 0));
}

}  // namespace

void ApplyLayerContrast(LayerRgb colours[], const uint32_t counts[], int32_t n, float contrast) {
  // With an odd n the middle layer belongs to neither half and keeps its colour: n = 5 pairs 0
  // with 4 and 1 with 3, leaving 2.
  const int32_t half = std::max(n / 2, 1);
  int32_t dark = 0, light = 0;
  // Each side is represented by its non-empty layer nearest the middle, since an empty layer has
  // no mean of its own. A side without pixels leaves its index at 0.
  for (int32_t j = half - 1; j >= 0; --j) {
    if (counts[j] != 0) {
      dark = j;
      break;
    }
  }
  for (int32_t k = n - half; k < n; ++k) {
    if (counts[k] != 0) {
      light = k;
      break;
    }
  }
  // Decided before the loop, which changes the very colours compared here. On a tie the upper
  // layers are raised.
  const bool dark_is_brighter = BrightnessOf(colours[dark]) > BrightnessOf(colours[light]);
  for (int32_t e = 0; e < half; ++e) {
    const int32_t j = e, k = n - 1 - e, weight = half - e;
    Raise(colours[dark_is_brighter ? j : k], weight, half, contrast);
    Lower(colours[dark_is_brighter ? k : j], weight, half, contrast);
  }
}

// The weight belongs to base, the colour just painted: base 200, running 0 and weight 127 give
// 25400 >> 8 = 99.
LayerRgb NextShadowColour(const LayerRgb& running, const LayerRgb& base, uint8_t weight) {
  return {static_cast<uint8_t>(LerpColorByte(base.red, running.red, weight)),
          static_cast<uint8_t>(LerpColorByte(base.green, running.green, weight)),
          static_cast<uint8_t>(LerpColorByte(base.blue, running.blue, weight))};
}

}  // namespace paper

void BuildLevelTable(float balance, int32_t n, uint8_t T[256], uint8_t V[]) {
  n = std::clamp(n, 2, paper::kMaxLayers);
  uint8_t A[paper::kMaxLayers];
  const float step = 255.0f / static_cast<float>(n - 1);
  for (int32_t i = 0; i < n; ++i)
    A[i] = static_cast<uint8_t>(
        std::clamp(static_cast<int32_t>(static_cast<float>(i) * step), 0, 255));
  // The inner values pass through a byte-to-unit-and-back round trip in double
  // precision, which drops some of them by one.
  for (int32_t i = 1; i < n - 1; ++i)
    A[i] = static_cast<uint8_t>(std::min(A[i] * (1.0 / 255.0) * 255.0, 255.0));

  uint8_t B[256] = {};
  const float q = 255.0f / static_cast<float>(n);
  for (int32_t i = 0; i < n; ++i) {
    // Neighbouring bands share their boundary level and the later layer overwrites it: for n = 5,
    // q is 51 and B[51] ends as A[1].
    const int32_t lo = static_cast<int32_t>(static_cast<float>(i) * q);
    const int32_t hi = std::min(static_cast<int32_t>(static_cast<float>(i + 1) * q), 255);
    for (int32_t x = lo; x <= hi; ++x) B[x] = A[i];
  }
  // Covers a last band whose end, computed in float, truncates to 254.
  B[255] = A[n - 1];

  const int32_t p = paper::PivotOf(balance);
  // Greys below the pivot are stretched over B[0..126] and the rest over B[128..255], so a higher
  // balance sends more greys to the lower layers.
  for (int32_t x = 0; x < p; ++x) T[x] = B[(127 * x) / p];
  for (int32_t x = 255; x >= p; --x) T[x] = B[255 - (127 * (255 - x)) / (255 - p)];
  // V must be copied after the round trip above, because LayerMeans matches T's entries to V by
  // equality.
  std::memcpy(V, A, static_cast<size_t>(n));
}

uint8_t* PixelAddress(const ImageBuffer& image, uint32_t x, uint32_t y, int32_t channel) {
  if (image.data == nullptr) return nullptr;
  const int64_t offset =
      static_cast<int64_t>(y) * image.stride + static_cast<int64_t>(x) * image.bytes_per_pixel;
  // The offset is computed in 64 bits so that this test sees the true value; LayerMeans stops at
  // the first row refused here.
  if (offset > std::numeric_limits<int32_t>::max()) return nullptr;
  return image.data + offset + channel;
}

namespace {

uint8_t GreyLevel(uint8_t sample) {
  return sample;
}
uint8_t GreyLevel(float sample) {
  return paper::WeightOf(sample);
}

// A float sum of samples in 0..1 as a byte sum: trunc(sum x 255), nothing below 0.
uint64_t ByteSum(double sum) {
  const double scaled = sum * 255.0;
  if (!(scaled > 0.0)) return 0;
  // Converting a double beyond the 64-bit range is undefined, so the bound sits just below 2^64.
  return scaled >= 1.8e19 ? UINT64_MAX : static_cast<uint64_t>(scaled);
}
uint64_t ByteSum(uint64_t sum) {
  return sum;
}

// The statistics of every format: 64-bit sums for bytes and double sums for floats, so
// that no frame size wraps or swamps them; the means fit the caller's 32-bit arrays.
template <typename Sample, int kGrey, int kRed, int kGreen, int kBlue>
bool LayerMeans(const ImageBuffer& colour, const ImageBuffer& grey, int32_t n, const uint8_t T[256],
                const uint8_t V[], uint32_t red[], uint32_t green[], uint32_t blue[],
                uint32_t counts[]) {
  using Sum = std::conditional_t<std::is_floating_point_v<Sample>, double, uint64_t>;
  n = std::clamp(n, 0, paper::kMaxLayers);
  constexpr int32_t kPixelBytes = 4 * sizeof(Sample);
  const int32_t width = std::min(colour.width, grey.width);
  const int32_t height = std::min(colour.height, grey.height);
  const bool grey_plane = grey.bytes_per_pixel == static_cast<int32_t>(sizeof(Sample));
  if (n == 0 || width < 1 || height < 1 || colour.bytes_per_pixel != kPixelBytes ||
      (grey.bytes_per_pixel != kPixelBytes && !grey_plane) || !colour.IsUsable() ||
      !grey.IsUsable()) {
    return true;
  }
  const int32_t grey_step = grey_plane ? 1 : 4, grey_channel = grey_plane ? 0 : kGrey;
  // The layer of every level, n for a level that no layer has.
  uint8_t layer_of[256];
  // Index n is a spare bucket for unmatched levels, which is why the sums below have kMaxLayers +
  // 1 entries.
  std::memset(layer_of, n, sizeof layer_of);
  // Runs downwards so that the lowest layer wins if two share a value.
  for (int32_t i = n - 1; i >= 0; --i) layer_of[V[i]] = static_cast<uint8_t>(i);
  uint8_t layer_of_grey[256];
  for (int g = 0; g < 256; ++g) layer_of_grey[g] = layer_of[T[g]];

  Sum sums[paper::kMaxLayers + 1][3] = {};
  uint64_t pixels[paper::kMaxLayers + 1] = {};
  for (int32_t y = 0; y < height; ++y) {
    const Sample* c = reinterpret_cast<const Sample*>(PixelAddress(colour, 0, y, 0));
    const Sample* g = reinterpret_cast<const Sample*>(PixelAddress(grey, 0, y, 0));
    if (c == nullptr || g == nullptr) break;
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t layer = layer_of_grey[GreyLevel(g[grey_step * x + grey_channel])];
      sums[layer][0] += c[4 * x + kRed];
      sums[layer][1] += c[4 * x + kGreen];
      sums[layer][2] += c[4 * x + kBlue];
      ++pixels[layer];
    }
  }
  for (int32_t i = 0; i < n; ++i) {
    // Incoming counts and means join the division as if they were earlier counts and sums, so only
    // zeroed arrays yield plain means.
    const uint64_t count = pixels[i] + counts[i];
    counts[i] = static_cast<uint32_t>(std::min<uint64_t>(count, UINT32_MAX));
    // Avoids dividing by zero and leaves the caller's colour entries untouched.
    if (count == 0) continue;
    uint32_t* means[3] = {&red[i], &green[i], &blue[i]};
    for (int c = 0; c < 3; ++c)
      *means[c] =
          static_cast<uint32_t>(std::min<uint64_t>((ByteSum(sums[i][c]) + *means[c]) / count, 255));
  }
  return true;
}

}  // namespace

bool LayerMeanColors_BGRA8(const ImageBuffer& colour, const ImageBuffer& grey, int32_t n,
                           const uint8_t T[256], const uint8_t V[], uint32_t red[],
                           uint32_t green[], uint32_t blue[], uint32_t counts[]) {
  // The channel arguments are grey, red, green, blue; grey is read from the red position of a
  // four-channel image.
  return LayerMeans<uint8_t, 2, 2, 1, 0>(colour, grey, n, T, V, red, green, blue, counts);
}

bool LayerMeanColors_ARGB8(const ImageBuffer& colour, const ImageBuffer& grey, int32_t n,
                           const uint8_t T[256], const uint8_t V[], uint32_t red[],
                           uint32_t green[], uint32_t blue[], uint32_t counts[]) {
  return LayerMeans<uint8_t, 1, 1, 2, 3>(colour, grey, n, T, V, red, green, blue, counts);
}

bool LayerMeanColors_BGRA32F(const ImageBuffer& colour, const ImageBuffer& grey, int32_t n,
                             const uint8_t T[256], const uint8_t V[], uint32_t red[],
                             uint32_t green[], uint32_t blue[], uint32_t counts[]) {
  return LayerMeans<float, 2, 2, 1, 0>(colour, grey, n, T, V, red, green, blue, counts);
}

bool LayerMeanColors_ARGB32F(const ImageBuffer& colour, const ImageBuffer& grey, int32_t n,
                             const uint8_t T[256], const uint8_t V[], uint32_t red[],
                             uint32_t green[], uint32_t blue[], uint32_t counts[]) {
  return LayerMeans<float, 1, 1, 2, 3>(colour, grey, n, T, V, red, green, blue, counts);
}
