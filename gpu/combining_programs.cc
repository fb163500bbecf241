// The programs that combine two images: the mix and the blend modes, over a vertex
// program that maps the quad onto the regions of stages 0 and 1.
#include <iterator>

#include "gpu/pass_programs.h"
#include "gpu/program_snippets.h"

namespace pass_programs {

namespace {

constexpr char kTwoStageVertex[] =
    KESTROVA_GLSL_VERTEX_HEAD KESTROVA_GLSL_VERTEX_STAGE(0) KESTROVA_GLSL_VERTEX_STAGE(1)
        KESTROVA_GLSL_VERTEX_MAIN KESTROVA_GLSL_MAP_STAGE(0) KESTROVA_GLSL_MAP_STAGE(1) "}\n";

// Both stages read in the alpha-last order; the result written in the destination's.
#define KESTROVA_TWO_STAGE_HEAD                                                   \
  KESTROVA_GLSL_TWO_STAGE_HEAD                                                    \
  "uniform int SwapChannelsSrc0;\n"                                               \
  "uniform int SwapChannelsSrc1;\n"                                               \
  "uniform int SwapChannelsDst;\n"                                                \
  "vec4 First() {\n"                                                              \
  "  return Swapped(SwapChannelsSrc0, texture2D(Texture0_texture, texCoord0));\n" \
  "}\n"                                                                           \
  "vec4 Second() {\n"                                                             \
  "  return Swapped(SwapChannelsSrc1, texture2D(Texture1_texture, texCoord1));\n" \
  "}\n"                                                                           \
  "void Write(vec4 c) {\n"                                                        \
  "  gl_FragColor = Swapped(SwapChannelsDst, c);\n"                               \
  "}\n"

constexpr char kMixFragment[] = KESTROVA_TWO_STAGE_HEAD
    "uniform vec4 vMix;\n"
    "void main() {\n"
    "  Write(First() * (vec4(1.0) - vMix) + Second() * vMix);\n"
    "}\n";

// The colour of a per-channel mode f(a, b) over a's alpha.
#define KESTROVA_CHANNEL_BLEND(expression)            \
  KESTROVA_TWO_STAGE_HEAD                             \
  "vec3 Blend(vec3 a, vec3 b) {\n"                    \
  "  return " expression                              \
  ";\n"                                               \
  "}\n"                                               \
  "void main() {\n"                                   \
  "  vec4 a = First();\n"                             \
  "  Write(vec4(Blend(a.rgb, Second().rgb), a.a));\n" \
  "}\n"

constexpr char kPopFragment[] = KESTROVA_CHANNEL_BLEND("clamp(2.0 * a + b - 1.0, 0.0, 1.0)");
constexpr char kScreenFragment[] = KESTROVA_CHANNEL_BLEND("1.0 - (1.0 - a) * (1.0 - b)");
constexpr char kMultiplyFragment[] = KESTROVA_CHANNEL_BLEND("a * b");
constexpr char kLightenFragment[] = KESTROVA_CHANNEL_BLEND("max(a, b)");
constexpr char kDarkenFragment[] = KESTROVA_CHANNEL_BLEND("min(a, b)");
// "Monochrome" 1 would dodge by the grey of b; the blending popup always draws colour.
constexpr char kColorDodgeFragment[] = KESTROVA_TWO_STAGE_HEAD
    "uniform int Monochrome;\n"
    "void main() {\n"
    "  vec4 a = First();\n"
    "  vec3 b = Second().rgb;\n"
    "  if (Monochrome == 1) b = vec3(dot(b, vec3(0.299, 0.587, 0.114)));\n"
    "  vec3 q = min(a.rgb / max(vec3(1.0) - b, vec3(1e-20)), vec3(1.0));\n"
    "  Write(vec4(mix(q, vec3(1.0), step(vec3(1.0), b)), a.a));\n"
    "}\n";
constexpr char kColorBurnFragment[] = KESTROVA_CHANNEL_BLEND(
    "mix(vec3(0.0), max(1.0 - (1.0 - a) / max(b, vec3(1e-20)), vec3(0.0)), "
    "step(vec3(1e-30), b))");
constexpr char kNegationFragment[] = KESTROVA_CHANNEL_BLEND("1.0 - abs(1.0 - a - b)");

// The hue of a, weighted by a's alpha, put into b; hue, saturation and value as the
// CPU conversion computes them with its channel 0 first (blue in the alpha-last order).
constexpr char kHueFragment[] = KESTROVA_TWO_STAGE_HEAD
    "vec3 ToHsv(vec3 p) {\n"
    "  float v = max(max(p.x, p.y), p.z);\n"
    "  float m = min(min(p.x, p.y), p.z);\n"
    "  if (v <= 0.0 || v == m) return vec3(0.0, 0.0, v);\n"
    "  float r = 1.0 / (v - m);\n"
    "  vec3 a = (vec3(v) - p) * r;\n"
    "  float h = p.z == v ? 4.0 + a.y - a.x : (p.y == v ? 2.0 + a.x - a.z : (p.y - p.z) * r);\n"
    "  h /= 6.0;\n"
    "  if (h < 0.0) h += 1.0;\n"
    "  return vec3(h, (v - m) / v, v);\n"
    "}\n"
    "vec3 FromHsv(vec3 c) {\n"
    "  float h = c.x >= 1.0 ? 0.0 : c.x * 6.0;\n"
    "  float i = floor(h);\n"
    "  float f = h - i;\n"
    "  float v = c.z, s = c.y;\n"
    "  float p = (1.0 - s) * v, q = (1.0 - s * f) * v, t = (1.0 - s * (1.0 - f)) * v;\n"
    "  if (i < 0.5) return vec3(v, t, p);\n"
    "  if (i < 1.5) return vec3(q, v, p);\n"
    "  if (i < 2.5) return vec3(p, v, t);\n"
    "  if (i < 3.5) return vec3(p, q, v);\n"
    "  if (i < 4.5) return vec3(t, p, v);\n"
    "  return vec3(v, p, q);\n"
    "}\n"
    "void main() {\n"
    "  vec4 a = First();\n"
    "  vec4 b = Second();\n"
    "  vec3 ha = ToHsv(a.bgr);\n"
    "  vec3 hb = ToHsv(b.bgr);\n"
    "  hb.x = ha.x * a.a + hb.x * (1.0 - a.a);\n"
    "  Write(vec4(FromHsv(hb).zyx, b.a));\n"
    "}\n";

#undef KESTROVA_CHANNEL_BLEND
#undef KESTROVA_TWO_STAGE_HEAD

// In the order of the blend pass's modes.
constexpr const char* kBlendFragments[] = {
    kHueFragment,    kPopFragment,        kScreenFragment,    kMultiplyFragment, kLightenFragment,
    kDarkenFragment, kColorDodgeFragment, kColorBurnFragment, kNegationFragment};

}  // namespace

ProgramDescriptor TwoStageVertex() {
  return PlainProgram(kTwoStageVertex);
}
ProgramDescriptor MixFragment() {
  return PlainProgram(kMixFragment);
}
bool BlendFragment(int32_t mode, ProgramDescriptor* out) {
  if (mode < 0 || mode >= static_cast<int32_t>(std::size(kBlendFragments))) return false;
  *out = PlainProgram(kBlendFragments[mode]);
  return true;
}

}  // namespace pass_programs
