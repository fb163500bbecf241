// The pixel kernels of "Gradient Fill Pro" over whole random frames of every code, sizes
// from 1 x 1 to odd widths past any vector length, against a plain per-pixel form of
// their formulas: every byte must match (floats bit for bit), and nothing past a row's
// end may change.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "effects/motion/gradient_kernels.h"

namespace {

constexpr uint32_t kFrameCodes[] = {kFormatBGRA8, kFormatARGB8, kFormatBGRAF, kFormatARGBF};

bool IsFloat(uint32_t format) {
  return format == kFormatBGRAF || format == kFormatARGBF;
}

// Memory positions of blue, green, red and alpha.
struct Slots {
  // The positions count samples, not bytes; RandomImage::Byte scales them by the sample size.
  // Alpha-first codes are the mirror image of alpha-last ones, so blue moves from 0 to 3 and alpha
  // from 3 to 0.
  explicit Slots(uint32_t format) {
    const bool alpha_last = format == kFormatBGRA8 || format == kFormatBGRAF;
    b = alpha_last ? 0 : 3;
    g = alpha_last ? 1 : 2;
    r = alpha_last ? 2 : 1;
    a = alpha_last ? 3 : 0;
  }
  int b, g, r, a;
};

// An image of random samples whose rows end in a padding of random bytes; alphas lean to
// 0 and the full value, where the kernels take other branches.
class RandomImage {
 public:
  RandomImage(std::mt19937& rng, uint32_t frame_format, int width, int height, bool mask)
      : floats_(IsFloat(frame_format)), channels_(mask ? 1 : 4) {
    const int sample = floats_ ? 4 : 1;
    const int bpp = channels_ * sample;
    // Byte images get 1 to 4 bytes of padding, never none, so a 7-pixel BGRA8 row takes 29 to 32
    // bytes. Float images get 0 to 3 whole samples, which keeps the stride a multiple of 4 and
    // every row aligned for the float pointers used in ReferenceCompose.
    const int pad = std::uniform_int_distribution<int>(0, 3)(rng) * sample + (floats_ ? 0 : 1);
    const int stride = width * bpp + pad;
    bytes_.resize(static_cast<size_t>(stride) * height);
    // This fills the padding as well. The loop below rewrites only the samples, so the padding
    // keeps random values that an overrunning write would very likely disturb.
    for (uint8_t& b : bytes_) b = static_cast<uint8_t>(rng());
    const uint32_t format = mask ? (floats_ ? kFormatGrayF : kFormatGray8) : frame_format;
    // The view works on bytes_ in place, which is why Bytes() shows what a kernel wrote. The
    // vector must not be resized after this point.
    view.Attach(bytes_.data(), width, height, stride, bpp, format, 1);
    // A mask has no alpha. With one channel, i % channels_ is 0 and never equals -1, so masks are
    // not pushed towards the extremes.
    const int alpha = mask ? -1 : Slots(frame_format).a;
    std::uniform_int_distribution<int> pick(0, 5);
    for (int y = 0; y < height; ++y) {
      for (int i = 0; i < width * channels_; ++i) {
        const int choice = pick(rng);
        // Two of the six picks force an alpha to 0 or 255, so about a third of the alphas are
        // extreme. The pick is drawn for every sample, used or not.
        const bool extreme = i % channels_ == alpha && choice < 2;
        const int byte = extreme ? (choice == 0 ? 0 : 255) : static_cast<int>(rng() & 255);
        if (floats_) {
          // Mostly exact bytes over 255, sometimes any value in 0..1.
          const float v = choice == 5 && !extreme
                              ? std::uniform_real_distribution<float>(0.0f, 1.0f)(rng)
                              : static_cast<float>(byte) / 255.0f;
          std::memcpy(view.Row(y) + 4 * i, &v, 4);
        } else {
          view.Row(y)[i] = static_cast<uint8_t>(byte);
        }
      }
    }
  }

  // Address of one sample, for float images too. In a float frame, pixel 2 and slot 3 lie (2 * 4 +
  // 3) * 4 = 44 bytes into the row. Masks have slot 0 only.
  uint8_t* Byte(int x, int y, int slot) { return view.Row(y) + (x * channels_ + slot) * Sample(); }
  float Float(int x, int y, int slot) {
    float v;
    std::memcpy(&v, Byte(x, y, slot), 4);
    return v;
  }
  void SetFloat(int x, int y, int slot, float v) { std::memcpy(Byte(x, y, slot), &v, 4); }
  // The whole buffer, row padding included, so that comparing two of these also shows writes past
  // a row's end.
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

  ImageBuffer view;

 private:
  int Sample() const { return floats_ ? 4 : 1; }
  bool floats_;
  int channels_;
  std::vector<uint8_t> bytes_;
};

// ---- Plain per-pixel forms of the formulas.

uint32_t ByteOfUnit(float v) {
  // Truncates instead of rounding: 0.5 gives 127.5 and so 127. Values above 1 stop at 255, while
  // negative ones and NaN fail the comparison and become 0.
  const float scaled = v * 255.0f;
  return scaled > 0.0f ? static_cast<uint32_t>(std::min(scaled, 255.0f)) : 0u;
}

// The line through the middle of the gradient, at right angles to its axis: a * x + b * y + c is
// the signed distance from it, negative on the side of the first end. flat marks ends too close
// together to give a direction.
struct Line {
  double a, b, c;
  float distance;
  bool flat;
};

// Worked in single precision and widened only on return, because the float frames are compared bit
// for bit. For ends (0, 0) and (10, 0) the middle is (5, 0), a and b become 1 and 0, c is -5 and
// distance is 10. At x = 0 the line then gives -5 and at x = 10 it gives 5.
Line LineOf(const GradientEnd& p1, const GradientEnd& p2) {
  const float dx = p2.x - p1.x, dy = p1.y - p2.y;
  const float distance = std::sqrt(dx * dx + dy * dy);
  const float mx = (p1.x + p2.x) / 2.0f, my = (p1.y + p2.y) / 2.0f;
  float a = mx - p1.x, b = my - p1.y;
  float c = -(a * mx + b * my);
  const float n = std::sqrt(a * a + b * b);
  // When the ends coincide, a and b are 0 and stay undivided. TOf does not use them then, since
  // flat is set.
  if (std::fabs(n) > 1e-6f) {
    a /= n;
    b /= n;
    c /= n;
  }
  // Written as a negated comparison so that a NaN distance also counts as flat.
  return {a, b, c, distance, !(static_cast<double>(distance) > 1e-6)};
}

float TOf(const Line& line, float aspect, int x, int y) {
  if (line.flat) return 0.0f;
  // Only y is scaled by the aspect; x is taken as it is.
  const float ya = static_cast<float>(y) * aspect;
  // The sum is formed in double and rounded to float once, before the division. Rounding at any
  // other point could change the last bit of a float result, or tip a byte's truncated step.
  const float s = static_cast<float>(line.b * static_cast<double>(ya) +
                                     line.a * static_cast<double>(x) + line.c);
  // The signed distance runs from minus half to plus half of the axis length, so adding 0.5 makes
  // t 0 at the first end and 1 at the second. Beyond the ends it is held at 0 or 1, and a NaN
  // fails both comparisons and gives 0.
  const float t = s / line.distance + 0.5f;
  if (t >= 1.0f) return 1.0f;
  return t > 0.0f ? t : 0.0f;
}

void ReferenceGradient(uint32_t format, float aspect, RandomImage& layer, RandomImage* opacity,
                       RandomImage* blend, const GradientEnd& p1, const GradientEnd& p2) {
  const Line line = LineOf(p1, p2);
  const Slots s(format);
  // Listed as blue, green, red, from the high byte down, to match the order of slots below.
  const int c1[3] = {static_cast<int>(p1.colour >> 16 & 255),
                     static_cast<int>(p1.colour >> 8 & 255), static_cast<int>(p1.colour & 255)};
  const int c2[3] = {static_cast<int>(p2.colour >> 16 & 255),
                     static_cast<int>(p2.colour >> 8 & 255), static_cast<int>(p2.colour & 255)};
  const int slots[3] = {s.b, s.g, s.r};
  for (int y = 0; y < layer.view.height; ++y) {
    for (int x = 0; x < layer.view.width; ++x) {
      const float t = TOf(line, aspect, x, y);
      for (int i = 0; i < 3; ++i) {
        if (IsFloat(format)) {
          layer.SetFloat(x, y, slots[i],
                         t * (c2[i] * 0.003921569f) + (1.0f - t) * (c1[i] * 0.003921569f));
        } else {
          // The weights k and 255 - k always sum to 255, so the quotient fits a byte. With t =
          // 0.5, k is 127, and going from 10 to 200 gives (127 * 200 + 128 * 10) / 255 = 104.
          const uint32_t k = static_cast<uint32_t>(t * 255.0f);
          *layer.Byte(x, y, slots[i]) = static_cast<uint8_t>((k * c2[i] + (255 - k) * c1[i]) / 255);
        }
      }
      if (IsFloat(format))
        layer.SetFloat(x, y, s.a, 1.0f);
      else
        *layer.Byte(x, y, s.a) = 255;
    }
  }
  const auto mask = [&](RandomImage* image, float v1, float v2) {
    // With equal values at both ends the mask is not written at all. The kernel is held to this
    // too, since its mask must keep the same random bytes. Otherwise the mask is filled over its
    // own size, which may exceed the layer's.
    if (image == nullptr || !(std::fabs(v1 - v2) > 1e-6f)) return;
    for (int y = 0; y < image->view.height; ++y) {
      for (int x = 0; x < image->view.width; ++x) {
        const float t = TOf(line, aspect, x, y);
        if (IsFloat(format)) {
          image->SetFloat(x, y, 0, t * v2 + (1.0f - t) * v1);
        } else {
          // The end values are cut to whole bytes before mixing, which also clamps them to 0..255.
          // The float branch above mixes them unclamped, so a float mask can hold values outside
          // 0..1.
          const uint32_t k = static_cast<uint32_t>(t * 255.0f);
          *image->Byte(x, y, 0) =
              static_cast<uint8_t>((k * ByteOfUnit(v2) + (255 - k) * ByteOfUnit(v1)) / 255);
        }
      }
    }
  };
  mask(opacity, p1.opacity, p2.opacity);
  mask(blend, p1.blend, p2.blend);
}

// Starts from a width far above any used here, so the first image always lowers it.
int CommonWidth(std::initializer_list<const RandomImage*> images) {
  int w = 1 << 30;
  for (const RandomImage* i : images) w = std::min(w, i->view.width);
  return w;
}
int CommonHeight(std::initializer_list<const RandomImage*> images) {
  int h = 1 << 30;
  for (const RandomImage* i : images) h = std::min(h, i->view.height);
  return h;
}

void ReferenceTint(uint32_t format, RandomImage& picture, RandomImage& source, RandomImage& opacity,
                   RandomImage& blend, bool use_opacity, bool use_blend) {
  const Slots s(format);
  // Only images that are read limit the area: the source and the blend mask count when blending,
  // the opacity mask when opacity is applied. The picture always counts.
  std::vector<const RandomImage*> used{&picture};
  if (use_blend) used.insert(used.end(), {&source, &blend});
  if (use_opacity) used.push_back(&opacity);
  int w = picture.view.width, h = picture.view.height;
  for (const RandomImage* i : used) {
    w = std::min(w, i->view.width);
    h = std::min(h, i->view.height);
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (use_blend) {
        for (int c : {s.b, s.g, s.r}) {
          if (IsFloat(format)) {
            const float m = blend.Float(x, y, 0);
            picture.SetFloat(x, y, c,
                             m * picture.Float(x, y, c) + (1.0f - m) * source.Float(x, y, c));
          } else {
            // A mask of 255 keeps the picture and 0 restores the source. For source 100, picture
            // 200 and m = 64 the result is (100 * 191 + 200 * 64) / 255 = 125.
            const uint32_t m = *blend.Byte(x, y, 0);
            *picture.Byte(x, y, c) = static_cast<uint8_t>(
                (*source.Byte(x, y, c) * (255 - m) + *picture.Byte(x, y, c) * m) / 255);
          }
        }
      }
      // The mask replaces the picture's alpha; it is not multiplied into it. Blending touches only
      // the colours, so the two steps do not affect each other.
      if (use_opacity) {
        if (IsFloat(format))
          picture.SetFloat(x, y, s.a, opacity.Float(x, y, 0));
        else
          *picture.Byte(x, y, s.a) = *opacity.Byte(x, y, 0);
      }
    }
  }
}

void ReferenceCombine(uint32_t format, RandomImage& source, RandomImage& destination,
                      RandomImage& solid, RandomImage& transparent, bool write_colour) {
  const Slots s(format);
  const int w = CommonWidth({&source, &destination, &solid, &transparent});
  const int h = CommonHeight({&source, &destination, &solid, &transparent});
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (IsFloat(format)) {
        // All three alphas are read before anything is written, because the two layers' own alphas
        // are overwritten further down. The source alpha shares out the pixel: the solid layer
        // gets as of it and the transparent layer the rest.
        const float as = source.Float(x, y, s.a), al = solid.Float(x, y, s.a),
                    at = transparent.Float(x, y, s.a);
        const float alpha = al * as + (1.0f - as) * at;
        if (write_colour) {
          for (int c : {s.b, s.g, s.r}) {
            // Each colour is weighted by its layer's contribution and divided by their sum. Where
            // the sum is practically 0 the solid layer's colour is taken undivided.
            const float v = std::fabs(alpha) > 1e-6f
                                ? (solid.Float(x, y, c) * (al * as) +
                                   transparent.Float(x, y, c) * (at * (1.0f - as))) *
                                      (1.0f / alpha)
                                : solid.Float(x, y, c);
            destination.SetFloat(x, y, c, v);
          }
        }
        destination.SetFloat(x, y, s.a, alpha);
        // The layers are outputs as well: each leaves with its contribution to the pixel in place
        // of its alpha, whether or not colours are written.
        solid.SetFloat(x, y, s.a, al * as);
        transparent.SetFloat(x, y, s.a, at * (1.0f - as));
      } else {
        const uint32_t as = *source.Byte(x, y, s.a), al = *solid.Byte(x, y, s.a),
                       at = *transparent.Byte(x, y, s.a);
        // Each product is truncated separately, and cl is at most as while ct is at most 255 - as,
        // so the sum cannot pass 255. With as = 128, al = 200 and at = 100, cl is 100, ct is 49
        // and alpha is 149.
        const uint32_t cl = al * as / 255, ct = at * (255 - as) / 255;
        const uint32_t alpha = cl + ct;
        if (write_colour) {
          for (int c : {s.b, s.g, s.r}) {
            const uint32_t n = *solid.Byte(x, y, c) * cl + *transparent.Byte(x, y, c) * ct;
            *destination.Byte(x, y, c) =
                static_cast<uint8_t>(alpha != 0 ? n / alpha : *solid.Byte(x, y, c));
          }
        }
        *destination.Byte(x, y, s.a) = static_cast<uint8_t>(alpha);
        *solid.Byte(x, y, s.a) = static_cast<uint8_t>(cl);
        *transparent.Byte(x, y, s.a) = static_cast<uint8_t>(ct);
      }
    }
  }
}

// Top over bottom, straight alpha: four samples in memory order.
void Over(uint32_t format, const float* f, const float* b, float* out) {
  const Slots s(format);
  const float fa = f[s.a], ba = b[s.a];
  // Two half-transparent samples give 0.5 * 0.5 + 0.5 = 0.75, and the top then supplies two thirds
  // of the colour. Where both are fully transparent the colour becomes 0, unlike in
  // ReferenceCombine, which keeps the solid layer's.
  const float alpha = ba * (1.0f - fa) + fa;
  for (int c : {s.b, s.g, s.r})
    out[c] = alpha > 0.0f ? std::min(1.0f, (ba * b[c] * (1.0f - fa) + fa * f[c]) * (1.0f / alpha))
                          : 0.0f;
  out[s.a] = std::min(alpha, 1.0f);
}

void Over(uint32_t format, const uint8_t* f, const uint8_t* b, uint8_t* out) {
  const Slots s(format);
  const uint32_t fa = f[s.a], ba = b[s.a];
  // w stays undivided so that the colours are truncated after their own multiplication, while
  // alpha truncates w alone. The colour can then outgrow its divisor, hence the min: with both
  // alphas 1 and both colours 255, w is 254, alpha is 1 and the quotient is 509, cut to 255.
  const uint32_t w = (255 - fa) * ba;
  const uint32_t alpha = w / 255 + fa;
  for (int c : {s.b, s.g, s.r})
    out[c] =
        alpha > 0 ? static_cast<uint8_t>(std::min(255u, (f[c] * fa + b[c] * w / 255) / alpha)) : 0;
  out[s.a] = static_cast<uint8_t>(std::min(alpha, 255u));
}

// Merges one pixel in one or two passes. With two images the destination keeps the alpha it had;
// with three it takes the larger of that and the composed one, so 200 before and 150 composed
// leaves 200. The old alpha must be saved first, because Over writes all four samples.
template <class T>
void ComposePixel(uint32_t format, T* dst, const T* top, const T* bottom, const T* third) {
  const int a = Slots(format).a;
  const T before = dst[a];
  if (third == nullptr) {
    Over(format, top, bottom, dst);
    dst[a] = before;
    return;
  }
  // The first pass goes to a local pixel, leaving the destination to be written once, by the
  // second.
  T first[4];
  Over(format, top, bottom, first);
  Over(format, first, third, dst);
  dst[a] = std::max(before, dst[a]);
}

void ReferenceCompose(uint32_t format, RandomImage& destination, RandomImage& solid,
                      RandomImage& transparent, RandomImage& shadow, int32_t mode) {
  // The starting choice is solid over transparent with no third image, and it stands for any mode
  // not named below. The shadow is then neither read nor counted in the common area.
  RandomImage *top = &solid, *bottom = &transparent, *third = nullptr;
  if (mode == kSolidOverShadowOverTransparent) {
    bottom = &shadow;
    third = &transparent;
  } else if (mode == kTransparentOverShadowOverSolid) {
    top = &transparent;
    bottom = &shadow;
    third = &solid;
  } else if (mode == kLayersOverShadow) {
    third = &shadow;
  }
  int w = CommonWidth({&destination, top, bottom}), h = CommonHeight({&destination, top, bottom});
  if (third != nullptr) {
    w = std::min(w, third->view.width);
    h = std::min(h, third->view.height);
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (IsFloat(format)) {
        // The recast to float pointers relies on rows that start on a multiple of 4 bytes, which
        // the padding rule in RandomImage provides.
        ComposePixel(format, reinterpret_cast<float*>(destination.Byte(x, y, 0)),
                     reinterpret_cast<const float*>(top->Byte(x, y, 0)),
                     reinterpret_cast<const float*>(bottom->Byte(x, y, 0)),
                     third ? reinterpret_cast<const float*>(third->Byte(x, y, 0)) : nullptr);
      } else {
        ComposePixel(format, destination.Byte(x, y, 0), top->Byte(x, y, 0), bottom->Byte(x, y, 0),
                     third ? third->Byte(x, y, 0) : nullptr);
      }
    }
  }
}

// ---- The comparisons.

struct Size {
  int width, height;
};
// Widths such as 67 = 4 * 16 + 3 and 130 = 8 * 16 + 2 leave pixels over after whole groups of 16,
// while the smallest sizes do not fill one group.
constexpr Size kSizes[] = {{1, 1}, {2, 3}, {7, 2}, {31, 3}, {67, 4}, {130, 3}};

// An image and its twin with the very same bytes: one for the kernel, one for the
// reference.
struct Twin {
  Twin(uint32_t seed, uint32_t format, Size size, bool mask) {
    // Two generators with one seed make the same draws in the same order, so padding, stride and
    // every byte agree. A single shared generator would give two different images.
    std::mt19937 a(seed), b(seed);
    kernel = std::make_unique<RandomImage>(a, format, size.width, size.height, mask);
    reference = std::make_unique<RandomImage>(b, format, size.width, size.height, mask);
  }
  std::unique_ptr<RandomImage> kernel, reference;
  ImageBuffer* view() { return &kernel->view; }
};

// Alpha v at column v (along_rows) or row v of both images of the twin.
void SetAlphaRamp(Twin& twin, uint32_t format, bool along_rows) {
  const int a = Slots(format).a;
  for (RandomImage* image : {twin.kernel.get(), twin.reference.get()}) {
    for (int y = 0; y < image->view.height; ++y) {
      for (int x = 0; x < image->view.width; ++x) {
        // On a 256 x 256 image each alpha from 0 to 255 gets one full column or row. Ramping one
        // image by columns and another by rows therefore meets all 65536 pairs once.
        const int v = (along_rows ? x : y) & 255;
        if (IsFloat(format))
          image->SetFloat(x, y, a, static_cast<float>(v) / 255.0f);
        else
          *image->Byte(x, y, a) = static_cast<uint8_t>(v);
      }
    }
  }
}

void ExpectSame(const Twin& twin, const char* what) {
  // Floats are compared as bytes, so even 0 and -0 differ. A failed ASSERT leaves only this
  // function, so the caller still goes on to compare its remaining images.
  ASSERT_EQ(twin.kernel->Bytes(), twin.reference->Bytes()) << what;
}

// Sizes that differ a little between the images of one call, so that each kernel keeps
// to the area they share.
Size Jitter(std::mt19937& rng, Size size) {
  // Never smaller than asked. Each call also has one image of exactly the asked size, so that size
  // is the shared area and the extra column or row lies outside it.
  std::uniform_int_distribution<int> more(0, 1);
  return {size.width + more(rng), size.height + more(rng)};
}

class GradientKernelsFrames : public testing::TestWithParam<uint32_t> {};

INSTANTIATE_TEST_SUITE_P(EveryFrameCode, GradientKernelsFrames, testing::ValuesIn(kFrameCodes));

TEST_P(GradientKernelsFrames, GradientMatchesItsFormula) {
  const uint32_t format = GetParam();
  std::mt19937 rng(11);
  // Coordinates reach beyond even the widest image on both sides, so the held stretches past the
  // gradient's ends occur as well. Opacities and blends stray a tenth outside 0..1 to reach the
  // clamping of the byte masks.
  std::uniform_real_distribution<float> coordinate(-40.0f, 170.0f), unit(-0.1f, 1.1f);
  for (const Size size : kSizes) {
    for (int trial = 0; trial < 12; ++trial) {
      GradientEnd p1{coordinate(rng), coordinate(rng), static_cast<uint32_t>(rng() & 0xFFFFFF),
                     unit(rng), unit(rng)};
      GradientEnd p2{coordinate(rng), coordinate(rng), static_cast<uint32_t>(rng() & 0xFFFFFF),
                     unit(rng), unit(rng)};
      // Vertical and horizontal axes, ends that coincide, equal opacities.
      if (trial == 1) p2.x = p1.x;
      if (trial == 2) p2.y = p1.y;
      // Both ends in one place make the line flat, so the whole layer must take the first colour.
      if (trial == 3) p2 = GradientEnd{p1.x, p1.y, p2.colour, p2.opacity, p2.blend};
      // Equal opacities: the opacity mask must come back untouched.
      if (trial == 4) p2.opacity = p1.opacity;
      // The ends are half a pixel apart across, with the first on a whole column.
      if (trial == 5) {
        p1.x = std::round(p1.x);
        p2.x = p1.x + 0.5f;
      }
      const float aspect = trial % 3 == 0 ? 1.0f : (trial % 3 == 1 ? 2.0f : 0.9f);
      // Consecutive seeds give the images of one call different contents, while each stays the
      // same as its own twin.
      const uint32_t seed = rng();
      Twin layer(seed, format, size, false), opacity(seed + 1, format, Jitter(rng, size), true),
          blend(seed + 2, format, Jitter(rng, size), true);
      ASSERT_TRUE(BuildGradientLayer(aspect, layer.view(), opacity.view(), blend.view(), p1, p2));
      ReferenceGradient(format, aspect, *layer.reference, opacity.reference.get(),
                        blend.reference.get(), p1, p2);
      SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << " trial " << trial);
      ExpectSame(layer, "layer");
      ExpectSame(opacity, "opacity mask");
      ExpectSame(blend, "blend mask");
    }
  }
}

TEST_P(GradientKernelsFrames, TintMatchesItsFormula) {
  const uint32_t format = GetParam();
  std::mt19937 rng(12);
  for (const Size size : kSizes) {
    // Bit 0 asks for the opacity mask and bit 1 for the blend mask. With neither, the picture must
    // come back unchanged.
    for (int flags = 0; flags < 4; ++flags) {
      const bool use_opacity = flags & 1, use_blend = flags & 2;
      const uint32_t seed = rng();
      Twin picture(seed, format, size, false), source(seed + 1, format, Jitter(rng, size), false),
          opacity(seed + 2, format, Jitter(rng, size), true),
          blend(seed + 3, format, Jitter(rng, size), true);
      ASSERT_TRUE(BlendTintLayer(picture.view(), source.view(), opacity.view(), blend.view(),
                                 use_opacity, use_blend));
      ReferenceTint(format, *picture.reference, *source.reference, *opacity.reference,
                    *blend.reference, use_opacity, use_blend);
      SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << " flags " << flags);
      ExpectSame(picture, "picture");
      // The source is only read, so its twin serves to show that the kernel left it alone.
      ExpectSame(source, "source");
    }
  }
}

TEST_P(GradientKernelsFrames, CombineMatchesItsFormula) {
  const uint32_t format = GetParam();
  std::mt19937 rng(13);
  for (const Size size : kSizes) {
    for (const bool write_colour : {true, false}) {
      const uint32_t seed = rng();
      Twin source(seed, format, Jitter(rng, size), false),
          destination(seed + 1, format, size, false),
          solid(seed + 2, format, Jitter(rng, size), false),
          transparent(seed + 3, format, Jitter(rng, size), false);
      ASSERT_TRUE(CombineTintLayers(&source.kernel->view, destination.view(), solid.view(),
                                    transparent.view(), write_colour));
      ReferenceCombine(format, *source.reference, *destination.reference, *solid.reference,
                       *transparent.reference, write_colour);
      SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
      ExpectSame(destination, "destination");
      // Both layers are compared too, since the kernel rewrites their alphas, also when it writes
      // no colours.
      ExpectSame(solid, "solid layer");
      ExpectSame(transparent, "transparent layer");
    }
  }
}

// Every pair of alphas of the two images that set the divisors, beside random colours.
TEST_P(GradientKernelsFrames, CombineAndComposeMatchTheirFormulasForEveryPairOfAlphas) {
  const uint32_t format = GetParam();
  const Size size{256, 256};
  std::mt19937 rng(15);
  {
    const uint32_t seed = rng();
    Twin source(seed, format, size, false), destination(seed + 1, format, size, false),
        solid(seed + 2, format, size, false), transparent(seed + 3, format, size, false);
    // The source alpha runs by columns and the solid alpha by rows; the transparent layer keeps
    // its random alphas.
    SetAlphaRamp(source, format, true);
    SetAlphaRamp(solid, format, false);
    ASSERT_TRUE(CombineTintLayers(&source.kernel->view, destination.view(), solid.view(),
                                  transparent.view(), true));
    ReferenceCombine(format, *source.reference, *destination.reference, *solid.reference,
                     *transparent.reference, true);
    ExpectSame(destination, "combined destination");
    ExpectSame(solid, "solid layer");
    ExpectSame(transparent, "transparent layer");
  }
  // kLayersOverShadow is not repeated here: its first pass, solid over transparent, is the one
  // kSolidOverTransparent already covers.
  for (const int32_t mode :
       {kSolidOverTransparent, kSolidOverShadowOverTransparent, kTransparentOverShadowOverSolid}) {
    const uint32_t seed = rng();
    Twin destination(seed, format, size, false), solid(seed + 1, format, size, false),
        transparent(seed + 2, format, size, false), shadow(seed + 3, format, size, false);
    // The first pass's top and bottom.
    SetAlphaRamp(mode == kTransparentOverShadowOverSolid ? transparent : solid, format, true);
    // The lower image of the first pass is the shadow in both three-image modes and the
    // transparent layer otherwise. If the choice of images in ReferenceCompose changes, these two
    // ramps must follow it.
    SetAlphaRamp(mode == kSolidOverTransparent ? transparent : shadow, format, false);
    ASSERT_TRUE(ComposeShadowTarget(destination.view(), solid.view(), transparent.view(),
                                    shadow.view(), mode));
    ReferenceCompose(format, *destination.reference, *solid.reference, *transparent.reference,
                     *shadow.reference, mode);
    SCOPED_TRACE(testing::Message() << "mode " << mode);
    ExpectSame(destination, "composed destination");
  }
}

TEST_P(GradientKernelsFrames, ComposeMatchesItsFormula) {
  const uint32_t format = GetParam();
  std::mt19937 rng(14);
  for (const Size size : kSizes) {
    // All four modes run here on images of slightly different sizes; the shadow's size matters
    // only in the three that use it.
    for (const int32_t mode : {kSolidOverTransparent, kSolidOverShadowOverTransparent,
                               kTransparentOverShadowOverSolid, kLayersOverShadow}) {
      const uint32_t seed = rng();
      Twin destination(seed, format, size, false),
          solid(seed + 1, format, Jitter(rng, size), false),
          transparent(seed + 2, format, Jitter(rng, size), false),
          shadow(seed + 3, format, Jitter(rng, size), false);
      ASSERT_TRUE(ComposeShadowTarget(destination.view(), solid.view(), transparent.view(),
                                      shadow.view(), mode));
      ReferenceCompose(format, *destination.reference, *solid.reference, *transparent.reference,
                       *shadow.reference, mode);
      SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << " mode " << mode);
      ExpectSame(destination, "destination");
    }
  }
}

}  // namespace
