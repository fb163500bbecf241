/*
 * Holds the GLSL of four fragment stages and wraps each in a program descriptor. The layer stage
 * writes a tinted picture whose alpha is already its share of the pixel, so one pass with the
 * source's alpha and one with its complement give the pair that the combine stage adds up. The
 * shadow stage turns a picture's alpha into a flat colour, and the over stage stacks one picture
 * on another. Each text branches on bByteSteps between float arithmetic and whole-number steps of
 * 0..255; passes of one frame need the same setting for their roundings to match.
 */
#include "effects/motion/gradient_programs.h"

#include "gpu/program_snippets.h"

namespace gradient_programs {

namespace {

// The pixel's column and row come from its window position: every target of the path is a
// whole texture bound from its origin, its row 0 the first row in memory, as the CPU
// kernels count rows. Blending modes past the list draw the tint, as on the CPU.
constexpr char kLayerFragment[] =
    "#version 120\n" KESTROVA_GLSL_SWAP KESTROVA_GLSL_FRAGMENT_STAGE(0)
        KESTROVA_GLSL_HSV KESTROVA_GLSL_BYTE_STEPS R"(
uniform int SwapChannelsSrc;
uniform float fFirstTintOpacity;
uniform float fSecondTintOpacity;
uniform float fFirstTintBlend;
uniform float fSecondTintBlend;
uniform float fLen;
uniform vec3 abc;
uniform vec4 fFirstTintColor;
uniform vec4 fSecondTintColor;
uniform float fAspect;
uniform int nBlendMode;
uniform int nBlendAlphaMode;
uniform int bSecondTintDisable;
uniform int bBlend;
uniform int bOpacity;
vec3 Blended(int mode, vec3 a, vec3 b) {
  if (mode == 1) {
    vec3 hsv = ToHsv(b.bgr);
    hsv.x = ToHsv(a.bgr).x;
    return FromHsv(hsv).zyx;
  }
  if (mode == 2) return )" KESTROVA_GLSL_POP R"(;
  if (mode == 3) return )" KESTROVA_GLSL_SCREEN R"(;
  if (mode == 4) return )" KESTROVA_GLSL_MULTIPLY R"(;
  if (mode == 5) return )" KESTROVA_GLSL_LIGHTEN R"(;
  if (mode == 6) return )" KESTROVA_GLSL_DARKEN R"(;
  if (mode == 7) return )" KESTROVA_GLSL_COLOR_DODGE R"(;
  if (mode == 8) return )" KESTROVA_GLSL_COLOR_BURN R"(;
  if (mode == 9) return )" KESTROVA_GLSL_NEGATION R"(;
  return a;
}
// The 8-bit HSV conversions of the CPU on whole numbers in its channel order (blue, green,
// red), each result rounded to the nearest whole number.
vec3 ToHsvBytes(vec3 p) {
  float v = max(max(p.x, p.y), p.z);
  float m = min(min(p.x, p.y), p.z);
  if (v == m) return vec3(0.0, 0.0, v);
  float d = v - m;
  float r = 1.0 / d;
  vec3 a = (vec3(v) - p) * r;
  float h = p.z == v ? 4.0 + a.y - a.x : (p.y == v ? 2.0 + a.x - a.z : (p.y - p.z) * r);
  float x = h * 255.0 / 6.0;
  if (x < 0.0) x += 255.0;
  return vec3(floor(x + 0.5), floor(d / v * 255.0 + 0.5), v);
}
vec3 FromHsvBytes(vec3 c) {
  float v = c.z;
  if (c.y == 0.0) return vec3(v);
  float s = c.y / 255.0;
  float h = c.x == 255.0 ? 0.0 : c.x * 360.0 / 255.0 / 60.0;
  float i = floor(h);
  float f = h - i;
  float p = (1.0 - s) * v, q = (1.0 - s * f) * v, t = (1.0 - s * (1.0 - f)) * v;
  vec3 rgb = vec3(v, p, q);
  if (i < 0.5) rgb = vec3(v, t, p);
  else if (i < 1.5) rgb = vec3(q, v, p);
  else if (i < 2.5) rgb = vec3(p, v, t);
  else if (i < 3.5) rgb = vec3(p, q, v);
  else if (i < 4.5) rgb = vec3(t, p, v);
  return floor(rgb + 0.5);
}
// The 8-bit forms of the modes, on whole numbers; they divide by 256 where the float forms
// are exact. The hue transfer weights the tint's hue by the solid layer's alpha, which is
// full there: h x 255 / 256, rounded down.
vec3 BlendedBytes(int mode, vec3 a, vec3 b) {
  if (mode == 1) {
    vec3 hsv = ToHsvBytes(b.bgr);
    hsv.x = floor(ToHsvBytes(a.bgr).x * 255.0 / 256.0);
    return FromHsvBytes(hsv).zyx;
  }
  if (mode == 2) return clamp(b + 2.0 * (a - 128.0), 0.0, 255.0);
  if (mode == 3) return 255.0 - floor((255.0 - a) * (255.0 - b) / 256.0);
  if (mode == 4) return floor(a * b / 256.0);
  if (mode == 5) return max(a, b);
  if (mode == 6) return min(a, b);
  if (mode == 7) {
    vec3 q = vec3(Quotient(a.r * 256.0, max(255.0 - b.r, 1.0)),
                  Quotient(a.g * 256.0, max(255.0 - b.g, 1.0)),
                  Quotient(a.b * 256.0, max(255.0 - b.b, 1.0)));
    return mix(min(q, vec3(255.0)), vec3(255.0), step(vec3(254.5), b));
  }
  if (mode == 8) {
    vec3 q = 255.0 - vec3(Quotient((255.0 - a.r) * 256.0, max(b.r, 1.0)),
                          Quotient((255.0 - a.g) * 256.0, max(b.g, 1.0)),
                          Quotient((255.0 - a.b) * 256.0, max(b.b, 1.0)));
    return mix(vec3(0.0), clamp(q, 0.0, 255.0), step(vec3(0.5), b));
  }
  if (mode == 9) return 255.0 - abs(255.0 - a - b);
  return a;
}
void main() {
  vec2 p = floor(gl_FragCoord.xy);
  float t = 0.0;
  if (fLen > 1e-6)
    t = clamp((abc.x * p.x + abc.y * (p.y * fAspect) + abc.z) / fLen + 0.5, 0.0, 1.0);
  vec4 source = Swapped(SwapChannelsSrc, texture2D(Texture0_texture, texCoord0));
  if (bByteSteps == 1) {
    float k = floor(t * 255.0);
    vec3 c1 = Bytes(fFirstTintColor).rgb, c2 = Bytes(fSecondTintColor).rgb;
    vec3 tint = bSecondTintDisable == 1 ? c1 : Quotient(k * c2 + (255.0 - k) * c1, 255.0);
    float o1 = floor(fFirstTintOpacity * 255.0), o2 = floor(fSecondTintOpacity * 255.0);
    float q = bOpacity == 1 ? Quotient(k * o2 + (255.0 - k) * o1, 255.0) : o1;
    vec4 s = Bytes(source);
    vec3 blended = BlendedBytes(nBlendMode, tint, s.rgb);
    vec3 colour;
    if (bBlend == 1) {
      float b1 = floor(fFirstTintBlend * 255.0), b2 = floor(fSecondTintBlend * 255.0);
      float m = Quotient(k * b2 + (255.0 - k) * b1, 255.0);
      colour = Quotient(s.rgb * (255.0 - m) + blended * m, 255.0);
    } else {
      float wa = clamp(floor(fFirstTintBlend * 255.0 + 0.5), 0.0, 255.0);
      float wb = clamp(floor((1.0 - fFirstTintBlend) * 255.0 + 0.5), 0.0, 255.0);
      colour = min(Quotient(blended * wa + s.rgb * wb, 255.0), vec3(255.0));
    }
    float coverage = nBlendAlphaMode == 1 ? 255.0 - s.a : s.a;
    gl_FragColor = vec4(colour, Quotient(q * coverage, 255.0)) / 255.0;
    return;
  }
  vec3 tint = bSecondTintDisable == 1 ? fFirstTintColor.rgb
                                      : mix(fFirstTintColor.rgb, fSecondTintColor.rgb, t);
  float opacity = bOpacity == 1 ? mix(fFirstTintOpacity, fSecondTintOpacity, t)
                                : fFirstTintOpacity;
  float blend = bBlend == 1 ? mix(fFirstTintBlend, fSecondTintBlend, t) : fFirstTintBlend;
  vec3 colour = blend * Blended(nBlendMode, tint, source.rgb) + (1.0 - blend) * source.rgb;
  float coverage = nBlendAlphaMode == 1 ? 1.0 - source.a : source.a;
  gl_FragColor = vec4(colour, opacity * coverage);
}
)";

// The 8-bit form scales the coverage by the opacity byte as the CPU's byte multiply does:
// n / 255 taken as (n + n / 256 + 1) / 256, each quotient truncated.
constexpr char kShadowColourFragment[] =
    "#version 120\n" KESTROVA_GLSL_FRAGMENT_STAGE(0) KESTROVA_GLSL_BYTE_STEPS R"(
uniform vec3 fColor;
uniform float fOpacity;
void main() {
  float coverage = texture2D(Texture0_texture, texCoord0).a;
  float alpha = coverage * fOpacity;
  if (bByteSteps == 1) {
    float n = floor(coverage * 255.0 + 0.5) * floor(fOpacity * 255.0);
    alpha = floor((n + floor(n / 256.0) + 1.0) / 256.0) / 255.0;
  }
  gl_FragColor = vec4(fColor, alpha);
}
)";

// Weights each layer's colour by its alpha and divides by the alpha sum. Solid red 200 at alpha 51
// and transparent red 100 at alpha 204 give (10200 + 20400) / 255 = 120. The divisor is the sum
// before it is held to 255: alphas 200 and 100 divide by 300 while the written alpha is 255. The
// test on a keeps two empty layers from dividing by zero and leaves the solid colour there. With
// bProcessColor off the colour is the solid layer's, though alpha is still the sum.
constexpr char kCombineFragment[] = "#version 120\n" KESTROVA_GLSL_FRAGMENT_STAGE(0)
    KESTROVA_GLSL_FRAGMENT_STAGE(1) KESTROVA_GLSL_BYTE_STEPS R"(
uniform int bProcessColor;
void main() {
  vec4 solid = texture2D(Texture0_texture, texCoord0);
  vec4 clear = texture2D(Texture1_texture, texCoord1);
  if (bByteSteps == 1) {
    solid = Bytes(solid);
    clear = Bytes(clear);
  }
  float a = solid.a + clear.a;
  vec3 colour = solid.rgb;
  if (bProcessColor == 1 && a > 1e-6) {
    vec3 sum = solid.rgb * solid.a + clear.rgb * clear.a;
    colour = bByteSteps == 1 ? min(Quotient(sum, a), vec3(255.0)) : sum / a;
  }
  gl_FragColor = bByteSteps == 1 ? vec4(colour, min(a, 255.0)) / 255.0 : vec4(colour, a);
}
)";

// The colours are not premultiplied, so each is weighted by its alpha and the total divided by the
// resulting alpha: front and back both at 0.5 give alpha 0.75, the front counting 2/3 and the back
// 1/3. In the byte form w is the back's remaining alpha times 255: front alpha 51 over a full back
// gives w = 204 x 255, and 204 + 51 = 255. An alpha of zero yields black instead of a division by
// zero. OverBytes returns to 0..1 before main compares alphas, so both forms meet stage 0's alpha
// on one scale; raising alpha there leaves the colour as it was.
constexpr char kOverFragment[] = "#version 120\n" KESTROVA_GLSL_FRAGMENT_STAGE(0)
    KESTROVA_GLSL_FRAGMENT_STAGE(1) KESTROVA_GLSL_FRAGMENT_STAGE(2) KESTROVA_GLSL_BYTE_STEPS R"(
uniform int bChangeAlpha;
vec4 Over(vec4 f, vec4 b) {
  float a = b.a * (1.0 - f.a) + f.a;
  vec3 colour = a > 0.0 ? min((b.a * b.rgb * (1.0 - f.a) + f.a * f.rgb) / a, vec3(1.0)) : vec3(0.0);
  return vec4(colour, min(a, 1.0));
}
vec4 OverBytes(vec4 f, vec4 b) {
  float w = (255.0 - f.a) * b.a;
  float a = Quotient(w, 255.0) + f.a;
  vec3 colour = vec3(0.0);
  if (a > 0.0) colour = min(Quotient(f.rgb * f.a + Quotient(b.rgb * w, 255.0), a), vec3(255.0));
  return vec4(colour, min(a, 255.0)) / 255.0;
}
void main() {
  vec4 f = texture2D(Texture1_texture, texCoord1);
  vec4 b = texture2D(Texture2_texture, texCoord2);
  vec4 over = bByteSteps == 1 ? OverBytes(Bytes(f), Bytes(b)) : Over(f, b);
  if (bChangeAlpha == 1) over.a = max(over.a, texture2D(Texture0_texture, texCoord0).a);
  gl_FragColor = over;
}
)";

}  // namespace

// The position t is the bisector expression over fLen plus one half: -50 with fLen 200 gives 0.25,
// which the byte form truncates to k = 63 of 255. Ends that coincide (fLen up to 1e-6) keep t at
// 0, so the first end's values fill the layer and nothing divides by zero. Without a blend ramp
// the byte form rounds the two blend weights separately; a blend of 0.5 makes both 128, a total of
// 256, which is why that colour is held to 255.
ProgramDescriptor LayerFragment() {
  return PlainProgram(kLayerFragment);
}
// In the byte form the opacity is truncated but the coverage rounded: opacity 0.5 becomes 127, and
// full coverage gives n = 32385, then (32385 + 126 + 1) / 256 = 127. fColor reaches the output
// unscaled in both forms, so it is expected on 0..1.
ProgramDescriptor ShadowColourFragment() {
  return PlainProgram(kShadowColourFragment);
}
// Both inputs must already hold their contribution as alpha, as LayerFragment writes it. The
// stages are not interchangeable, since stage 0 supplies the colour where no weighting takes
// place.
ProgramDescriptor CombineFragment() {
  return PlainProgram(kCombineFragment);
}
// One pass stacks two pictures. A stack of three takes two passes, the lower pair first, with that
// result bound as stage 2 of the next.
ProgramDescriptor OverFragment() {
  return PlainProgram(kOverFragment);
}

}  // namespace gradient_programs
