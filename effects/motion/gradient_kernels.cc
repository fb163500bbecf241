#include "effects/motion/gradient_kernels.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "effects/motion/gradient_axis.h"
#include "imageops/pixel_formats.h"
#include "kit/alpha_quotient.h"
#include "kit/hot_loop.h"
#include "kit/image_rows.h"
#include "kit/samples.h"

namespace {

// The channel order and depth of one four-channel code.
template <class T, bool kAlphaLast>
struct Layout {
  using Sample = T;
  static constexpr bool kFloat = std::is_same_v<T, float>;
  static constexpr int kB = kAlphaLast ? 0 : 3;
  static constexpr int kG = kAlphaLast ? 1 : 2;
  static constexpr int kR = kAlphaLast ? 2 : 1;
  static constexpr int kA = kAlphaLast ? 3 : 0;
};

// Runs Kernel<layout of format>::Run(job); false for a code without a variant.
template <template <class> class Kernel, class Job>
KIT_INLINE bool ForFormat(uint32_t format, const Job& job) {
  switch (format) {
    case kFormatBGRA8:
      Kernel<Layout<uint8_t, true>>::Run(job);
      return true;
    case kFormatARGB8:
      Kernel<Layout<uint8_t, false>>::Run(job);
      return true;
    case kFormatBGRAF:
      Kernel<Layout<float, true>>::Run(job);
      return true;
    case kFormatARGBF:
      Kernel<Layout<float, false>>::Run(job);
      return true;
    default:
      return false;
  }
}

bool IsFrameCode(uint32_t format) {
  return imageops::IsFourByteCode(format) || imageops::IsFourFloatCode(format);
}

// A four-channel image of the frame's code whose rows the kernels can walk.
bool FrameUsable(const ImageBuffer* image, uint32_t format) {
  return image != nullptr && image->format == format && image->width >= 1 && image->height >= 1 &&
         image->bytes_per_pixel == (imageops::IsFloatCode(format) ? 16 : 4) &&
         image->stride >= image->width * image->bytes_per_pixel &&
         imageops::RowsUsable(*image, imageops::IsFloatCode(format) ? 4 : 1);
}

// A one-channel mask that goes with frames of that code.
bool MaskUsable(const ImageBuffer* mask, uint32_t frame_format) {
  const bool floats = imageops::IsFloatCode(frame_format);
  const int bytes = floats ? 4 : 1;
  return mask != nullptr && mask->format == (floats ? kFormatGrayF : kFormatGray8) &&
         mask->width >= 1 && mask->height >= 1 && mask->bytes_per_pixel == bytes &&
         mask->stride >= mask->width * bytes && imageops::RowsUsable(*mask, bytes);
}

template <class T>
KIT_INLINE T* RowOf(const ImageBuffer* image, int y) {
  return reinterpret_cast<T*>(image->Row(y));
}

uint8_t RedOf(uint32_t colour) {
  return colour & 0xFF;
}
uint8_t GreenOf(uint32_t colour) {
  return (colour >> 8) & 0xFF;
}
uint8_t BlueOf(uint32_t colour) {
  return (colour >> 16) & 0xFF;
}

// trunc(v x 255) held to a byte (a NaN gives 0).
uint32_t ByteOfUnit(float v) {
  const float scaled = v * 255.0f;
  return scaled > 0.0f ? static_cast<uint32_t>(std::min(scaled, 255.0f)) : 0u;
}

// x / 255 for x up to 65534, by shifts.
KIT_INLINE uint32_t DivideBy255(uint32_t x) {
  return static_cast<uint32_t>(kit::DivideBy255(static_cast<int>(x)));
}

// a where c holds, else b, by masks: selects the compiler cannot turn back into branches,
// which would keep the row loops from vectorizing.
KIT_INLINE uint32_t Select(bool c, uint32_t a, uint32_t b) {
  const uint32_t mask = 0u - static_cast<uint32_t>(c);
  return (a & mask) | (b & ~mask);
}

// A channel's memory slot as a type, for the per-channel steps of the word kernels.
template <int kSlot>
using Slot = std::integral_constant<int, kSlot>;

// n / d truncated for n below 2^17 and d up to 510, from the single-precision inverse of
// d: n + 1/2 lies at least 1 / (2 d) from every multiple of d, well beyond the error of the
// product, so its truncation is the quotient.
KIT_INLINE uint32_t SmallQuotient(uint32_t n, float inverse) {
  return static_cast<uint32_t>(
      static_cast<int32_t>((static_cast<float>(static_cast<int32_t>(n)) + 0.5f) * inverse));
}

// The word with its byte at slot replaced by the low byte of v.
template <int kSlot>
KIT_INLINE uint32_t WithByte(uint32_t word, uint32_t v) {
  return (word & ~(0xFFu << (8 * kSlot))) | (v & 0xFFu) << (8 * kSlot);
}

// (k x second + (255 - k) x first) / 255 for each byte of two pixel words, k in 0..255.
// Bytes 0 and 2 go in the 16-bit halves of one lane and bytes 1 and 3 in another: no half
// exceeds 255 x 255, and the shift form of the quotient by 255 runs on both halves at once
// without a carry between them.
KIT_INLINE uint32_t MixWords(uint32_t first, uint32_t second, uint32_t k) {
  const auto pair = [&](uint32_t f, uint32_t s) {
    constexpr uint32_t kHalves = 0x00FF00FFu;
    const uint32_t x = k * (s & kHalves) + (255u - k) * (f & kHalves);
    return ((x + (x >> 8 & kHalves) + 0x00010001u) >> 8) & kHalves;
  };
  return pair(first, second) | pair(first >> 8, second >> 8) << 8;
}

// The four samples of a float pixel.
using Float4 = float __attribute__((vector_size(16)));

// ---- The gradient.

struct GradientJob {
  const ImageBuffer* image;  // the layer or one mask
  bool mask;
  // The bisector a x + b y + c = 0 and the distance between the ends; flat when the ends
  // coincide.
  double a, b, c;
  float distance;
  bool flat;
  float aspect;
  // Per end: the three colour channels (blue, green, red) or the mask value, as bytes
  // and as floats.
  uint32_t first_bytes[3], second_bytes[3];
  float first_units[3], second_units[3];
};

// t of the pixel at column x of a row whose b (row x aspect) is by: 0 at the first end,
// 1 at the second, held to 0..1 (a NaN gives 0).
KIT_INLINE float GradientT(const GradientJob& job, double by, int x) {
  if (job.flat) return 0.0f;
  const float s = static_cast<float>(by + job.a * static_cast<double>(x) + job.c);
  const float t = s / job.distance + 0.5f;
  return t >= 1.0f ? 1.0f : (t > 0.0f ? t : 0.0f);
}

// Columns of a row taken at a time: their t values stay on the stack between the loop that
// computes them and the loop that writes the pixels, so that both vectorize.
constexpr int kGradientChunk = 64;

// A row is one value throughout when the ends coincide or the axis runs along the columns
// (a = 0: a x adds a zero, whatever x).
KIT_INLINE bool RowIsUniform(const GradientJob& job) {
  return job.flat || job.a == 0.0;
}

// The layer's pixels and the masks' samples depend on the pixel only through t, and 8-bit
// ones only through k = trunc(t x 255).
template <class L>
struct GradientKernel {
  using T = typename L::Sample;
  // The two ends of one image of the job in memory order: words of bytes (alpha 255 in
  // both, which the mix keeps) or vectors of floats; a mask's value in the lowest byte or
  // lane.
  struct Ends {
    uint32_t first_word, second_word;
    Float4 first, second;
  };

  KIT_INLINE static void Run(const GradientJob& job) {
    Ends ends;
    if constexpr (L::kFloat) {
      for (int i : {L::kB, L::kG, L::kR, L::kA}) {
        const int c = job.mask ? 0 : (i == L::kB ? 0 : i == L::kG ? 1 : 2);
        ends.first[i] = job.first_units[c];
        ends.second[i] = job.second_units[c];
      }
    } else {
      const auto word = [&](const uint32_t* bytes) {
        if (job.mask) return bytes[0];
        uint32_t b[4];
        b[L::kB] = bytes[0];
        b[L::kG] = bytes[1];
        b[L::kR] = bytes[2];
        b[L::kA] = 255;
        return kit::WordOf(b[0], b[1], b[2], b[3]);
      };
      ends.first_word = word(job.first_bytes);
      ends.second_word = word(job.second_bytes);
    }
    if (job.mask)
      Rows<1>(job, ends);
    else
      Rows<4>(job, ends);
  }

  template <int kChannels>
  KIT_INLINE static void Rows(const GradientJob& job, const Ends& ends) {
    const int w = job.image->width;
    const size_t row_bytes = static_cast<size_t>(w) * kChannels * sizeof(T);
    double previous = 0.0;
    for (int y = 0; y < job.image->height; ++y) {
      const double by = job.b * static_cast<double>(static_cast<float>(y) * job.aspect);
      T* row = RowOf<T>(job.image, y);
      // Rows of one b (row x aspect) are the same row.
      if (y > 0 && by == previous) {
        std::memcpy(row, RowOf<T>(job.image, y - 1), row_bytes);
        continue;
      }
      previous = by;
      if (RowIsUniform(job)) {
        const float t = GradientT(job, by, 0);
        Write<kChannels>(ends, row, 0, t, static_cast<int32_t>(t * 255.0f));
        FillRow<kChannels>(row, w);
        continue;
      }
      for (int x0 = 0; x0 < w; x0 += kGradientChunk) {
        const int n = std::min(kGradientChunk, w - x0);
        T* out = row + kChannels * x0;
        // t only grows or only falls along a row (every step of it is monotonic), so a run
        // of columns whose ends agree is one value throughout: the parts beyond the ends.
        const float first = GradientT(job, by, x0), last = GradientT(job, by, x0 + n - 1);
        const int32_t first_k = static_cast<int32_t>(first * 255.0f);
        if (L::kFloat ? first == last : first_k == static_cast<int32_t>(last * 255.0f)) {
          Write<kChannels>(ends, out, 0, first, first_k);
          FillRow<kChannels>(out, n);
          continue;
        }
        float t[kGradientChunk];
        int32_t k[kGradientChunk];
        for (int i = 0; i < n; ++i) t[i] = GradientT(job, by, x0 + i);
        for (int i = 0; i < n; ++i) k[i] = static_cast<int32_t>(t[i] * 255.0f);
        for (int i = 0; i < n; ++i) Write<kChannels>(ends, out, i, t[i], k[i]);
      }
    }
  }

  // Column x of row at t (floats) or k (bytes).
  template <int kChannels>
  KIT_INLINE static void Write(const Ends& ends, T* row, int x, float t, int32_t k) {
    if constexpr (L::kFloat) {
      if constexpr (kChannels == 1) {
        row[x] = t * ends.second[0] + (1.0f - t) * ends.first[0];
      } else {
        const Float4 tt = {t, t, t, t};
        Float4 px = tt * ends.second + (1.0f - tt) * ends.first;
        px[L::kA] = 1.0f;
        std::memcpy(row + 4 * x, &px, sizeof px);
      }
    } else if constexpr (kChannels == 1) {
      row[x] = static_cast<uint8_t>(
          MixWords(ends.first_word, ends.second_word, static_cast<uint32_t>(k)));
    } else {
      kit::StoreWord(row + 4 * x,
                     MixWords(ends.first_word, ends.second_word, static_cast<uint32_t>(k)));
    }
  }

  // Every column of row as its first.
  template <int kChannels>
  KIT_INLINE static void FillRow(T* row, int w) {
    if constexpr (kChannels == 1) {
      std::fill(row + 1, row + w, row[0]);
    } else if constexpr (L::kFloat) {
      Float4 px;
      std::memcpy(&px, row, sizeof px);
      for (int x = 1; x < w; ++x) std::memcpy(row + 4 * x, &px, sizeof px);
    } else {
      uint32_t px;
      std::memcpy(&px, row, sizeof px);
      for (int x = 1; x < w; ++x) std::memcpy(row + 4 * x, &px, sizeof px);
    }
  }
};

KIT_HOT bool RunGradient(uint32_t format, const GradientJob& job) {
  return ForFormat<GradientKernel>(format, job);
}

constexpr float kUnitOfByte = 0.003921569f;

void SetColourEnds(GradientJob& job, uint32_t first, uint32_t second) {
  const uint8_t f[3] = {BlueOf(first), GreenOf(first), RedOf(first)};
  const uint8_t s[3] = {BlueOf(second), GreenOf(second), RedOf(second)};
  for (int i = 0; i < 3; ++i) {
    job.first_bytes[i] = f[i];
    job.second_bytes[i] = s[i];
    job.first_units[i] = f[i] * kUnitOfByte;
    job.second_units[i] = s[i] * kUnitOfByte;
  }
}

void SetMaskEnds(GradientJob& job, float first, float second) {
  job.first_bytes[0] = ByteOfUnit(first);
  job.second_bytes[0] = ByteOfUnit(second);
  job.first_units[0] = first;
  job.second_units[0] = second;
}

// ---- Mixing with the source.

struct TintJob {
  const ImageBuffer* picture;
  const ImageBuffer* source;
  const ImageBuffer* opacity;
  const ImageBuffer* blend;
  int width, height;
};

template <class L>
struct TintKernel {
  using T = typename L::Sample;
  KIT_INLINE static void Run(const TintJob& job) {
    const bool blend = job.blend != nullptr, opacity = job.opacity != nullptr;
    if (blend && opacity)
      Rows<true, true>(job);
    else if (blend)
      Rows<true, false>(job);
    else if (opacity)
      Rows<false, true>(job);
  }
  template <bool kBlend, bool kOpacity>
  KIT_INLINE static void Rows(const TintJob& job) {
    // Locals: stores through byte pointers could otherwise change them.
    const int w = job.width, h = job.height;
    for (int y = 0; y < h; ++y) {
      T* pic = RowOf<T>(job.picture, y);
      const T* src = kBlend ? RowOf<const T>(job.source, y) : nullptr;
      const T* m = kBlend ? RowOf<const T>(job.blend, y) : nullptr;
      const T* q = kOpacity ? RowOf<const T>(job.opacity, y) : nullptr;
      for (int x = 0; x < w; ++x) {
        if constexpr (L::kFloat) {
          if constexpr (kBlend) {
            for (int c : {L::kB, L::kG, L::kR})
              pic[4 * x + c] = m[x] * pic[4 * x + c] + (1.0f - m[x]) * src[4 * x + c];
          }
          if constexpr (kOpacity) pic[4 * x + L::kA] = q[x];
        } else {
          // Whole pixels as words, so that the loop vectorizes one pixel per lane.
          uint32_t p = kit::LoadWord(pic + 4 * x);
          if constexpr (kBlend) {
            const uint32_t mixed = MixWords(kit::LoadWord(src + 4 * x), p, m[x]);
            p = WithByte<L::kA>(mixed, p >> (8 * L::kA));
          }
          if constexpr (kOpacity) p = WithByte<L::kA>(p, q[x]);
          kit::StoreWord(pic + 4 * x, p);
        }
      }
    }
  }
};

KIT_HOT bool RunTint(uint32_t format, const TintJob& job) {
  return ForFormat<TintKernel>(format, job);
}

// ---- Merging the layers.

struct CombineJob {
  const ImageBuffer* source;
  const ImageBuffer* destination;
  const ImageBuffer* solid;
  const ImageBuffer* transparent;
  bool write_colour;
  int width, height;
};

template <class L>
struct CombineKernel {
  using T = typename L::Sample;
  KIT_INLINE static void Run(const CombineJob& job) {
    if (job.write_colour)
      Rows<true>(job);
    else
      Rows<false>(job);
  }
  template <bool kColour>
  KIT_INLINE static void Rows(const CombineJob& job) {
    // Locals: stores through byte pointers could otherwise change them.
    const int w = job.width, h = job.height;
    for (int y = 0; y < h; ++y) {
      const T* src = RowOf<const T>(job.source, y);
      T* dst = RowOf<T>(job.destination, y);
      T* sol = RowOf<T>(job.solid, y);
      T* tra = RowOf<T>(job.transparent, y);
      for (int x = 0; x < w; ++x)
        Pixel<kColour>(src + 4 * x, dst + 4 * x, sol + 4 * x, tra + 4 * x);
    }
  }
  template <bool kColour>
  KIT_INLINE static void Pixel(const T* src, T* dst, T* sol, T* tra) {
    if constexpr (L::kFloat) {
      const float as = src[L::kA], al = sol[L::kA], at = tra[L::kA];
      const float alpha = al * as + (1.0f - as) * at;
      if constexpr (kColour) {
        const bool mixed = std::fabs(alpha) > 1e-6f;
        const float wl = al * as, wt = at * (1.0f - as), inverse = 1.0f / alpha;
        for (int c : {L::kB, L::kG, L::kR})
          dst[c] = mixed ? (sol[c] * wl + tra[c] * wt) * inverse : sol[c];
      }
      dst[L::kA] = alpha;
      sol[L::kA] = al * as;
      tra[L::kA] = at * (1.0f - as);
    } else {
      // Whole pixels as words, so that the loop vectorizes one pixel per lane.
      const uint32_t s = kit::LoadWord(src), l = kit::LoadWord(sol), t = kit::LoadWord(tra);
      const uint32_t as = kit::ByteOf(s, L::kA), al = kit::ByteOf(l, L::kA),
                     at = kit::ByteOf(t, L::kA);
      // Each layer's contribution in whole steps, as the layer is left holding it; the colour
      // is weighted by those same steps, so that it lies between the two layers' colours
      // even where one of them contributes less than a step. Both are at most 255 x 255 /
      // 255, so the shift form is the quotient, and so is their sum at most 255.
      const uint32_t cl = DivideBy255(al * as), ct = DivideBy255(at * (255u - as));
      const uint32_t alpha = cl + ct;
      uint32_t out = kit::LoadWord(dst);
      if constexpr (kColour) {
        // Numerators up to 255 x 255 over alpha: within SmallQuotient's reach. Where alpha is
        // 0 the divisor is 1 and its quotients are not used; a max would be threaded into a
        // branch that stops the vectorizer.
        const float inverse = 1.0f / static_cast<float>(alpha + static_cast<uint32_t>(alpha == 0));
        const auto colour = [&](auto slot) {
          constexpr int c = decltype(slot)::value;
          return SmallQuotient(kit::ByteOf(l, c) * cl + kit::ByteOf(t, c) * ct, inverse) << (8 * c);
        };
        const uint32_t mixed =
            colour(Slot<L::kB>()) | colour(Slot<L::kG>()) | colour(Slot<L::kR>());
        out = Select(alpha != 0, mixed, l);
      }
      kit::StoreWord(dst, WithByte<L::kA>(out, alpha));
      kit::StoreWord(sol, WithByte<L::kA>(l, cl));
      kit::StoreWord(tra, WithByte<L::kA>(t, ct));
    }
  }
};

KIT_HOT bool RunCombine(uint32_t format, const CombineJob& job) {
  return ForFormat<CombineKernel>(format, job);
}

// ---- Recomposing with the shadow.

struct ComposeJob {
  const ImageBuffer* destination;
  const ImageBuffer* top;
  const ImageBuffer* bottom;
  const ImageBuffer* third;  // null: one pass, the alpha kept
  int width, height;
};

template <class L>
struct ComposeKernel {
  using T = typename L::Sample;
  // F over B, straight alpha in and out.
  // Float pixels as vectors of their four samples: every lane takes the operations of the
  // per-sample formula (a NaN colour gives 1, as a min would).
  KIT_INLINE static Float4 Over(Float4 f, Float4 b) {
    const float fa = f[L::kA], ba = b[L::kA];
    const float alpha = ba * (1.0f - fa) + fa;
    const float inverse = 1.0f / alpha;
    const Float4 v = (ba * b * (1.0f - fa) + fa * f) * inverse;
    const Float4 one = {1.0f, 1.0f, 1.0f, 1.0f}, zero = {};
    Float4 out = alpha > 0.0f ? (v < one ? v : one) : zero;
    out[L::kA] = std::min(alpha, 1.0f);
    return out;
  }
  // The same on pixel words.
  KIT_INLINE static uint32_t Over(uint32_t f, uint32_t b) {
    const uint32_t fa = kit::ByteOf(f, L::kA), ba = kit::ByteOf(b, L::kA);
    // w = 255 whole + part, both parts at most 255 x 255 (the shift form is the quotient by
    // 255), so that B w / 255 = B whole + B part / 255 keeps every term within 16 bits.
    const uint32_t w = (255u - fa) * ba;
    const uint32_t whole = DivideBy255(w), part = w - 255u * whole;
    const uint32_t alpha = whole + fa;
    // alpha, or 1 where it is 0 (whose quotients are not used): see CombineKernel.
    const uint32_t divisor = alpha + static_cast<uint32_t>(alpha == 0);
    const float inverse = 1.0f / static_cast<float>(divisor);
    const auto colour = [&](auto slot) {
      constexpr int c = decltype(slot)::value;
      const uint32_t bc = kit::ByteOf(b, c);
      const uint32_t n = kit::ByteOf(f, c) * fa + bc * whole + DivideBy255(bc * part);
      return std::min(SmallQuotient(n, inverse), 255u) << (8 * c);
    };
    const uint32_t mixed = colour(Slot<L::kB>()) | colour(Slot<L::kG>()) | colour(Slot<L::kR>());
    return Select(alpha != 0, mixed, 0u) | std::min(alpha, 255u) << (8 * L::kA);
  }
  KIT_INLINE static void Run(const ComposeJob& job) {
    if (job.third == nullptr)
      Rows<false>(job);
    else
      Rows<true>(job);
  }
  template <bool kThird>
  KIT_INLINE static void Rows(const ComposeJob& job) {
    // Locals: stores through byte pointers could otherwise change them.
    const int w = job.width, h = job.height;
    for (int y = 0; y < h; ++y) {
      T* dst = RowOf<T>(job.destination, y);
      const T* top = RowOf<const T>(job.top, y);
      const T* bottom = RowOf<const T>(job.bottom, y);
      const T* third = kThird ? RowOf<const T>(job.third, y) : nullptr;
      for (int x = 0; x < w; ++x) {
        if constexpr (L::kFloat) {
          const float before = dst[4 * x + L::kA];
          Float4 f, b, out;
          std::memcpy(&f, top + 4 * x, sizeof f);
          std::memcpy(&b, bottom + 4 * x, sizeof b);
          out = Over(f, b);
          if constexpr (kThird) {
            std::memcpy(&b, third + 4 * x, sizeof b);
            out = Over(out, b);
            out[L::kA] = std::max(before, out[L::kA]);
          } else {
            out[L::kA] = before;
          }
          std::memcpy(dst + 4 * x, &out, sizeof out);
        } else {
          // Whole pixels as words, so that the loop vectorizes one pixel per lane.
          const uint32_t before = kit::LoadWord(dst + 4 * x) >> (8 * L::kA) & 0xFFu;
          uint32_t out = Over(kit::LoadWord(top + 4 * x), kit::LoadWord(bottom + 4 * x));
          if constexpr (kThird) {
            out = Over(out, kit::LoadWord(third + 4 * x));
            out = WithByte<L::kA>(out, std::max(before, out >> (8 * L::kA) & 0xFFu));
          } else {
            out = WithByte<L::kA>(out, before);
          }
          kit::StoreWord(dst + 4 * x, out);
        }
      }
    }
  }
};

KIT_HOT bool RunCompose(uint32_t format, const ComposeJob& job) {
  return ForFormat<ComposeKernel>(format, job);
}

// ---- AVX2 paths of the 8-bit kernels: sixteen pixels a step, each memory slot of them in
// the 16-bit lanes of a register of its own (a plane), so that a pixel's alpha and divisor
// sit in the lanes of its colours with no spreading. The columns past the last whole step
// take the word kernels' pixels.

constexpr int kAvx2Pixels = 16;

// The four slots of sixteen pixels. Lane order is pixels 0-3, 8-11, 4-7, 12-15: what the
// unpacks within 128-bit halves give, and what packs undo.
struct Planes {
  __m256i slot[4];
};

// Sixteen pixels as they lie in memory, in two registers.
struct Pixels {
  __m256i lo, hi;
};

// Within each 128-bit half, the bytes of slot 0 of its four pixels, then slot 1, 2, 3; the
// same shuffle puts them back.
[[gnu::target("avx2")]] inline __m256i TransposeQuads(__m256i v) {
  const __m256i order = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4,
                                         8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
  return _mm256_shuffle_epi8(v, order);
}

[[gnu::target("avx2")]] inline Pixels LoadPixels(const uint8_t* p) {
  return {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)),
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32))};
}

[[gnu::target("avx2")]] inline void StorePixels(uint8_t* p, const Pixels& v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v.lo);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 32), v.hi);
}

[[gnu::target("avx2")]] inline Planes ToPlanes(const Pixels& v) {
  const __m256i a = TransposeQuads(v.lo), b = TransposeQuads(v.hi);
  const __m256i slots01 = _mm256_unpacklo_epi32(a, b), slots23 = _mm256_unpackhi_epi32(a, b);
  const __m256i zero = _mm256_setzero_si256();
  return {{_mm256_unpacklo_epi8(slots01, zero), _mm256_unpackhi_epi8(slots01, zero),
           _mm256_unpacklo_epi8(slots23, zero), _mm256_unpackhi_epi8(slots23, zero)}};
}

// Planes of values 0..255 back to pixels.
[[gnu::target("avx2")]] inline Pixels FromPlanes(const Planes& v) {
  constexpr int kPairs = _MM_SHUFFLE(3, 1, 2, 0);
  const __m256i slots01 = _mm256_shuffle_epi32(_mm256_packus_epi16(v.slot[0], v.slot[1]), kPairs);
  const __m256i slots23 = _mm256_shuffle_epi32(_mm256_packus_epi16(v.slot[2], v.slot[3]), kPairs);
  return {TransposeQuads(_mm256_unpacklo_epi64(slots01, slots23)),
          TransposeQuads(_mm256_unpackhi_epi64(slots01, slots23))};
}

// x / 255 for every x below 2^16 in 16-bit lanes: (x 0x8081) >> 23, a multiply where the
// shift form takes four steps.
[[gnu::target("avx2")]] inline __m256i DivideBy255Avx2(__m256i x) {
  return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(static_cast<int16_t>(0x8081))),
                           7);
}

// The word kernel's F over B on sixteen pixels. Its numerators stay below 255 (alpha + 1)
// and its alpha at most 255, so every value fits a 16-bit lane; where alpha is 0 every
// numerator is 0 too, and the divisor 1 gives the colour 0.
template <int kA>
[[gnu::target("avx2")]] inline Planes OverAvx2(const Planes& f, const Planes& b) {
  const __m256i c255 = _mm256_set1_epi16(255);
  const __m256i fa = f.slot[kA];
  const __m256i w = _mm256_mullo_epi16(_mm256_sub_epi16(c255, fa), b.slot[kA]);
  const __m256i whole = DivideBy255Avx2(w);
  const __m256i part = _mm256_sub_epi16(w, _mm256_mullo_epi16(whole, c255));
  const __m256i alpha = _mm256_add_epi16(whole, fa);
  const __m256i divisor = _mm256_max_epu16(alpha, _mm256_set1_epi16(1));
  const __m256i reciprocal = kit::AlphaReciprocalsAvx2(divisor);
  Planes out;
  for (int c = 0; c < 4; ++c) {
    if (c == kA) {
      out.slot[c] = alpha;
      continue;
    }
    const __m256i bc = b.slot[c];
    const __m256i n = _mm256_add_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(f.slot[c], fa), _mm256_mullo_epi16(bc, whole)),
        DivideBy255Avx2(_mm256_mullo_epi16(bc, part)));
    out.slot[c] = _mm256_min_epu16(kit::AlphaQuotientAvx2(n, divisor, reciprocal), c255);
  }
  return out;
}

// The alpha byte of every pixel of two registers.
template <int kA>
[[gnu::target("avx2")]] inline __m256i AlphaBytes() {
  return _mm256_set1_epi32(static_cast<int32_t>(0xFFu << (8 * kA)));
}

template <class L, bool kThird>
[[gnu::target("avx2")]] void ComposeRowsAvx2(const ComposeJob& job) {
  const int w = job.width, h = job.height;
  const int whole_steps = w - w % kAvx2Pixels;
  const __m256i alpha_bytes = AlphaBytes<L::kA>();
  for (int y = 0; y < h; ++y) {
    uint8_t* dst = RowOf<uint8_t>(job.destination, y);
    const uint8_t* top = RowOf<const uint8_t>(job.top, y);
    const uint8_t* bottom = RowOf<const uint8_t>(job.bottom, y);
    const uint8_t* third = kThird ? RowOf<const uint8_t>(job.third, y) : nullptr;
    for (int x = 0; x < whole_steps; x += kAvx2Pixels) {
      Planes out =
          OverAvx2<L::kA>(ToPlanes(LoadPixels(top + 4 * x)), ToPlanes(LoadPixels(bottom + 4 * x)));
      if constexpr (kThird) out = OverAvx2<L::kA>(out, ToPlanes(LoadPixels(third + 4 * x)));
      Pixels px = FromPlanes(out);
      // The alpha before: kept, or the larger of it and the second pass's.
      const Pixels before = LoadPixels(dst + 4 * x);
      if constexpr (kThird) {
        px.lo = _mm256_blendv_epi8(px.lo, _mm256_max_epu8(px.lo, before.lo), alpha_bytes);
        px.hi = _mm256_blendv_epi8(px.hi, _mm256_max_epu8(px.hi, before.hi), alpha_bytes);
      } else {
        px.lo = _mm256_blendv_epi8(px.lo, before.lo, alpha_bytes);
        px.hi = _mm256_blendv_epi8(px.hi, before.hi, alpha_bytes);
      }
      StorePixels(dst + 4 * x, px);
    }
    for (int x = whole_steps; x < w; ++x) {
      const uint32_t before = kit::LoadWord(dst + 4 * x) >> (8 * L::kA) & 0xFFu;
      uint32_t out =
          ComposeKernel<L>::Over(kit::LoadWord(top + 4 * x), kit::LoadWord(bottom + 4 * x));
      if constexpr (kThird) {
        out = ComposeKernel<L>::Over(out, kit::LoadWord(third + 4 * x));
        out = WithByte<L::kA>(out, std::max(before, out >> (8 * L::kA) & 0xFFu));
      } else {
        out = WithByte<L::kA>(out, before);
      }
      kit::StoreWord(dst + 4 * x, out);
    }
  }
}

template <class L>
struct ComposeAvx2 {
  [[gnu::target("avx2")]] static void Run(const ComposeJob& job) {
    if (job.third == nullptr)
      ComposeRowsAvx2<L, false>(job);
    else
      ComposeRowsAvx2<L, true>(job);
  }
};

// The AVX2 path of an 8-bit format where the processor has it; false to leave the job to
// the word kernels.
template <template <class> class Avx2, class Job>
bool RunBytesAvx2(uint32_t format, const Job& job) {
  if (!kit::HasAvx2()) return false;
  if (format == kFormatBGRA8)
    Avx2<Layout<uint8_t, true>>::Run(job);
  else if (format == kFormatARGB8)
    Avx2<Layout<uint8_t, false>>::Run(job);
  else
    return false;
  return true;
}

}  // namespace

bool GradientValuesDiffer(float a, float b) {
  return std::fabs(a - b) > kGradientEndsDiffer;
}

bool BuildGradientLayer(float aspect, ImageBuffer* layer, ImageBuffer* opacity_mask,
                        ImageBuffer* blend_mask, const GradientEnd& first,
                        const GradientEnd& second) {
  if (layer == nullptr || !IsFrameCode(layer->format) || !FrameUsable(layer, layer->format))
    return false;
  const uint32_t format = layer->format;
  const bool write_opacity =
      opacity_mask != nullptr && GradientValuesDiffer(first.opacity, second.opacity);
  const bool write_blend = blend_mask != nullptr && GradientValuesDiffer(first.blend, second.blend);
  if ((write_opacity && !MaskUsable(opacity_mask, format)) ||
      (write_blend && !MaskUsable(blend_mask, format)))
    return false;

  GradientJob job{};
  const GradientAxis axis = MeasureGradientAxis(first, second);
  job.distance = axis.distance;
  job.a = axis.a;
  job.b = axis.b;
  job.c = axis.c;
  job.flat = !(static_cast<double>(job.distance) > 1e-6);
  job.aspect = aspect;

  job.image = layer;
  SetColourEnds(job, first.colour, second.colour);
  RunGradient(format, job);
  job.mask = true;
  if (write_opacity) {
    job.image = opacity_mask;
    SetMaskEnds(job, first.opacity, second.opacity);
    RunGradient(format, job);
  }
  if (write_blend) {
    job.image = blend_mask;
    SetMaskEnds(job, first.blend, second.blend);
    RunGradient(format, job);
  }
  return true;
}

bool BlendTintLayer(ImageBuffer* picture, const ImageBuffer* source,
                    const ImageBuffer* opacity_mask, const ImageBuffer* blend_mask,
                    bool use_opacity, bool use_blend) {
  if (picture == nullptr || !IsFrameCode(picture->format) || !FrameUsable(picture, picture->format))
    return false;
  const uint32_t format = picture->format;
  TintJob job{picture, nullptr, nullptr, nullptr, picture->width, picture->height};
  if (use_blend) {
    if (!FrameUsable(source, format) || !MaskUsable(blend_mask, format)) return false;
    job.source = source;
    job.blend = blend_mask;
    job.width = std::min({job.width, source->width, blend_mask->width});
    job.height = std::min({job.height, source->height, blend_mask->height});
  }
  if (use_opacity) {
    if (!MaskUsable(opacity_mask, format)) return false;
    job.opacity = opacity_mask;
    job.width = std::min(job.width, opacity_mask->width);
    job.height = std::min(job.height, opacity_mask->height);
  }
  return RunTint(format, job);
}

bool CombineTintLayers(const ImageBuffer* source, ImageBuffer* destination, ImageBuffer* solid,
                       ImageBuffer* transparent, bool write_colour) {
  if (source == nullptr || !IsFrameCode(source->format)) return false;
  const uint32_t format = source->format;
  if (!FrameUsable(source, format) || !FrameUsable(destination, format) ||
      !FrameUsable(solid, format) || !FrameUsable(transparent, format))
    return false;
  const CombineJob job{
      source,
      destination,
      solid,
      transparent,
      write_colour,
      std::min({source->width, destination->width, solid->width, transparent->width}),
      std::min({source->height, destination->height, solid->height, transparent->height})};
  return RunCombine(format, job);
}

bool ComposeShadowTarget(ImageBuffer* destination, const ImageBuffer* solid,
                         const ImageBuffer* transparent, const ImageBuffer* shadow, int32_t mode) {
  if (destination == nullptr || !IsFrameCode(destination->format)) return false;
  const uint32_t format = destination->format;
  ComposeJob job{destination, solid, transparent, nullptr, 0, 0};
  if (mode == kSolidOverShadowOverTransparent) {
    job = {destination, solid, shadow, transparent, 0, 0};
  } else if (mode == kTransparentOverShadowOverSolid) {
    job = {destination, transparent, shadow, solid, 0, 0};
  } else if (mode == kLayersOverShadow) {
    job.third = shadow;
  }
  if (!FrameUsable(destination, format) || !FrameUsable(job.top, format) ||
      !FrameUsable(job.bottom, format) || (job.third != nullptr && !FrameUsable(job.third, format)))
    return false;
  job.width = std::min({destination->width, job.top->width, job.bottom->width});
  job.height = std::min({destination->height, job.top->height, job.bottom->height});
  if (job.third != nullptr) {
    job.width = std::min(job.width, job.third->width);
    job.height = std::min(job.height, job.third->height);
  }
  return RunBytesAvx2<ComposeAvx2>(format, job) || RunCompose(format, job);
}
