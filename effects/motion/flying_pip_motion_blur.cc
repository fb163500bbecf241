#include "effects/motion/flying_pip_motion_blur.h"

#include <array>
#include <cmath>
#include <cstring>

#include "effects/motion/flying_pip.h"
#include "imageops/affine_warp.h"
#include "imageops/image_copies.h"
#include "imageops/matrix_builders.h"

namespace {

// Passes of one half: the integer part of log2(length + 0.5), and the first shift.
void PlanHalf(float length, int32_t* passes, float* step) {
  const float n = std::log(length + 0.5f) * 1.442695f;
  *passes = n > 0.0f && n < 30.0f ? static_cast<int32_t>(n) : 0;
  *step = length / static_cast<float>(int64_t{1} << (*passes + 1));
}

// 2^32 / s rounded up, for s = 1 .. 510: (num x r) >> 32 is num / s, truncated, for every
// num below 2^17 (the error num / 2^32 stays under the 1 / s gap to the next integer).
constexpr std::array<uint64_t, 511> kReciprocals = [] {
  std::array<uint64_t, 511> table{};
  for (uint64_t s = 1; s < 511; ++s) table[s] = ((uint64_t{1} << 32) + s - 1) / s;
  return table;
}();

bool Covers(const ImageBuffer& image, const ImageBuffer& a) {
  return image.data != nullptr && image.width >= a.width && image.height >= a.height;
}

// The 8-bit merge with alpha at channel Alpha (3 for B, G, R, A; 0 for A, R, G, B).
template <int Alpha>
void Merge8(const ImageBuffer& a, const ImageBuffer& b, ImageBuffer& out) {
  for (int32_t y = 0; y < a.height; ++y) {
    const uint8_t* pa = a.Row(y);
    const uint8_t* pb = b.Row(y);
    uint8_t* po = out.Row(y);
    for (int32_t x = 0; x < a.width; ++x) {
      uint8_t in_a[4], in_b[4];
      std::memcpy(in_a, pa + 4 * x, 4);
      std::memcpy(in_b, pb + 4 * x, 4);
      const uint32_t aa = in_a[Alpha], ab = in_b[Alpha];
      const uint32_t s = aa + ab;
      const uint64_t r = kReciprocals[s];
      uint8_t result[4];
      for (int c = 0; c < 4; ++c) {
        const uint64_t num = in_a[c] * aa + in_b[c] * ab;
        result[c] = static_cast<uint8_t>((num * r) >> 32);
      }
      result[Alpha] = static_cast<uint8_t>(s >> 1);
      std::memcpy(po + 4 * x, result, 4);
    }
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
