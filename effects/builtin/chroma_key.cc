/*
 * Keys a frame by colour: each pixel's chroma is turned so that x runs along the key's chroma and
 * z across it, and a pixel inside a wedge around x loses alpha, while a second wedge decides where
 * key colour is taken out of the picture. AnglesOf with MakeByteKey or FloatKeyOf prepares the
 * frame's constants; KeyRow8, KeyRowFloat and the fragment program apply them to the pixels.
 * Shrinking and softening the matte follow the key, and the mask view comes last. The kernels and
 * the program repeat the same arithmetic, so a change to one belongs in the others too.
 */
#include "effects/builtin/chroma_key.h"

#include <GL/gl.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "effects/builtin/gpu_frame_work.h"
#include "effects/builtin/key_matte.h"
#include "gpu/gpu_pass_helper.h"
#include "gpu/pass_textures.h"
#include "kit/hot_loop.h"

namespace {

// Indexes kParams, the tool tips and the seven payloads of each preset, so the order must stay the
// same in all of them.
enum Param : uint32_t {
  kColor,
  kSensitivity,
  kColorRange,
  kEraseSpill,
  kSoften,
  kShrink,
  kShowMask
};

// Colours keep red in the lowest byte, then green, then blue, as FloatKeyOf unpacks them:
// 0x0000FF00 is pure green and 0x00FF0000 pure blue.
constexpr BuiltinParam kParams[] = {
    {kParamColour, "Color", ColourValue(0x0000FF00), 0, 0, 0, 0, 0, 48, 30},
    {kParamFloat, "Sensitivity", SliderValue(0.44f), 0, 100, 1, 66, 0, 48, 30},
    {kParamFloat, "Color Range", SliderValue(0.44f), 0, 100, 1, 132, 0, 48, 30},
    {kParamFloat, "Erase Spill", SliderValue(0.5f), 0, 100, 1, 0, 90, 48, 30},
    {kParamFloat, "Soften", SliderValue(0.44f), 0, 100, 1, 66, 90, 48, 30},
    {kParamFloat, "Shrink", SliderValue(0.44f), 0, 100, 1, 132, 90, 48, 30},
    {kParamBool, "Show Mask", FlagValue(false), 0, 0, 0, 0, 180, 114, 10},
};

constexpr const char* kPresetNames[] = {"Reset to None", "Default", "Default - Blue"};

// A flat list with seven payloads a preset, in Param order. The lines do not break at the presets:
// the second begins with the eighth value and the third with the fifteenth.
constexpr ParamPayload kPresetValues[] = {
    ColourValue(0x0000FF00), SliderValue(0.0001f), SliderValue(0.0001f),    SliderValue(0.0001f),
    SliderValue(0.0001f),    SliderValue(0.0001f), FlagValue(false),        ColourValue(0x0000FF00),
    SliderValue(0.5001f),    SliderValue(0.5001f), SliderValue(0.5001f),    SliderValue(0.0001f),
    SliderValue(0.0001f),    FlagValue(false),     ColourValue(0x00FF0000), SliderValue(0.5001f),
    SliderValue(0.5001f),    SliderValue(0.5001f), SliderValue(0.0001f),    SliderValue(0.0001f),
    FlagValue(false),
};

constexpr const char* kToolTips[] = {
    "Selects background color",
    "Sets the sensitivity of the keyer",
    "Adjusts the range of color used in the background",
    "Removes key color from the image",
    "Blurs the edges of the mask ",
    "Reduces size of visible portion of foreground image",
    "Shows image as a b&w mask",
};

// The single-precision number just below 4, the weight of the luma difference.
const float kLumaWeight = std::bit_cast<float>(0x407FFFFFu);
// Radians, just above 0 and just below a right angle. An accept angle between them keeps both its
// tangent and the reciprocal finite.
constexpr float kMinAngle = 0.003141593f;
constexpr float kMaxAngle = 1.5676548f;
constexpr float kInv255 = 0.003921569f;

// The angles of one frame: the accept wedge a0, the spill wedge a1 and its falloff F.
struct Angles {
  float accept;
  float spill;
  float falloff;
};

// Maps color_range 0..1 onto kMinAngle..kMaxAngle, and s, from -1 to 1, onto the spill wedge. At s
// = 0 the spill wedge equals the accept wedge with a falloff of about 4; at s = 1 it opens to
// kMaxAngle and the falloff is 0, so luma no longer narrows it; at s = -1 it closes to kMinAngle
// with a falloff of about 10.
Angles AnglesOf(float color_range, float s) {
  Angles a;
  a.accept = color_range * 1.5645132f + kMinAngle;
  if (s > 0.0f) {
    a.spill = (kMaxAngle - a.accept) * s + a.accept;
    a.falloff = kLumaWeight - s * kLumaWeight;
  } else {
    a.spill = a.accept - (kMinAngle - a.accept) * s;
    a.falloff = kLumaWeight - s * 6.0f;
  }
  return a;
}

// A key whose chroma is shorter than this (in 8-bit units; R = G = B up to rounding) has
// no direction and keys nothing.
constexpr float kLeastChroma = 1e-3f;

// The key in 0..1 units, as the float kernels and the GPU program use it.
struct FloatKey {
  // directed is false for a grey key, and cb and cr are then 0; otherwise they form a vector of
  // length 1. noise is the length of the key's chroma before that scaling.
  bool directed;
  float y, cb, cr, noise;
};

FloatKey FloatKeyOf(uint32_t colour) {
  const float r = static_cast<float>(colour & 0xFF);
  const float g = static_cast<float>((colour >> 8) & 0xFF);
  const float b = static_cast<float>((colour >> 16) & 0xFF);
  const float y = 0.257f / 255.0f * r + 0.504f / 255.0f * g + 0.098f / 255.0f * b;
  const float cb = 0.439f / 255.0f * b - (0.148f / 255.0f * r + 0.291f / 255.0f * g);
  const float cr = (0.439f / 255.0f * r - 0.368f / 255.0f * g) - 0.071f / 255.0f * b;
  const float length = std::sqrt(cr * cr + cb * cb);
  if (!(length > kLeastChroma / 255.0f)) return {false, y, 0.0f, 0.0f, 0.0f};
  return {true, y, cb / length, cr / length, std::min(0.5f, length)};
}

// Cuts toward zero, so -74.2 becomes -74, while the right shifts in KeyRow8 round down, so -72 >>
// 7 is -1. The fragment program keeps the two apart in the same way.
int TruncToInt(float v) {
  return static_cast<int>(v);
}

int16_t Clamp8(int v) {
  return static_cast<int16_t>(std::clamp(v, -128, 127));
}

// The key of the 8-bit kernels, with the spill tables of the frame.
struct ByteKey {
  bool directed;
  // kcb and kcr are the key's unit direction times 127, sens_limit is the sensitivity in 8-bit
  // codes, and tg16 and ctg16 are the accept wedge's slope and its reciprocal in sixteenths.
  int y, kcb, kcr, noise, sens_limit, tg16, ctg16;
  bool clears_all;  // noise <= sensLimit: every pixel in the wedge is cleared
  // Zero or negative when clears_all is set, so it may divide only when that is false.
  float divisor;    // noise - sensLimit
  int32_t tg[256];  // 32-bit entries, which vector loads gather
  int32_t ctg[256];
};

// A slope is held at 255 sixteenths, just under 16, because near a right angle the tangent passes
// 300 and the tables are filled through uint8_t.
int Sixteenths(float v) {
  return std::min(255, TruncToInt(16.0f * v));
}

// Prepares one frame's key so that the row loop needs no tangents or square roots. For pure green,
// y = 128 and the chroma is (-74.2, -93.8) with length 119.6, so kcb = -78, kcr = -99 and noise =
// 119. A sensitivity of 0.085 gives sens_limit 21 and divisor 98; an accept angle of 0.69 gives
// tg16 = 13 and ctg16 = 19.
void MakeByteKey(uint32_t colour, const Angles& angles, float sens, ByteKey* k) {
  const float r = static_cast<float>(colour & 0xFF);
  const float g = static_cast<float>((colour >> 8) & 0xFF);
  const float b = static_cast<float>((colour >> 16) & 0xFF);
  k->y = TruncToInt(0.257f * r + 0.504f * g + 0.098f * b);
  const float cb = 0.439f * b - (0.148f * r + 0.291f * g);
  const float cr = (0.439f * r - 0.368f * g) - 0.071f * b;
  const float length = std::sqrt(cr * cr + cb * cb);
  k->directed = length > kLeastChroma;
  const float inverse = k->directed ? 1.0f / length : 0.0f;
  k->kcb = TruncToInt(inverse * cb * 127.0f);
  k->kcr = TruncToInt(inverse * cr * 127.0f);
  k->noise = std::min(127, TruncToInt(length));
  k->sens_limit = TruncToInt(sens * 255.0f);
  k->clears_all = k->noise <= k->sens_limit;
  k->divisor = static_cast<float>(k->noise - k->sens_limit);
  const float t = std::tan(angles.accept);
  k->tg16 = Sixteenths(t);
  k->ctg16 = Sixteenths(1.0f / t);
  for (int d = 0; d < 256; ++d) {
    // The spill wedge narrows as a pixel's luma moves away from the key's. With a falloff of 4 the
    // angle stays positive up to d = 63 and is below 0 at d = 64, where 64 * 4 / 255 passes 1.
    const float angle = (1.0f - static_cast<float>(d) * angles.falloff * kInv255) * angles.spill;
    if (angle <= kMinAngle) {
      k->tg[d] = 0;
      k->ctg[d] = 255;
    } else {
      const float u = std::tan(angle);
      k->tg[d] = static_cast<uint8_t>(Sixteenths(u));
      k->ctg[d] = static_cast<uint8_t>(Sixteenths(1.0f / u));
    }
  }
}

// One row of 8-bit pixels, each a 32-bit word with its samples at the given bit
// positions. Both the key and the spill are worked out for every pixel and chosen without
// branches, so that the loop vectorizes.
KIT_HOT_WIDE void KeyRow8(const uint8_t* __restrict src, uint8_t* __restrict dst, int width,
                          int b_shift, int g_shift, int r_shift, int a_shift, const ByteKey& k) {
  const int sens_squared = k.sens_limit * k.sens_limit;
  // The ramp's divisor is used only where the wedge is not cleared outright.
  const float divisor = k.clears_all ? 1.0f : k.divisor;
  const int32_t* __restrict tg = k.tg;
  const int32_t* __restrict ctg = k.ctg;
  for (int i = 0; i < width; ++i) {
    uint32_t word;
    std::memcpy(&word, src + 4 * i, sizeof word);
    const int b = static_cast<int>((word >> b_shift) & 0xFF);
    const int g = static_cast<int>((word >> g_shift) & 0xFF);
    const int r = static_cast<int>((word >> r_shift) & 0xFF);
    const int a = static_cast<int>((word >> a_shift) & 0xFF);
    const float fr = static_cast<float>(r), fg = static_cast<float>(g), fb = static_cast<float>(b);
    // Cut to whole codes exactly as MakeByteKey cuts the key's luma, so a pixel of the key colour
    // has d = 0. Both lumas lie in 0..219, which keeps d inside the 256 table entries.
    const int y = TruncToInt(0.257f * fr + 0.504f * fg + 0.098f * fb);
    const int cb = TruncToInt(0.439f * fb - (0.148f * fr + 0.291f * fg));
    const int cr = TruncToInt((0.439f * fr - 0.368f * fg) - 0.071f * fb);
    // x is the chroma along the key and z across it. A pure green pixel under a pure green key
    // gives (93 * 99 + 74 * 78) >> 7 = 117 for x and -72 >> 7 = -1 for z.
    const int x = Clamp8((cr * k.kcr + cb * k.kcb) >> 7);
    const int z = Clamp8((cr * k.kcb - cb * k.kcr) >> 7);
    const int abs_z = std::abs(z);
    const int d = std::abs(y - k.y);

    // The accept wedge's edge lies at x = w for this z, and e below is how far the pixel is inside
    // it.
    const int w = std::min(128, std::abs((z * k.ctg16) >> 4));
    const int dy = TruncToInt(static_cast<float>(d) * kLumaWeight);
    const int dx = x - k.noise;
    const int e = std::max(0, x - w);
    // Alpha falls in proportion to e. With divisor 98 and ctg16 = 19, x = 60, z = 10 and equal
    // luma give w = 11, e = 49 and ramp = 127, so an alpha of 255 becomes 255 * 128 >> 8 = 127.
    const int ramp = TruncToInt(static_cast<float>(e * 255) / divisor);
    // A pixel close to the key in chroma and weighted luma, within a radius of sens_limit, is
    // cleared outright. The plain | evaluates both sides and so adds no branch to the loop.
    const bool cleared = (dx * dx + dy * dy + z * z < sens_squared) | k.clears_all;
    // The product is divided by 256 and not 255, so even a pixel on the wedge's edge drops from
    // 255 to 254.
    const int kept = cleared ? 0 : (a * std::clamp(dy - ramp + 255, 0, 255)) >> 8;
    const int alpha = ((x * k.tg16) >> 4) >= abs_z ? kept : a;

    // Keeps z and pulls x back to the edge of the spill wedge, which removes the excess of key
    // colour; luma stays, and the two lines below turn the result back into cb and cr.
    const int xs = std::min(128, std::abs((ctg[d] * z) >> 4));
    const float cbs = Clamp8((xs * k.kcb - z * k.kcr) >> 7);
    const float crs = Clamp8((xs * k.kcr + z * k.kcb) >> 7);
    const float yf = static_cast<float>(y) * 1.164f;
    // All ones where the spill is pulled out: a mask rather than a choice, which the
    // compiler keeps as straight-line vector code.
    const int spill = -static_cast<int>(((tg[d] * x) >> 4) >= abs_z);
    const int spill_r = std::clamp(TruncToInt(crs * 1.596f + yf), 0, 255);
    const int spill_g = std::clamp(TruncToInt((yf - crs * 0.813f) - cbs * 0.392f), 0, 255);
    const int spill_b = std::clamp(TruncToInt(cbs * 2.017f + yf), 0, 255);
    const int out_r = (spill_r & spill) | (r & ~spill);
    const int out_g = (spill_g & spill) | (g & ~spill);
    const int out_b = (spill_b & spill) | (b & ~spill);
    word = static_cast<uint32_t>(out_b) << b_shift | static_cast<uint32_t>(out_g) << g_shift |
           static_cast<uint32_t>(out_r) << r_shift | static_cast<uint32_t>(alpha) << a_shift;
    std::memcpy(dst + 4 * i, &word, sizeof word);
  }
}

// The float counterpart of KeyRow8, with samples in 0..1, no rounding to codes, and real branches.
// The template arguments are the positions of blue, green, red and alpha among a pixel's four
// floats.
template <int kB, int kG, int kR, int kA>
void KeyRowFloat(const float* __restrict src, float* __restrict dst, int width, const FloatKey& k,
                 const Angles& angles, float sens) {
  const float t = std::tan(angles.accept);
  const float inverse_t = 1.0f / t;
  for (int i = 0; i < width; ++i) {
    const float* s = src + 4 * i;
    float* o = dst + 4 * i;
    const float b = s[kB], g = s[kG], r = s[kR], a = s[kA];
    const float y = 0.504f * g + 0.257f * r + 0.098f * b;
    const float cb = 0.439f * b - (0.291f * g + 0.148f * r);
    const float cr = (0.439f * r - 0.368f * g) - 0.071f * b;
    const float x = std::clamp(cr * k.cr + cb * k.cb, -0.5f, 0.5f);
    const float z = std::clamp(cr * k.cb - cb * k.cr, -0.5f, 0.5f);
    const float d = std::fabs(y - k.y);

    float alpha = a;
    if (!(std::fabs(z) > x * t)) {
      const float w = std::min(0.5f, std::fabs(z * inverse_t));
      const float dy = d * kLumaWeight;
      const float dx = x - k.noise;
      // The test noise <= sens also guards the branch below, which divides by their difference.
      if (dx * dx + z * z + dy * dy < sens * sens || k.noise <= sens) {
        alpha = 0.0f;
      } else {
        const float e = std::max(0.0f, x - w);
        // dy lifts alpha again for pixels whose luma differs: half way down the ramp, at 1 - 0.5,
        // a luma difference of 0.1 adds about 0.4 and leaves 0.9 of the pixel's own alpha.
        alpha = std::clamp((1.0f - e / (k.noise - sens)) + dy, 0.0f, 1.0f) * a;
      }
    }

    float out_r = r, out_g = g, out_b = b;
    const float angle = (1.0f - d * angles.falloff) * angles.spill;
    if (angle > kMinAngle) {
      const float u = std::tan(angle);
      if (!(std::fabs(z) > u * x)) {
        const float xs = std::min(0.5f, std::fabs(z / u));
        const float cbs = std::clamp(xs * k.cb - z * k.cr, -0.5f, 0.5f);
        const float crs = std::clamp(xs * k.cr + z * k.cb, -0.5f, 0.5f);
        const float yf = 1.164f * y;
        // Only pixels whose spill is pulled out are clamped to 0..1; the others keep colour values
        // outside that range.
        out_r = std::clamp(crs * 1.596f + yf, 0.0f, 1.0f);
        out_g = std::clamp((yf - crs * 0.813f) - cbs * 0.392f, 0.0f, 1.0f);
        out_b = std::clamp(cbs * 2.017f + yf, 0.0f, 1.0f);
      }
    }
    o[kB] = out_b;
    o[kG] = out_g;
    o[kR] = out_r;
    o[kA] = alpha;
  }
}

// The shrink and the soften passes that follow the key.
builtin::MatteWork MatteWorkOf(const CChromaKey& effect, const imageops::Area& area,
                               const ChromaKeySettings& settings) {
  const float height = static_cast<float>(area.height);
  // With shrink 0.44 and 1080 lines this is 23.76, cut to 23. The width follows the pixel aspect
  // in 1/1024 steps and doubles for field frames, so an aspect_1024 of 1024 gives 23 or 46.
  const int32_t shrink = TruncToInt(settings.shrink * 0.05f * height);
  const int64_t erode_width =
      (static_cast<int64_t>(effect.pixel_aspect().aspect_1024) * shrink * settings.field_factor) >>
      10;
  builtin::MatteWork work;
  work.erode_width = static_cast<int32_t>(std::clamp<int64_t>(erode_width, 0, 65535));
  work.erode_height = shrink;
  work.passes = builtin::SoftenPasses(settings.soften, area.height);
  return work;
}

template <int kB, int kG, int kR, int kA>
bool KeyPixels8(const CChromaKey& effect, const ImageBuffer& source, ImageBuffer& destination,
                const ChromaKeySettings& settings, MemoryAllocator* allocator) {
  imageops::Area area;
  if (!builtin::KeyWorkArea(source, destination, 1, &area)) return true;
  ByteKey key;
  MakeByteKey(settings.colour, AnglesOf(settings.color_range, settings.spill), settings.sensitivity,
              &key);
  // The lambda writes the keyed rows into the image KeyWithMatte passes to it, so it must use
  // target and not destination.
  return builtin::KeyWithMatte(
      &destination, area, MatteWorkOf(effect, area, settings), allocator, [&](ImageBuffer& target) {
        for (int32_t y = 0; y < area.height; ++y) {
          if (key.directed) {
            // A byte position times 8 is its bit position in a word loaded on a little-endian
            // machine: alpha at byte 3 gives a shift of 24.
            KeyRow8(source.Row(y), target.Row(y), area.width, 8 * kB, 8 * kG, 8 * kR, 8 * kA, key);
          } else {
            // A grey key has no direction to compare with, so the rows go through unkeyed; shrink
            // and soften are still requested.
            std::copy_n(source.Row(y), 4 * area.width, target.Row(y));
          }
        }
      });
}

template <int kB, int kG, int kR, int kA>
bool KeyPixelsFloat(const CChromaKey& effect, const ImageBuffer& source, ImageBuffer& destination,
                    const ChromaKeySettings& settings, MemoryAllocator* allocator) {
  imageops::Area area;
  if (!builtin::KeyWorkArea(source, destination, 4, &area)) return true;
  const FloatKey key = FloatKeyOf(settings.colour);
  const Angles angles = AnglesOf(settings.color_range, settings.spill);
  return builtin::KeyWithMatte(
      &destination, area, MatteWorkOf(effect, area, settings), allocator, [&](ImageBuffer& target) {
        for (int32_t y = 0; y < area.height; ++y) {
          const float* src = reinterpret_cast<const float*>(source.Row(y));
          float* dst = reinterpret_cast<float*>(target.Row(y));
          if (key.directed) {
            KeyRowFloat<kB, kG, kR, kA>(src, dst, area.width, key, angles, settings.sensitivity);
          } else {
            std::copy_n(src, 4 * area.width, dst);
          }
        }
      });
}

// The key program: per pixel what the CPU kernel of the source's kind computes, reading
// the source in its channel order and writing alpha last. 8-bit sources (nByteKey 1) take
// the integer steps of the 8-bit kernel: the samples as whole codes, the chroma rotated
// by the key direction in 1/127 steps, the wedge slopes in sixteenths and the spill
// slopes per luma difference from the table of stage 1 (TG in green, CTG in alpha). The
// integers are held in floats, exact at these sizes; a right shift by n is a floor of the
// quotient by 2^n, and a truncation toward zero is Trunc. Float sources take the float
// kernel.
constexpr char kKeyFragment[] = R"(#version 120
uniform sampler2D Texture0_texture;
uniform sampler2D Texture1_texture;
uniform int SwapChannelsSrc;
uniform float fKeyY;
uniform float fKeyCb;
uniform float fKeyCr;
uniform float fKeyGL;
uniform float fAcceptAngleTg;
uniform float fAcceptAngleCtg;
uniform float fNoiseLevel;
uniform float fValue;
uniform float fAngleRC;
uniform float fValueRC;
uniform int nByteKey;
uniform vec4 vByteKey;
uniform vec4 vByteWedge;
varying vec2 texCoord0;

float Trunc(float v) {
  return v < 0.0 ? ceil(v) : floor(v);
}

float Clamp8(float v) {
  return clamp(v, -128.0, 127.0);
}

// n / q truncated, for whole n >= 0 and q > 0, whatever the rounding of the division.
float Quotient(float n, float q) {
  float k = floor(n / q);
  if ((k + 1.0) * q <= n) k += 1.0;
  if (k * q > n) k -= 1.0;
  return k;
}

vec4 ByteKey(vec4 c) {
  vec4 s = floor(c * 255.0 + 0.5);
  float r = s.r, g = s.g, b = s.b, a = s.a;
  float keyY = vByteKey.x, kcb = vByteKey.y, kcr = vByteKey.z, noise = vByteKey.w;
  float sensLimit = vByteWedge.x, tg16 = vByteWedge.y, ctg16 = vByteWedge.z;
  float divisor = vByteWedge.w;
  float y = Trunc(0.257 * r + 0.504 * g + 0.098 * b);
  float cb = Trunc(0.439 * b - (0.148 * r + 0.291 * g));
  float cr = Trunc((0.439 * r - 0.368 * g) - 0.071 * b);
  float x = Clamp8(floor((cr * kcr + cb * kcb) / 128.0));
  float z = Clamp8(floor((cr * kcb - cb * kcr) / 128.0));
  float d = abs(y - keyY);

  float alpha = a;
  if (floor(x * tg16 / 16.0) >= abs(z)) {
    float w = min(128.0, abs(floor(z * ctg16 / 16.0)));
    float dy = Trunc(d * fValue);
    float dx = x - noise;
    if (dx * dx + dy * dy + z * z < sensLimit * sensLimit || divisor <= 0.0) {
      alpha = 0.0;
    } else {
      float e = max(0.0, x - w);
      float ramp = Quotient(e * 255.0, divisor);
      alpha = floor(a * clamp(dy - ramp + 255.0, 0.0, 255.0) / 256.0);
    }
  }

  vec3 rgb = vec3(r, g, b);
  vec4 slopes = texture2D(Texture1_texture, vec2((d + 0.5) / 256.0, 0.5));
  if (floor(slopes.g * x / 16.0) >= abs(z)) {
    float xs = min(128.0, abs(floor(slopes.a * z / 16.0)));
    float cbs = Clamp8(floor((xs * kcb - z * kcr) / 128.0));
    float crs = Clamp8(floor((xs * kcr + z * kcb) / 128.0));
    float yf = y * 1.164;
    rgb = clamp(vec3(Trunc(crs * 1.596 + yf), Trunc((yf - crs * 0.813) - cbs * 0.392),
                     Trunc(cbs * 2.017 + yf)),
                0.0, 255.0);
  }
  return vec4(rgb, alpha) / 255.0;
}

vec4 FloatKey(vec4 c) {
  float y = 0.504 * c.g + 0.257 * c.r + 0.098 * c.b;
  float cb = 0.439 * c.b - (0.291 * c.g + 0.148 * c.r);
  float cr = (0.439 * c.r - 0.368 * c.g) - 0.071 * c.b;
  float x = clamp(cr * fKeyCr + cb * fKeyCb, -0.5, 0.5);
  float z = clamp(cr * fKeyCb - cb * fKeyCr, -0.5, 0.5);
  float d = abs(y - fKeyY);
  float alpha = c.a;
  if (!(abs(z) > x * fAcceptAngleTg)) {
    float w = min(0.5, abs(z * fAcceptAngleCtg));
    float dy = d * fValue;
    float dx = x - fKeyGL;
    if (dx * dx + z * z + dy * dy < fNoiseLevel * fNoiseLevel || fKeyGL <= fNoiseLevel) {
      alpha = 0.0;
    } else {
      float e = max(0.0, x - w);
      alpha = clamp((1.0 - e / (fKeyGL - fNoiseLevel)) + dy, 0.0, 1.0) * c.a;
    }
  }
  vec3 rgb = c.rgb;
  float angle = (1.0 - d * fValueRC) * fAngleRC;
  if (angle > 0.003141593) {
    float u = tan(angle);
    if (!(abs(z) > u * x)) {
      float xs = min(0.5, abs(z / u));
      float cbs = clamp(xs * fKeyCb - z * fKeyCr, -0.5, 0.5);
      float crs = clamp(xs * fKeyCr + z * fKeyCb, -0.5, 0.5);
      float yf = 1.164 * y;
      rgb = clamp(vec3(crs * 1.596 + yf, (yf - crs * 0.813) - cbs * 0.392, cbs * 2.017 + yf),
                  0.0, 1.0);
    }
  }
  return vec4(rgb, alpha);
}

void main() {
  vec4 c = texture2D(Texture0_texture, texCoord0);
  if (SwapChannelsSrc == 1) c = c.grab;
  gl_FragColor = nByteKey == 1 ? ByteKey(c) : FloatKey(c);
}
)";

// The spill slopes of the 8-bit key per luma difference, as the key program reads them:
// a float texel each, TG in its second and CTG in its fourth channel.
struct SlopeTable {
  float texels[256][4];
};

void FillSlopeTable(const ByteKey& key, SlopeTable* table) {
  for (int d = 0; d < 256; ++d) {
    table->texels[d][0] = table->texels[d][2] = 0.0f;
    table->texels[d][1] = static_cast<float>(key.tg[d]);
    table->texels[d][3] = static_cast<float>(key.ctg[d]);
  }
}

}  // namespace

const BuiltinTables CChromaKey::kTables = {
    effect_identity::kChromaKey, kParams, kPresetNames, kPresetValues, kToolTips,
};

bool ChromaKeyPixels_BGRA8(const CChromaKey& effect, const ImageBuffer& source,
                           ImageBuffer& destination, const ChromaKeySettings& settings,
                           MemoryAllocator* allocator) {
  // The template arguments give the places of blue, green, red and alpha in a pixel; the ARGB
  // functions reverse them because their samples lie in the opposite memory order.
  return KeyPixels8<0, 1, 2, 3>(effect, source, destination, settings, allocator);
}

bool ChromaKeyPixels_ARGB8(const CChromaKey& effect, const ImageBuffer& source,
                           ImageBuffer& destination, const ChromaKeySettings& settings,
                           MemoryAllocator* allocator) {
  return KeyPixels8<3, 2, 1, 0>(effect, source, destination, settings, allocator);
}

bool ChromaKeyPixels_BGRA32F(const CChromaKey& effect, const ImageBuffer& source,
                             ImageBuffer& destination, const ChromaKeySettings& settings,
                             MemoryAllocator* allocator) {
  return KeyPixelsFloat<0, 1, 2, 3>(effect, source, destination, settings, allocator);
}

bool ChromaKeyPixels_ARGB32F(const CChromaKey& effect, const ImageBuffer& source,
                             ImageBuffer& destination, const ChromaKeySettings& settings,
                             MemoryAllocator* allocator) {
  return KeyPixelsFloat<3, 2, 1, 0>(effect, source, destination, settings, allocator);
}

bool CChromaKey::ProcessFrame(IVideoHost* host, const HostFrame* source, const HostFrame*,
                              HostFrame* destination, const FrameInfo* info) {
  if (host == nullptr || source == nullptr || destination == nullptr || info == nullptr)
    return false;
  // Must come before the kernels: MatteWorkOf reads the aspect from the effect object for the
  // width of the shrink.
  ComputePixelAspect(&pixel_aspect_, info, false);
  builtin::CpuFrame frame(host);
  ChromaKeySettings settings;
  settings.colour = builtin::ReadColour(host, kTables, kColor);
  settings.color_range = builtin::ReadSlider(host, kTables, kColorRange);
  // Moves the slider from 0..1 to -1..1, the range AnglesOf takes, with the middle as its neutral
  // point.
  settings.spill = 2.0f * builtin::ReadSlider(host, kTables, kEraseSpill) - 1.0f;
  const float sensitivity = builtin::ReadSlider(host, kTables, kSensitivity);
  // The cube gives fine control at the low end: a slider at 0.44 becomes 0.085, and at 0.5 it
  // becomes 0.125.
  settings.sensitivity = sensitivity * sensitivity * sensitivity;
  settings.soften = builtin::ReadSlider(host, kTables, kSoften);
  settings.shrink = builtin::ReadSlider(host, kTables, kShrink);
  const bool show_mask = builtin::ReadFlag(host, kTables, kShowMask);
  if (!frame.Attach(source, destination)) return true;
  settings.field_factor = info->field_code == 3 ? 1 : 2;

  // A kernel that runs out of memory leaves the destination as the host gave it.
  bool keyed = true;
  switch (frame.source.format) {
    case kFormatBGRA8:
      keyed =
          ChromaKeyPixels_BGRA8(*this, frame.source, frame.destination, settings, &frame.allocator);
      break;
    case kFormatARGB8:
      keyed =
          ChromaKeyPixels_ARGB8(*this, frame.source, frame.destination, settings, &frame.allocator);
      break;
    case kFormatBGRAF:
      keyed = ChromaKeyPixels_BGRA32F(*this, frame.source, frame.destination, settings,
                                      &frame.allocator);
      break;
    case kFormatARGBF:
      keyed = ChromaKeyPixels_ARGB32F(*this, frame.source, frame.destination, settings,
                                      &frame.allocator);
      break;
    default:
      break;
  }
  if (!keyed) return false;
  if (show_mask) builtin::ShowMask(&frame.destination);
  return true;
}

bool CChromaKey::OnInitializeGPU(IVideoHost* host, GPUCaps* caps, uint32_t) {
  builtin::InitializeGPUPrograms(this, host, caps, {PlainProgram(kKeyFragment)});
  return GPUPassHelper(this).CheckMorphologyProgram();
}

// Keys in one pass, then shrinks and softens with further passes. The settings go through the same
// functions as on the CPU, so both paths start from the same key and angles.
bool CChromaKey::OnProcessFrameGPU(IVideoHost* host, const GPUFrame* source, const GPUFrame*,
                                   GPUFrame* destination, const FrameInfo* info) {
  if (destination == nullptr) return false;
  const uint32_t colour = builtin::ReadColour(host, kTables, kColor);
  const float color_range = builtin::ReadSlider(host, kTables, kColorRange);
  const float spill = 2.0f * builtin::ReadSlider(host, kTables, kEraseSpill) - 1.0f;
  const float sensitivity = builtin::ReadSlider(host, kTables, kSensitivity);
  const float soften = builtin::ReadSlider(host, kTables, kSoften);
  const float shrink = builtin::ReadSlider(host, kTables, kShrink);
  const bool show_mask = builtin::ReadFlag(host, kTables, kShowMask);
  const bool progressive = info->field_code == 3;
  const float lines = static_cast<float>(std::min(source->height, destination->height));
  const int32_t field_factor = progressive ? 1 : 2;

  const FloatKey key = FloatKeyOf(colour);
  const Angles angles = AnglesOf(color_range, spill);
  const float t = std::tan(angles.accept);

  // 8-bit sources take the 8-bit kernel's integer key and its spill slopes.
  const bool bytes = source->format == kFormatBGRA8 || source->format == kFormatARGB8;
  ByteKey byte_key;
  MakeByteKey(colour, angles, sensitivity * sensitivity * sensitivity, &byte_key);
  SlopeTable slopes;
  FillSlopeTable(byte_key, &slopes);
  PassTextures tables(this);
  // Without a table nByteKey is 0, so an 8-bit source with a grey key goes through FloatKey with
  // the neutral uniforms set below.
  GPUFrame* table = bytes && byte_key.directed
                        ? tables.Make(256, 1, kFormatBGRAF, slopes.texels, sizeof slopes.texels)
                        : nullptr;
  if (bytes && byte_key.directed && table == nullptr) return false;

  builtin::GpuFrameWork work(this);
  if (!work.Prepare(source, PlainProgram(kKeyFragment))) return false;
  work.BeginKeyPass(source);
  ShaderParamHelper& program = work.key_program();
  program.SetInt("nByteKey", table != nullptr ? 1 : 0);
  if (table != nullptr) {
    static constexpr float kWhole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    // Nearest sampling at (d + 0.5) / 256 returns entry d itself; blending with a neighbour would
    // give slopes the CPU never uses.
    table->texture->SetFilter(GL_NEAREST);
    program.SetTextureStage(1, table, kWhole);
    const ByteKey& k = byte_key;
    if (program.MarkUniformSet("vByteKey")) {
      program.program()->SetFloat4("vByteKey", static_cast<float>(k.y), static_cast<float>(k.kcb),
                                   static_cast<float>(k.kcr), static_cast<float>(k.noise));
    }
    if (program.MarkUniformSet("vByteWedge")) {
      // A divisor of 0 tells the program what clears_all tells KeyRow8, since it tests for divisor
      // <= 0.
      program.program()->SetFloat4("vByteWedge", static_cast<float>(k.sens_limit),
                                   static_cast<float>(k.tg16), static_cast<float>(k.ctg16),
                                   k.clears_all ? 0.0f : k.divisor);
    }
  }
  program.SetFloat("fKeyY", key.y);
  program.SetFloat("fKeyCb", key.cb);
  program.SetFloat("fKeyCr", key.cr);
  // A key without chroma keys nothing: with the key's chroma length at 1 and no
  // sensitivity every pixel keeps its alpha, and a spill angle of 0 keeps its colour.
  program.SetFloat("fKeyGL", key.directed ? key.noise : 1.0f);
  program.SetFloat("fAcceptAngleTg", t);
  program.SetFloat("fAcceptAngleCtg", 1.0f / t);
  // For a grey key the numbers work out as x = z = 0, dx = -1 and e = 0, so the source's alpha is
  // multiplied by clamp(1 + dy, 0, 1) = 1.
  program.SetFloat("fNoiseLevel", key.directed ? sensitivity * sensitivity * sensitivity : 0.0f);
  program.SetFloat("fValue", kLumaWeight);
  program.SetFloat("fAngleRC", key.directed ? angles.spill : 0.0f);
  program.SetFloat("fValueRC", angles.falloff);
  work.DrawKeyPass(source);

  GPUPassHelper passes(this);
  // One radius serves both directions. At 1080 lines shrink 0.44 gives 23, and 47 for field
  // frames, as the doubling comes before the cut.
  const int32_t radius = TruncToInt(shrink * 0.05f * lines * static_cast<float>(field_factor));
  // The textures change places only if the pass ran; otherwise the unshrunk matte stays current.
  if (radius > 0 && passes.GrowShrinkAlpha(work.current(), work.other(), radius, !progressive, 0,
                                           false, destination)) {
    work.Swap();
  }
  // The square root makes low settings act sooner: 0.44 gives 35 at 1080 progressive lines, while
  // 0.0001 gives 0.54 and so 0.
  const int32_t blur =
      TruncToInt(std::sqrt(soften) * 0.05f * lines * static_cast<float>(field_factor));
  work.Finish(source, destination, blur, progressive, show_mask);
  return true;
}
