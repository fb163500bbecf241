#include "kit/colour_channels.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>
#include <tuple>

#include "kit/hot_loop.h"
#include "kit/image_rows.h"
#include "kit/prefetch.h"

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

// The steps once more as lanes of whole pixels, for the AVX2 rows: two pixels to a
// register, lane 0 of each (alpha) computed for nothing and replaced by the destination's.
// A step's constants are laid out per lane; a twist's column k holds m[0..2][k], and its
// sum runs left to right as in Twist::Row.
enum class StepKind { kAdd, kMultiply, kTwist };

struct LaneStep {
  float lanes[4][4];
};

struct LaneProgram {
  LaneStep steps[4];
  int count = 0;
};

void AppendSteps(LaneProgram& p, const Add& a) {
  p.steps[p.count++] = {{{0.0f, a.v[0], a.v[1], a.v[2]}}};
}
void AppendSteps(LaneProgram& p, const Multiply& m) {
  p.steps[p.count++] = {{{0.0f, m.v[0], m.v[1], m.v[2]}}};
}
void AppendSteps(LaneProgram& p, const Twist& t) {
  LaneStep step{};
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 3; ++i) step.lanes[k][i + 1] = t.m[i][k];
  p.steps[p.count++] = step;
}
template <typename... Steps>
void AppendSteps(LaneProgram& p, const Chain<Steps...>& c) {
  std::apply([&](const auto&... s) { (AppendSteps(p, s), ...); }, c.steps);
}

template <typename Op>
LaneProgram ProgramOf(const Op& op) {
  LaneProgram p;
  AppendSteps(p, op);
  return p;
}

// The kinds of an operation's steps in order, for the AVX2 rows to be built for.
template <StepKind... kKinds>
struct KindList {};

template <typename Step>
struct KindOf;
template <>
struct KindOf<Add> {
  static constexpr StepKind value = StepKind::kAdd;
};
template <>
struct KindOf<Multiply> {
  static constexpr StepKind value = StepKind::kMultiply;
};
template <>
struct KindOf<Twist> {
  static constexpr StepKind value = StepKind::kTwist;
};

template <typename Step>
KindList<KindOf<Step>::value> KindsOf(const Step&) {
  return {};
}
template <typename... Steps>
KindList<KindOf<Steps>::value...> KindsOf(const Chain<Steps...>&) {
  return {};
}

template <StepKind kKind>
[[gnu::target("avx2")]] inline __m256 StepLanes(const __m256* k, __m256 x) {
  if constexpr (kKind == StepKind::kAdd) {
    return _mm256_add_ps(x, k[0]);
  } else if constexpr (kKind == StepKind::kMultiply) {
    return _mm256_mul_ps(x, k[0]);
  } else {
    const __m256 t0 = _mm256_mul_ps(k[0], _mm256_permute_ps(x, 0x55));
    const __m256 t1 = _mm256_mul_ps(k[1], _mm256_permute_ps(x, 0xAA));
    const __m256 t2 = _mm256_mul_ps(k[2], _mm256_permute_ps(x, 0xFF));
    return _mm256_add_ps(_mm256_add_ps(_mm256_add_ps(t0, t1), t2), k[3]);
  }
}

// Every step on one register of two pixels, then the destination's alpha put back.
template <StepKind... kKinds>
[[gnu::target("avx2")]] inline __m256 PairLanes(const __m256 (*c)[4], __m256 x, __m256 kept) {
  int i = 0;
  ((x = StepLanes<kKinds>(c[i++], x)), ...);
  return _mm256_blend_ps(x, kept, 0x11);
}

// An odd last pixel goes through a pair of its own, padded with zeros.
template <StepKind... kKinds>
[[gnu::target("avx2")]] void ColourRowsAvx2(KindList<kKinds...>, const uint8_t* src, int src_stride,
                                            uint8_t* dst, int dst_stride, int width, int height,
                                            const LaneProgram& program) {
  __m256 c[sizeof...(kKinds)][4];
  for (int i = 0; i < program.count; ++i)
    for (int k = 0; k < 4; ++k)
      c[i][k] = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(program.steps[i].lanes[k]));
  for (int y = 0; y < height; ++y) {
    const float* s = RowOf<float>(src, src_stride, y);
    float* d = RowOf<float>(dst, dst_stride, y);
    int x = 0;
    for (; x + 2 <= width; x += 2) {
      if (x % 16 == 0) {
        PrefetchBlockAhead(s + 4 * x);
        PrefetchBlockAheadForWriting(d + 4 * x);
      }
      _mm256_storeu_ps(d + 4 * x, PairLanes<kKinds...>(c, _mm256_loadu_ps(s + 4 * x),
                                                       _mm256_loadu_ps(d + 4 * x)));
    }
    if (x < width) {
      float pair[8] = {}, kept[8] = {};
      std::memcpy(pair, s + 4 * x, 4 * sizeof(float));
      std::memcpy(kept, d + 4 * x, 4 * sizeof(float));
      _mm256_storeu_ps(pair, PairLanes<kKinds...>(c, _mm256_loadu_ps(pair), _mm256_loadu_ps(kept)));
      std::memcpy(d + 4 * x, pair, 4 * sizeof(float));
    }
  }
}

// The plain rows, for processors without AVX2.
template <typename Op>
void ColourRowsOf(const uint8_t* src, int src_stride, uint8_t* dst, int dst_stride, int width,
                  int height, const Op& op) {
  // A local copy: the rows written cannot alias it, so its constants stay in registers.
  const Op local = op;
  for (int y = 0; y < height; ++y) {
    const float* s = RowOf<float>(src, src_stride, y);
    float* d = RowOf<float>(dst, dst_stride, y);
    InPrefetchedBlocks(s, 4 * sizeof(float), width, [&](int begin, int end) {
      for (int x = begin; x < end; ++x) {
        // Channel 0 is written back with its own value, which keeps the store one whole
        // pixel wide.
        const float alpha = d[4 * x];
        const Colour out = local(Colour{s[4 * x + 1], s[4 * x + 2], s[4 * x + 3]});
        d[4 * x] = alpha;
        d[4 * x + 1] = out.c1;
        d[4 * x + 2] = out.c2;
        d[4 * x + 3] = out.c3;
      }
    });
  }
}

using ToYCbCr = Chain<Twist, Multiply, Add>;
using FromYCbCr = Chain<Add, Multiply, Add, Twist>;

template <typename Op>
Status ForEachColour(const void* src, int src_stride, void* dst, int dst_stride, int width,
                     int height, const Op& op) {
  if (Status s = CheckImage(src, src_stride, width, height, sizeof(float)); s != kOk) return s;
  if (Status s = CheckImage(dst, dst_stride, width, height, sizeof(float)); s != kOk) return s;
  if (HasAvx2())
    ColourRowsAvx2(KindsOf(op), static_cast<const uint8_t*>(src), src_stride,
                   static_cast<uint8_t*>(dst), dst_stride, width, height, ProgramOf(op));
  else
    ColourRowsOf(static_cast<const uint8_t*>(src), src_stride, static_cast<uint8_t*>(dst),
                 dst_stride, width, height, op);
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
