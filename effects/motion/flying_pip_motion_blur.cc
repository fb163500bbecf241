#include "effects/motion/flying_pip_motion_blur.h"

#include <immintrin.h>

#include <cmath>
#include <cstring>

#include "effects/motion/flying_pip.h"
#include "imageops/affine_warp.h"
#include "imageops/image_copies.h"
#include "imageops/matrix_builders.h"
#include "kit/hot_loop.h"

namespace {

// Passes of one half: the integer part of log2(length + 0.5), and the first shift.
void PlanHalf(float length, int32_t* passes, float* step) {
  const float n = std::log(length + 0.5f) * 1.442695f;
  *passes = n > 0.0f && n < 30.0f ? static_cast<int32_t>(n) : 0;
  *step = length / static_cast<float>(int64_t{1} << (*passes + 1));
}

bool Covers(const ImageBuffer& image, const ImageBuffer& a) {
  return image.data != nullptr && image.width >= a.width && image.height >= a.height;
}

// One row of the 8-bit merge with alpha at channel Alpha (3 for B, G, R, A; 0 for A, R,
// G, B), from pixel x on. The truncated quotient comes from single precision: a numerator
// below 2^17 times the divisor's reciprocal lies within 6e-5 of the true quotient, and a
// quotient that is not whole lies at least 1/510 below the next integer, so adding 0.001
// before truncating gives the integer quotient exactly, whole quotients included.
template <int Alpha>
void MergeRow8(const uint8_t* pa, const uint8_t* pb, uint8_t* po, int32_t x, int32_t width) {
  for (; x < width; ++x) {
    const int32_t aa = pa[4 * x + Alpha], ab = pb[4 * x + Alpha];
    const int32_t s = aa + ab;
    const float reciprocal = s != 0 ? 1.0f / static_cast<float>(s) : 0.0f;
    uint8_t result[4];
    for (int c = 0; c < 4; ++c) {
      const int32_t num = pa[4 * x + c] * aa + pb[4 * x + c] * ab;
      result[c] =
          static_cast<uint8_t>(static_cast<int32_t>(static_cast<float>(num) * reciprocal + 0.001f));
    }
    result[Alpha] = static_cast<uint8_t>(s >> 1);
    for (int c = 0; c < 4; ++c) po[4 * x + c] = result[c];
  }
}

// num / s for one group of 8 channels from the (colour, colour) and (alpha, alpha) pairs.
[[gnu::target("avx2")]] inline __m256i Quotient8(__m256i colours, __m256i alphas) {
  const __m256i num = _mm256_madd_epi16(colours, alphas);
  const __m256i sum = _mm256_madd_epi16(alphas, _mm256_set1_epi16(1));
  const __m256 none = _mm256_castsi256_ps(_mm256_cmpeq_epi32(sum, _mm256_setzero_si256()));
  const __m256 reciprocal =
      _mm256_andnot_ps(none, _mm256_div_ps(_mm256_set1_ps(1.0f), _mm256_cvtepi32_ps(sum)));
  return _mm256_cvttps_epi32(
      _mm256_add_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(num), reciprocal), _mm256_set1_ps(0.001f)));
}

// 8 pixels at a time, the same arithmetic; returns the first pixel left to do.
template <int Alpha>
[[gnu::target("avx2")]] int32_t MergeRow8Avx2(const uint8_t* pa, const uint8_t* pb, uint8_t* po,
                                              int32_t width) {
  const __m256i spread = _mm256_setr_epi8(
      Alpha, Alpha, Alpha, Alpha, 4 + Alpha, 4 + Alpha, 4 + Alpha, 4 + Alpha, 8 + Alpha, 8 + Alpha,
      8 + Alpha, 8 + Alpha, 12 + Alpha, 12 + Alpha, 12 + Alpha, 12 + Alpha, Alpha, Alpha, Alpha,
      Alpha, 4 + Alpha, 4 + Alpha, 4 + Alpha, 4 + Alpha, 8 + Alpha, 8 + Alpha, 8 + Alpha, 8 + Alpha,
      12 + Alpha, 12 + Alpha, 12 + Alpha, 12 + Alpha);
  const __m256i alpha_bytes = _mm256_set1_epi32(static_cast<int32_t>(0xFFu << (8 * Alpha)));
  const __m256i zero = _mm256_setzero_si256();
  const __m256i low7 = _mm256_set1_epi8(0x7F);
  int32_t x = 0;
  for (; x + 8 <= width; x += 8) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pa + 4 * x));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pb + 4 * x));
    const __m256i aa = _mm256_shuffle_epi8(a, spread);
    const __m256i ab = _mm256_shuffle_epi8(b, spread);
    __m256i halves[2];
    for (int h = 0; h < 2; ++h) {
      const __m256i a16 = h == 0 ? _mm256_unpacklo_epi8(a, zero) : _mm256_unpackhi_epi8(a, zero);
      const __m256i b16 = h == 0 ? _mm256_unpacklo_epi8(b, zero) : _mm256_unpackhi_epi8(b, zero);
      const __m256i aa16 = h == 0 ? _mm256_unpacklo_epi8(aa, zero) : _mm256_unpackhi_epi8(aa, zero);
      const __m256i ab16 = h == 0 ? _mm256_unpacklo_epi8(ab, zero) : _mm256_unpackhi_epi8(ab, zero);
      const __m256i q0 =
          Quotient8(_mm256_unpacklo_epi16(a16, b16), _mm256_unpacklo_epi16(aa16, ab16));
      const __m256i q1 =
          Quotient8(_mm256_unpackhi_epi16(a16, b16), _mm256_unpackhi_epi16(aa16, ab16));
      halves[h] = _mm256_packs_epi32(q0, q1);
    }
    const __m256i colour = _mm256_packus_epi16(halves[0], halves[1]);
    // (aa + ab) >> 1 without overflow: the common bits plus half the differing ones.
    const __m256i mean =
        _mm256_add_epi8(_mm256_and_si256(a, b),
                        _mm256_and_si256(_mm256_srli_epi16(_mm256_xor_si256(a, b), 1), low7));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(po + 4 * x),
                        _mm256_blendv_epi8(colour, mean, alpha_bytes));
  }
  return x;
}

template <int Alpha>
void Merge8(const ImageBuffer& a, const ImageBuffer& b, ImageBuffer& out) {
  const bool avx2 = kit::HasAvx2();
  for (int32_t y = 0; y < a.height; ++y) {
    const int32_t done = avx2 ? MergeRow8Avx2<Alpha>(a.Row(y), b.Row(y), out.Row(y), a.width) : 0;
    MergeRow8<Alpha>(a.Row(y), b.Row(y), out.Row(y), done, a.width);
  }
}

template <int Alpha>
void MergeFloat(const ImageBuffer& a, const ImageBuffer& b, ImageBuffer& out) {
  for (int32_t y = 0; y < a.height; ++y) {
    const float* pa = reinterpret_cast<const float*>(a.Row(y));
    const float* pb = reinterpret_cast<const float*>(b.Row(y));
    float* po = reinterpret_cast<float*>(out.Row(y));
    for (int32_t x = 0; x < a.width; ++x) {
      float in_a[4], in_b[4];
      std::memcpy(in_a, pa + 4 * x, sizeof in_a);
      std::memcpy(in_b, pb + 4 * x, sizeof in_b);
      const float aa = in_a[Alpha], ab = in_b[Alpha];
      const float s = aa + ab;
      const float inv = s > 0.0f ? 1.0f / s : 0.0f;
      float result[4];
      for (int c = 0; c < 4; ++c) result[c] = (in_a[c] * aa + in_b[c] * ab) * inv;
      result[Alpha] = s * 0.5f;
      std::memcpy(po + 4 * x, result, sizeof result);
    }
  }
}

bool Mergeable(const ImageBuffer& a, const ImageBuffer& b, const ImageBuffer& out,
               int32_t bytes_per_pixel) {
  return a.data != nullptr && a.bytes_per_pixel == bytes_per_pixel &&
         b.bytes_per_pixel == bytes_per_pixel && out.bytes_per_pixel == bytes_per_pixel &&
         Covers(b, a) && Covers(out, a);
}

// One half of the blur on image: n passes, each the image shifted along phi by the next
// doubling of step into scratch and merged back.
void BlurHalf(ImageBuffer& image, ImageBuffer& scratch, float phi, float aspect, int32_t passes,
              float step) {
  for (int32_t k = 0; k < passes; ++k) {
    const float t = step * static_cast<float>(int64_t{1} << k);
    Matrix3 m;
    MatrixPostScale(&m, 1.0f, aspect);
    MatrixPostRotate(&m, phi);
    MatrixPostScale(&m, 1.0f, 1.0f / aspect);
    MatrixPostTranslate(&m, t, 0.0f);
    MatrixPostScale(&m, 1.0f, aspect);
    MatrixPostRotate(&m, -phi);
    MatrixPostScale(&m, 1.0f, 1.0f / aspect);
    FillImage(&scratch, 0);
    WarpAffine(&m, &image, &scratch, kWarpBicubic | kWarpSmoothEdges);
    MergeByAlpha(scratch, image, image);
  }
}

}  // namespace

MotionBlurPlan PlanMotionBlur(float angle, float aspect, float amount, int width) {
  MotionBlurPlan plan;
  plan.phi = std::atan2(std::sin(angle), std::cos(angle) * aspect);
  const float length = static_cast<float>(width) * amount * 0.5f;
  const float forward = 0.5f * length;
  PlanHalf(forward, &plan.forward_passes, &plan.forward_step);
  PlanHalf(length - forward, &plan.backward_passes, &plan.backward_step);
  plan.backward_step = -plan.backward_step;
  return plan;
}

void MergeByAlpha_BGRA8(const ImageBuffer& a, const ImageBuffer& b, ImageBuffer& out) {
  if (Mergeable(a, b, out, 4)) Merge8<3>(a, b, out);
}
void MergeByAlpha_ARGB8(const ImageBuffer& a, const ImageBuffer& b, ImageBuffer& out) {
  if (Mergeable(a, b, out, 4)) Merge8<0>(a, b, out);
}
void MergeByAlpha_BGRA32F(const ImageBuffer& a, const ImageBuffer& b, ImageBuffer& out) {
  if (Mergeable(a, b, out, 16)) MergeFloat<3>(a, b, out);
}
void MergeByAlpha_ARGB32F(const ImageBuffer& a, const ImageBuffer& b, ImageBuffer& out) {
  if (Mergeable(a, b, out, 16)) MergeFloat<0>(a, b, out);
}

void MergeByAlpha(const ImageBuffer& a, const ImageBuffer& b, ImageBuffer& out) {
  switch (out.format) {
    case kFormatBGRA8:
      MergeByAlpha_BGRA8(a, b, out);
      break;
    case kFormatARGB8:
      MergeByAlpha_ARGB8(a, b, out);
      break;
    case kFormatBGRAF:
      MergeByAlpha_BGRA32F(a, b, out);
      break;
    case kFormatARGBF:
      MergeByAlpha_ARGB32F(a, b, out);
      break;
    default:
      break;
  }
}

void CFlyingPiP::ApplyMotionBlur(const ImageBuffer& src, ImageBuffer& dst, float angle,
                                 float amount, MemoryAllocator* alloc, int width) {
  const int32_t w = std::min(src.width, dst.width), h = std::min(src.height, dst.height);
  const float aspect = this->aspect();
  const MotionBlurPlan plan = PlanMotionBlur(angle, aspect, amount, width);
  ImageBuffer forward, backward;
  if (w < 1 || h < 1 || !forward.Allocate(w, h, src.bytes_per_pixel, alloc, src.format, 0) ||
      !backward.Allocate(w, h, src.bytes_per_pixel, alloc, src.format, 0)) {
    return;
  }
  ImageBuffer scratch;
  scratch.AttachSubRect(dst, 0, 0, static_cast<uint32_t>(w), static_cast<uint32_t>(h),
                        dst.top_down);
  CopyImageRect(&src, 0, 0, w, h, &forward, 0, 0);
  BlurHalf(forward, scratch, plan.phi, aspect, plan.forward_passes, plan.forward_step);
  CopyImageRect(&src, 0, 0, w, h, &backward, 0, 0);
  BlurHalf(backward, scratch, plan.phi, aspect, plan.backward_passes, plan.backward_step);
  MergeByAlpha(backward, forward, forward);
  CopyImage(&forward, &dst);
}
