#include "kit/colour_channels.h"

#include <tuple>

#include "kit/hot_loop.h"
#include "kit/image_rows.h"

namespace kit {
namespace {

struct Colour {
  float c1, c2, c3;
};

struct Add {
  float v[3];
  Colour operator()(Colour x) const { return {x.c1 + v[0], x.c2 + v[1], x.c3 + v[2]}; }
};

struct Multiply {
  float v[3];
  Colour operator()(Colour x) const { return {x.c1 * v[0], x.c2 * v[1], x.c3 * v[2]}; }
};

struct Twist {
  float m[3][4];
  float Row(int i, Colour x) const {
    return m[i][0] * x.c1 + m[i][1] * x.c2 + m[i][2] * x.c3 + m[i][3];
  }
  Colour operator()(Colour x) const { return {Row(0, x), Row(1, x), Row(2, x)}; }
};

// Steps run one after another on each pixel, each rounding to single precision as a
// pass of its own over the image would, so a chain costs one pass and gives the same
// result as running its steps one by one.
template <typename... Steps>
struct Chain {
  Colour operator()(Colour x) const { return Run(x, steps); }
  template <typename Tuple>
  static Colour Run(Colour x, const Tuple& t) {
    return std::apply([&](const auto&... s) { return ((x = s(x)), ...); }, t);
  }
  std::tuple<Steps...> steps;
};

template <typename Op>
KIT_INLINE void ColourRowsOf(const uint8_t* src, int src_stride, uint8_t* dst, int dst_stride,
                             int width, int height, const Op& op) {
  // A local copy: the rows written cannot alias it, so its constants stay in registers.
  const Op local = op;
  for (int y = 0; y < height; ++y) {
    const float* s = RowOf<float>(src, src_stride, y);
    float* d = RowOf<float>(dst, dst_stride, y);
    for (int x = 0; x < width; ++x) {
      // Channel 0 is written back with its own value, which keeps the store one whole
      // pixel wide.
      const float alpha = d[4 * x];
      const Colour out = local(Colour{s[4 * x + 1], s[4 * x + 2], s[4 * x + 3]});
      d[4 * x] = alpha;
      d[4 * x + 1] = out.c1;
      d[4 * x + 2] = out.c2;
      d[4 * x + 3] = out.c3;
    }
  }
}

using ToYCbCr = Chain<Twist, Multiply, Add>;
using FromYCbCr = Chain<Add, Multiply, Add, Twist>;

// One hot kernel per operation.
KIT_HOT void ColourRows(const uint8_t* src, int src_stride, uint8_t* dst, int dst_stride, int width,
                        int height, const Add& op) {
  ColourRowsOf(src, src_stride, dst, dst_stride, width, height, op);
}

KIT_HOT void ColourRows(const uint8_t* src, int src_stride, uint8_t* dst, int dst_stride, int width,
                        int height, const Multiply& op) {
  ColourRowsOf(src, src_stride, dst, dst_stride, width, height, op);
}

KIT_HOT void ColourRows(const uint8_t* src, int src_stride, uint8_t* dst, int dst_stride, int width,
                        int height, const Twist& op) {
  ColourRowsOf(src, src_stride, dst, dst_stride, width, height, op);
}

KIT_HOT void ColourRows(const uint8_t* src, int src_stride, uint8_t* dst, int dst_stride, int width,
                        int height, const ToYCbCr& op) {
  ColourRowsOf(src, src_stride, dst, dst_stride, width, height, op);
}

KIT_HOT void ColourRows(const uint8_t* src, int src_stride, uint8_t* dst, int dst_stride, int width,
                        int height, const FromYCbCr& op) {
  ColourRowsOf(src, src_stride, dst, dst_stride, width, height, op);
}

template <typename Op>
Status ForEachColour(const void* src, int src_stride, void* dst, int dst_stride, int width,
                     int height, const Op& op) {
  if (Status s = CheckImage(src, src_stride, width, height, sizeof(float)); s != kOk) return s;
  if (Status s = CheckImage(dst, dst_stride, width, height, sizeof(float)); s != kOk) return s;
  ColourRows(static_cast<const uint8_t*>(src), src_stride, static_cast<uint8_t*>(dst), dst_stride,
             width, height, op);
  return kOk;
}

Add AddOf(const float v[3]) {
  return Add{{v[0], v[1], v[2]}};
}
Multiply MultiplyOf(const float v[3]) {
  return Multiply{{v[0], v[1], v[2]}};
}

constexpr Twist kRGBToYCbCr{{{0.299f, 0.587f, 0.114f, 0.0f},
                             {-0.168736f, -0.331264f, 0.5f, 0.5f},
                             {0.5f, -0.418688f, -0.081312f, 0.5f}}};
constexpr Multiply kToStudioRange{{219.0f / 255.0f, 224.0f / 255.0f, 224.0f / 255.0f}};
constexpr Add kStudioOffset{{16.0f / 255.0f, 16.0f / 255.0f, 16.0f / 255.0f}};

constexpr Add kRemoveStudioOffset{{-16.0f / 255.0f, -16.0f / 255.0f, -16.0f / 255.0f}};
constexpr Multiply kFromStudioRange{{255.0f / 219.0f, 255.0f / 224.0f, 255.0f / 224.0f}};
constexpr Add kCentreChroma{{0.0f, -0.5f, -0.5f}};
constexpr Twist kYCbCrToRGB{
    {{1.0f, 0.0f, 1.402f, 0.0f}, {1.0f, -0.344f, -0.714f, 0.0f}, {1.0f, 1.772f, 0.0f, 0.0f}}};

}  // namespace

Status AddConstantColour(const void* src, int src_stride, void* dst, int dst_stride, int width,
                         int height, const float v[3]) {
  if (v == nullptr) return kNullPointer;
  return ForEachColour(src, src_stride, dst, dst_stride, width, height, AddOf(v));
}

Status MultiplyConstantColour(const void* src, int src_stride, void* dst, int dst_stride, int width,
                              int height, const float v[3]) {
  if (v == nullptr) return kNullPointer;
  return ForEachColour(src, src_stride, dst, dst_stride, width, height, MultiplyOf(v));
}

Status ColorTwistColour(const void* src, int src_stride, void* dst, int dst_stride, int width,
                        int height, const float m[3][4]) {
  if (m == nullptr) return kNullPointer;
  Twist twist;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) twist.m[i][j] = m[i][j];
  return ForEachColour(src, src_stride, dst, dst_stride, width, height, twist);
}

Status RGBToYCbCrColour(const void* src, int src_stride, void* dst, int dst_stride, int width,
                        int height) {
  return ForEachColour(src, src_stride, dst, dst_stride, width, height,
                       ToYCbCr{{kRGBToYCbCr, kToStudioRange, kStudioOffset}});
}

Status YCbCrToRGBColour(const void* src, int src_stride, void* dst, int dst_stride, int width,
                        int height) {
  return ForEachColour(
      src, src_stride, dst, dst_stride, width, height,
      FromYCbCr{{kRemoveStudioOffset, kFromStudioRange, kCentreChroma, kYCbCrToRGB}});
}

}  // namespace kit
