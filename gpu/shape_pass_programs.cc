/*
 * Assembles the GLSL texts of the matte and gradient passes at compile time by joining string
 * literals, and hands each out through PlainProgram. Macros hold what two programs share, so the
 * blur pair differs only in its axis and the composite pair only in its output expression and one
 * extra uniform.
 */
#include "gpu/shape_pass_programs.h"

#include "gpu/program_snippets.h"

namespace shape_pass_programs {

namespace {

// Texels beyond the region read the border colour.
#define KESTROVA_MATTE_BLUR(axis)                                                         \
  KESTROVA_GLSL_BOX_BLUR("uniform vec4 colorBorder;\n" KESTROVA_GLSL_INSIDE_STAGE0, axis, \
                         "InsideStage0(p) ? texture2D(Texture0_texture, p) : colorBorder")

// The step is one texel along x here and along y in the columns program; the inside test runs per
// sample, so the border colour is averaged in near the edges.
constexpr char kMatteBlurRows[] = KESTROVA_MATTE_BLUR("vec2(1.0, 0.0)");
constexpr char kMatteBlurColumns[] = KESTROVA_MATTE_BLUR("vec2(0.0, 1.0)");
#undef KESTROVA_MATTE_BLUR

// Stage 0 alpha last as c and the keep amount of stage 1 as keep, for the expression
// colour; declarations holds what that needs beyond them.
#define KESTROVA_MATTE_COMPOSITE(declarations, colour)                              \
  KESTROVA_GLSL_TWO_STAGE_HEAD                                                      \
  "uniform int SwapChannelsSrc0;\n" declarations                                    \
  "void main() {\n"                                                                 \
  "  vec4 c = Swapped(SwapChannelsSrc0, texture2D(Texture0_texture, texCoord0));\n" \
  "  float keep = 1.0 - texture2D(Texture1_texture, texCoord1).r;\n"                \
  "  gl_FragColor = " colour                                                        \
  ";\n"                                                                             \
  "}\n"

constexpr char kMatteComposite[] = KESTROVA_MATTE_COMPOSITE("", "vec4(c.rgb, c.a * keep)");
// At keep 0 and flag 1 a channel of 0.2 becomes (1 - 0.2) * 0.3 = 0.24; at keep 0.5 it is 0.22,
// halfway back to the source.
constexpr char kMatteCompositeInverted[] = KESTROVA_MATTE_COMPOSITE(
    "uniform int bUseInputAsInvertedBackground;\n",
    "vec4(mix(bUseInputAsInvertedBackground == 1 ? (1.0 - c.rgb) * 0.3 : vec3(0.0), c.rgb, keep), "
    "1.0)");
#undef KESTROVA_MATTE_COMPOSITE

// With "bByteSteps" 1 the 8-bit form of the CPU's composite: weights in whole steps that
// divide by 256.
constexpr char kGradientCombine[] = "#version 120\n" KESTROVA_GLSL_FRAGMENT_STAGE(0)
    KESTROVA_GLSL_FRAGMENT_STAGE(1) KESTROVA_GLSL_BYTE_STEPS R"(
void main() {
  vec4 fg = texture2D(Texture0_texture, texCoord0);
  vec4 bg = texture2D(Texture1_texture, texCoord1);
  if (bByteSteps == 1) {
    fg = Bytes(fg);
    bg = Bytes(bg);
    float k = floor(bg.a * (255.0 - fg.a) / 256.0);
    float a = fg.a + k;
    float wf = a > 255.0 ? fg.a : (a > 0.0 ? min(255.0, Quotient(fg.a * 255.0, a)) : 0.0);
    float wb = a > 255.0 ? k : (a > 0.0 ? min(255.0, Quotient(k * 255.0, a)) : 0.0);
    gl_FragColor = vec4(floor((bg.rgb * wb + fg.rgb * wf) / 256.0), min(a, 255.0)) / 255.0;
    return;
  }
  float k = (1.0 - fg.a) * bg.a;
  float a = min(fg.a + k, 1.0);
  float wf = 0.0;
  float wb = 0.0;
  if (a > 0.00001) {
    wf = clamp(fg.a * (1.0 / a), 0.0, 1.0);
    wb = clamp(k * (1.0 / a), 0.0, 1.0);
  }
  gl_FragColor = vec4(wb * bg.rgb + wf * fg.rgb, a);
}
)";

}  // namespace

ProgramDescriptor MatteBlurRowsFragment() {
  return PlainProgram(kMatteBlurRows);
}
ProgramDescriptor MatteBlurColumnsFragment() {
  return PlainProgram(kMatteBlurColumns);
}
ProgramDescriptor MatteCompositeFragment() {
  return PlainProgram(kMatteComposite);
}
ProgramDescriptor MatteCompositeInvertedFragment() {
  return PlainProgram(kMatteCompositeInverted);
}
// Weights are divided by the result alpha to keep the output straight: two alphas of 0.5 give k
// 0.25, alpha 0.75 and weights 2/3 and 1/3. Near-zero alpha skips the division and gives
// transparent black. The byte form rounds down: 128 over 255 gives k 126 and alpha 254, not 255.
ProgramDescriptor GradientCombineFragment() {
  return PlainProgram(kGradientCombine);
}

}  // namespace shape_pass_programs
