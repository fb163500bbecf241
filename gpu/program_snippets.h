#pragma once
// The pieces the GLSL 1.20 pass programs are put together from, as string literals that
// concatenate at compile time. Stage n is read through "Texture<n>_texture" at
// "texCoord<n>"; stage 0 also carries its texel-centre bounds and texel step.

// The uniforms the shader parameter helper sets for every stage: the region's mapping
// from the normalised target onto the texture, and the region's size in texels plus one.
#define KESTROVA_GLSL_VERTEX_HEAD  \
  "#version 120\n"                 \
  "struct TextureStage {\n"        \
  "  vec2 vScale;\n"               \
  "  vec2 vShift;\n"               \
  "  vec2 vTEX2TEXi_Scale;\n"      \
  "};\n"                           \
  "uniform vec2 vRT2NORM_Scale;\n" \
  "uniform vec2 vRT2NORM_Shift;\n"

#define KESTROVA_GLSL_VERTEX_STAGE(n) \
  "uniform TextureStage Texture" #n   \
  ";\n"                               \
  "varying vec2 texCoord" #n ";\n"

#define KESTROVA_GLSL_STAGE0_BOUNDS \
  "varying vec2 roiMin0;\n"         \
  "varying vec2 roiMax0;\n"         \
  "varying vec2 texelStep0;\n"

// Target pixel i of R lands on norm i / (R - 1), the centres of the first and the last
// texel of each region on 0 and 1.
#define KESTROVA_GLSL_VERTEX_MAIN                               \
  "void main() {\n"                                             \
  "  gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;\n" \
  "  vec2 norm = gl_MultiTexCoord0.xy * vRT2NORM_Scale + vRT2NORM_Shift;\n"

#define KESTROVA_GLSL_MAP_STAGE(n) \
  "  texCoord" #n " = Texture" #n ".vShift + norm * Texture" #n ".vScale;\n"

// A region one texel wide or high steps by 0 along that axis.
#define KESTROVA_GLSL_MAP_STAGE0_BOUNDS                                              \
  "  roiMin0 = Texture0.vShift;\n"                                                   \
  "  roiMax0 = Texture0.vShift + Texture0.vScale;\n"                                 \
  "  vec2 intervals = Texture0.vTEX2TEXi_Scale - 1.0;\n"                             \
  "  texelStep0 = vec2(intervals.x > 0.5 ? Texture0.vScale.x / intervals.x : 0.0,\n" \
  "                    intervals.y > 0.5 ? Texture0.vScale.y / intervals.y : 0.0);\n"

// c in the other channel order when swap is 1.
#define KESTROVA_GLSL_SWAP             \
  "vec4 Swapped(int swap, vec4 c) {\n" \
  "  return swap == 1 ? c.grab : c;\n" \
  "}\n"

// Whether p lies within half a texel of the region's texel centres (after
// KESTROVA_GLSL_STAGE0_BOUNDS).
#define KESTROVA_GLSL_INSIDE_STAGE0                                          \
  "bool InsideStage0(vec2 p) {\n"                                            \
  "  vec2 low = roiMin0 - 0.5 * texelStep0;\n"                               \
  "  vec2 high = roiMax0 + 0.5 * texelStep0;\n"                              \
  "  return all(greaterThanEqual(p, low)) && all(lessThanEqual(p, high));\n" \
  "}\n"

// What a fragment program reads stage n with.
#define KESTROVA_GLSL_FRAGMENT_STAGE(n) \
  "uniform sampler2D Texture" #n        \
  "_texture;\n"                         \
  "varying vec2 texCoord" #n ";\n"

// The head of a fragment program that reads stages 0 and 1 (and may swap channels).
#define KESTROVA_GLSL_TWO_STAGE_HEAD                                  \
  "#version 120\n" KESTROVA_GLSL_SWAP KESTROVA_GLSL_FRAGMENT_STAGE(0) \
      KESTROVA_GLSL_FRAGMENT_STAGE(1)

// The head of a fragment program that reads stage 0 and its neighbours.
#define KESTROVA_GLSL_NEIGHBOUR_HEAD \
  "#version 120\n" KESTROVA_GLSL_FRAGMENT_STAGE(0) KESTROVA_GLSL_STAGE0_BOUNDS

// The head of the one-axis blurs over stage 0: a window of 2 x "blurSize" + "isOdd" texels.
#define KESTROVA_GLSL_BLUR_HEAD \
  KESTROVA_GLSL_NEIGHBOUR_HEAD  \
  "uniform int blurSize;\n"     \
  "uniform int isOdd;\n"

// The mean over the window of n = 2 x blurSize + isOdd texels along axis (size 0 reads
// one): centred for odd n, one texel further right or down for even n, as the CPU box
// filters place it. declarations holds what the expression sample, a colour read at p,
// needs beyond the head.
#define KESTROVA_GLSL_BOX_BLUR(declarations, axis, sample)                           \
  KESTROVA_GLSL_BLUR_HEAD declarations                                               \
      "void main() {\n"                                                              \
      "  int count = max(2 * blurSize + isOdd, 1);\n"                                \
      "  int first = blurSize == 0 ? 0 : (isOdd == 1 ? -blurSize : 1 - blurSize);\n" \
      "  vec2 step = " axis                                                          \
      " * texelStep0;\n"                                                             \
      "  vec4 sum = vec4(0.0);\n"                                                    \
      "  for (int i = 0; i < count; ++i) {\n"                                        \
      "    vec2 p = texCoord0 + step * float(first + i);\n"                          \
      "    sum += " sample                                                           \
      ";\n"                                                                          \
      "  }\n"                                                                        \
      "  gl_FragColor = sum / float(count);\n"                                       \
      "}\n"

// The per-channel blend modes of the blending popups as expressions of the colours a (the
// layer) and b (the base), both vec3, with the float formulas of the CPU blend modes.
#define KESTROVA_GLSL_POP "clamp(2.0 * a + b - 1.0, 0.0, 1.0)"
#define KESTROVA_GLSL_SCREEN "1.0 - (1.0 - a) * (1.0 - b)"
#define KESTROVA_GLSL_MULTIPLY "a * b"
#define KESTROVA_GLSL_LIGHTEN "max(a, b)"
#define KESTROVA_GLSL_DARKEN "min(a, b)"
#define KESTROVA_GLSL_COLOR_DODGE \
  "mix(min(a / max(vec3(1.0) - b, vec3(1e-20)), vec3(1.0)), vec3(1.0), step(vec3(1.0), b))"
#define KESTROVA_GLSL_COLOR_BURN                                           \
  "mix(vec3(0.0), max(1.0 - (1.0 - a) / max(b, vec3(1e-20)), vec3(0.0)), " \
  "step(vec3(1e-30), b))"
#define KESTROVA_GLSL_NEGATION "1.0 - abs(1.0 - a - b)"

// Hue, saturation and value of a colour given in the CPU conversion's channel order
// (blue, green, red), as that conversion computes them, and back.
#define KESTROVA_GLSL_HSV                                                                      \
  "vec3 ToHsv(vec3 p) {\n"                                                                     \
  "  float v = max(max(p.x, p.y), p.z);\n"                                                     \
  "  float m = min(min(p.x, p.y), p.z);\n"                                                     \
  "  if (v <= 0.0 || v == m) return vec3(0.0, 0.0, v);\n"                                      \
  "  float r = 1.0 / (v - m);\n"                                                               \
  "  vec3 a = (vec3(v) - p) * r;\n"                                                            \
  "  float h = p.z == v ? 4.0 + a.y - a.x : (p.y == v ? 2.0 + a.x - a.z : (p.y - p.z) * r);\n" \
  "  h /= 6.0;\n"                                                                              \
  "  if (h < 0.0) h += 1.0;\n"                                                                 \
  "  return vec3(h, (v - m) / v, v);\n"                                                        \
  "}\n"                                                                                        \
  "vec3 FromHsv(vec3 c) {\n"                                                                   \
  "  float h = c.x >= 1.0 ? 0.0 : c.x * 6.0;\n"                                                \
  "  float i = floor(h);\n"                                                                    \
  "  float f = h - i;\n"                                                                       \
  "  float v = c.z, s = c.y;\n"                                                                \
  "  float p = (1.0 - s) * v, q = (1.0 - s * f) * v, t = (1.0 - s * (1.0 - f)) * v;\n"         \
  "  if (i < 0.5) return vec3(v, t, p);\n"                                                     \
  "  if (i < 1.5) return vec3(q, v, p);\n"                                                     \
  "  if (i < 2.5) return vec3(p, v, t);\n"                                                     \
  "  if (i < 3.5) return vec3(p, q, v);\n"                                                     \
  "  if (i < 4.5) return vec3(t, p, v);\n"                                                     \
  "  return vec3(v, p, q);\n"                                                                  \
  "}\n"

// With "bByteSteps" 1 (a target of bytes) a program takes its steps as the CPU kernels take
// them on 8-bit images: on whole numbers 0..255 (Bytes) with truncating quotients. A
// quotient of whole numbers n / d (n at least 0) is taken as floor((n + 0.5) / d), which
// lies at least 0.5 / d from the next whole number whatever the division's rounding.
#define KESTROVA_GLSL_BYTE_STEPS         \
  "uniform int bByteSteps;\n"            \
  "float Quotient(float n, float d) {\n" \
  "  return floor((n + 0.5) / d);\n"     \
  "}\n"                                  \
  "vec3 Quotient(vec3 n, float d) {\n"   \
  "  return floor((n + 0.5) / d);\n"     \
  "}\n"                                  \
  "vec4 Bytes(vec4 c) {\n"               \
  "  return floor(c * 255.0 + 0.5);\n"   \
  "}\n"
