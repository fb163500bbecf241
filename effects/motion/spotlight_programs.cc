/*
 * Holds the GLSL texts of the spotlight's GPU passes and wraps each in a ProgramDescriptor. The
 * adjust program recolours one picture, the composite mixes two such pictures by a mask, and the
 * tent programs blur along one axis each. The programs share no state: whatever a pass needs
 * arrives through its uniforms and texture stages, so the uniform names in the texts must match
 * those the caller sets.
 */
#include "effects/motion/spotlight_programs.h"

#include "gpu/pass_programs.h"
#include "gpu/program_snippets.h"

namespace {

// The steps run in the order saturation, tone, lift, each on the result of the one before, and
// each is skipped at its neutral setting. fSaturation is the finished mix (-1 gives 2 x rgb -
// gray, hence the clamp), while fBrightness is the stored slider: 1 gives the exponent 0.5, which
// takes 0.25 to 0.5. TintColor carries signed lift levels, not a colour: level 0.5 takes 0.2 to
// 0.2 x 0.75 + 0.25 = 0.4, and level -0.5 sends everything below 0.25 to 0. The divisor is
// replaced only at level -2, where k reaches 1.
constexpr char kAdjust[] =
    "#version 120\n" KESTROVA_GLSL_SWAP KESTROVA_GLSL_FRAGMENT_STAGE(0)
    "uniform int SwapChannelsSrc;\n"
    "uniform float fSaturation;\n"
    "uniform float fContrast;\n"
    "uniform float fBrightness;\n"
    "uniform float fTintRange;\n"
    "uniform vec3 TintColor;\n"
    "float Tone(float x, float e) {\n"
    "  float t = pow(x, e);\n"
    "  float s = (sin(3.14159265 * t - 1.57079633) + 1.0) * 0.5;\n"
    "  return clamp((1.0 - fContrast) * t + fContrast * s, 0.0, 1.0);\n"
    "}\n"
    "float Lift(float x, float level) {\n"
    "  if (level >= 0.0) return clamp(x * (1.0 - level * 0.5) + level * 0.5, 0.0, 1.0);\n"
    "  float k = -level * 0.5;\n"
    "  float divisor = 1.0 - k;\n"
    "  if (divisor == 0.0) divisor = 1e-7;\n"
    "  return x >= k ? clamp((x - k) / divisor, 0.0, 1.0) : 0.0;\n"
    "}\n"
    "void main() {\n"
    "  vec4 c = Swapped(SwapChannelsSrc, texture2D(Texture0_texture, texCoord0));\n"
    "  vec3 rgb = c.rgb;\n"
    "  if (fSaturation != 0.0) {\n"
    "    float gray = dot(rgb, vec3(0.298, 0.586, 0.113));\n"
    "    rgb = clamp((1.0 - fSaturation) * rgb + fSaturation * gray, 0.0, 1.0);\n"
    "  }\n"
    "  if (!(fContrast == 0.0 && fBrightness == 0.5)) {\n"
    "    float e = pow(0.5, 2.0 * fBrightness - 1.0);\n"
    "    rgb = vec3(Tone(rgb.r, e), Tone(rgb.g, e), Tone(rgb.b, e));\n"
    "  }\n"
    "  if (fTintRange != 0.0)\n"
    "    rgb = vec3(Lift(rgb.r, TintColor.r), Lift(rgb.g, TintColor.g), Lift(rgb.b, TintColor.b));\n"
    "  gl_FragColor = vec4(rgb, c.a);\n"
    "}\n";

// The mask's red is the share of the outside picture: 0.25 keeps three quarters of the inside.
// Only stage 0 goes through the channel swap, so stage 1 has to arrive in the order that stage 0
// has after it.
constexpr char kComposite[] =
    KESTROVA_GLSL_TWO_STAGE_HEAD KESTROVA_GLSL_FRAGMENT_STAGE(2)
    "uniform int SwapChannelsSrc0;\n"
    "void main() {\n"
    "  vec4 inside = Swapped(SwapChannelsSrc0, texture2D(Texture0_texture, texCoord0));\n"
    "  vec4 outside = texture2D(Texture1_texture, texCoord1);\n"
    "  vec4 mask = texture2D(Texture2_texture, texCoord2);\n"
    "  gl_FragColor = vec4(mix(inside.rgb, outside.rgb, mask.r), mask.a);\n"
    "}\n";

// Tap i of n weighs min(i + 1, n - i); an even tent sits one texel further right or down,
// as the CPU's does.
#define KESTROVA_SPOTLIGHT_TENT(axis)                                            \
  KESTROVA_GLSL_BLUR_HEAD                                                        \
  "void main() {\n"                                                              \
  "  int n = max(2 * blurSize + isOdd, 1);\n"                                    \
  "  int first = blurSize == 0 ? 0 : (isOdd == 1 ? -blurSize : 1 - blurSize);\n" \
  "  vec2 step = " axis                                                          \
  " * texelStep0;\n"                                                             \
  "  vec4 sum = vec4(0.0);\n"                                                    \
  "  float weights = 0.0;\n"                                                     \
  "  for (int i = 0; i < n; ++i) {\n"                                            \
  "    float w = float(min(i + 1, n - i));\n"                                    \
  "    vec2 p = clamp(texCoord0 + step * float(first + i), roiMin0, roiMax0);\n" \
  "    sum += w * texture2D(Texture0_texture, p);\n"                             \
  "    weights += w;\n"                                                          \
  "  }\n"                                                                        \
  "  gl_FragColor = sum / weights;\n"                                            \
  "}\n"

// A blurSize of 2 with isOdd 0 gives 4 taps at offsets -1 to 2 weighing 1, 2, 2, 1 (sum 6); with
// isOdd 1 it gives 5 taps at -2 to 2 weighing 1, 2, 3, 2, 1 (sum 9). Both at 0 leave a single tap,
// a plain copy. Dividing by the summed weights keeps a flat area unchanged.
constexpr char kTentRows[] = KESTROVA_SPOTLIGHT_TENT("vec2(1.0, 0.0)");
constexpr char kTentColumns[] = KESTROVA_SPOTLIGHT_TENT("vec2(0.0, 1.0)");

}  // namespace

namespace spotlight_programs {

ProgramDescriptor AdjustFragment() {
  return PlainProgram(kAdjust);
}
// Supplies the texCoord0 to texCoord2 that kComposite samples with.
ProgramDescriptor CompositeVertex() {
  return pass_programs::ThreeStageVertex();
}
ProgramDescriptor CompositeFragment() {
  return PlainProgram(kComposite);
}
// Blurs one direction only; a two-dimensional tent takes this pass and the column pass, the second
// reading the first's result.
ProgramDescriptor TentBlurRowsFragment() {
  return PlainProgram(kTentRows);
}
ProgramDescriptor TentBlurColumnsFragment() {
  return PlainProgram(kTentColumns);
}

}  // namespace spotlight_programs
