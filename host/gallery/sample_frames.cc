#include "host/gallery/sample_frames.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace host::gallery {
namespace {

constexpr int32_t kWidth = 480;
constexpr int32_t kHeight = 270;

struct Rgb {
  float r, g, b;
};

Rgb Mix(Rgb a, Rgb b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// A repeatable grain in -1..1 from the pixel position.
float Grain(int32_t x, int32_t y) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xFFFF) / 32767.5f - 1.0f;
}

// 0 outside, 1 inside, a linear ramp of width soft across the edge of a shape whose
// signed distance is d (negative inside).
float Coverage(float d, float soft) {
  return std::clamp(0.5f - d / soft, 0.0f, 1.0f);
}

float EllipseDistance(float x, float y, float cx, float cy, float rx, float ry) {
  const float dx = (x - cx) / rx, dy = (y - cy) / ry;
  return (std::sqrt(dx * dx + dy * dy) - 1.0f) * std::min(rx, ry);
}

float BoxDistance(float x, float y, float left, float top, float right, float bottom) {
  return std::max({left - x, x - right, top - y, y - bottom});
}

void Put(Frame& frame, int32_t x, int32_t y, Rgb c) {
  uint8_t* p = frame.PictureRow(y) + 4 * x;
  const auto byte = [](float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f);
  };
  p[0] = byte(c.b);
  p[1] = byte(c.g);
  p[2] = byte(c.r);
  p[3] = 255;
}

Rgb StudioPixel(int32_t ix, int32_t iy) {
  const float x = static_cast<float>(ix) + 0.5f, y = static_cast<float>(iy) + 0.5f;
  // A green backdrop, lit brighter in the middle and a little uneven.
  const float light = 1.0f - 0.25f * std::abs(x - 240.0f) / 240.0f - 0.15f * y / 270.0f;
  Rgb c = {30.0f * light, 178.0f * light, 52.0f * light};
  c.g += 6.0f * Grain(ix, iy);

  // Shirt: fine blue and white stripes, two pixels each.
  const float shirt = BoxDistance(x, y, 160.0f, 150.0f, 320.0f, 240.0f);
  const Rgb stripe = ((ix / 2) % 2 == 0) ? Rgb{40, 70, 160} : Rgb{225, 228, 235};
  // Neck and face: skin tones with a soft shading from the left.
  const float face = EllipseDistance(x, y, 240.0f, 92.0f, 44.0f, 56.0f);
  const float neck = BoxDistance(x, y, 222.0f, 130.0f, 258.0f, 160.0f);
  const float shade = 0.8f + 0.2f * std::clamp((x - 196.0f) / 88.0f, 0.0f, 1.0f);
  const Rgb skin = {224.0f * shade, 168.0f * shade, 138.0f * shade};
  const float hair = std::max(EllipseDistance(x, y, 240.0f, 70.0f, 48.0f, 40.0f), y - 78.0f);

  // Each layer over the backdrop with soft edges; edges pick up some green (spill).
  const Rgb spilled_skin = Mix(skin, {150, 200, 120}, 0.35f * (1.0f - Coverage(face + 4.0f, 8.0f)));
  c = Mix(c, stripe, Coverage(shirt, 3.0f));
  c = Mix(c, skin, Coverage(neck, 2.0f));
  c = Mix(c, spilled_skin, Coverage(face, 3.0f));
  c = Mix(c, {60, 38, 26}, Coverage(hair, 2.0f) * (0.85f + 0.15f * Grain(ix, iy)));

  // The luma ramp along the bottom.
  if (iy >= 246) {
    const float v = 255.0f * static_cast<float>(ix) / static_cast<float>(kWidth - 1);
    c = {v, v, v};
  }
  return c;
}

Rgb ChartPixel(int32_t ix, int32_t iy) {
  static constexpr Rgb kBars[] = {{235, 235, 235}, {235, 235, 16}, {16, 235, 235}, {16, 235, 16},
                                  {235, 16, 235},  {235, 16, 16},  {16, 16, 235},  {16, 16, 16}};
  if (iy < 90) return kBars[ix * 8 / kWidth];
  if (iy < 135) {
    const float v = 255.0f * static_cast<float>(ix) / static_cast<float>(kWidth - 1);
    return {v, v, v};
  }
  if (iy < 180) {
    const float v = static_cast<float>(((ix / 20) * 17) % 256);
    return {v, v, v};
  }
  // Soft gradients from green through blue to skin and white, with a faint grain.
  const float t = static_cast<float>(ix) / static_cast<float>(kWidth - 1);
  const float s = static_cast<float>(iy - 180) / 89.0f;
  const Rgb top = t < 0.5f ? Mix({20, 190, 40}, {30, 60, 200}, t * 2.0f)
                           : Mix({30, 60, 200}, {225, 170, 140}, t * 2.0f - 1.0f);
  Rgb c = Mix(top, {250, 250, 250}, s * 0.6f);
  c.r += 3.0f * Grain(ix, iy);
  return c;
}

Frame Draw(Rgb (*pixel)(int32_t, int32_t)) {
  Frame frame;
  frame.Allocate(kWidth, kHeight, kFormatBGRA8, RowOrder::kTopDown);
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) Put(frame, x, y, pixel(x, y));
  return frame;
}

}  // namespace

std::vector<SampleFrame> DrawSampleFrames() {
  std::vector<SampleFrame> frames;
  frames.push_back({"studio", Draw(&StudioPixel)});
  frames.push_back({"chart", Draw(&ChartPixel)});
  return frames;
}

}  // namespace host::gallery
