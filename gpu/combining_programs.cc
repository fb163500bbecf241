// The programs that combine two images: the mix and the blend modes, over a vertex
// program that maps the quad onto the regions of stages 0 and 1.
#include <iterator>

#include "gpu/pass_programs.h"
#include "gpu/program_snippets.h"

namespace pass_programs {

namespace {

// The macros are string literals that the compiler joins into one source. The mapping lines for
// each stage must stay between the opening of main and the final "}\n", which closes it.
constexpr char kTwoStageVertex[] =
    KESTROVA_GLSL_VERTEX_HEAD KESTROVA_GLSL_VERTEX_STAGE(0) KESTROVA_GLSL_VERTEX_STAGE(1)
        KESTROVA_GLSL_VERTEX_MAIN KESTROVA_GLSL_MAP_STAGE(0) KESTROVA_GLSL_MAP_STAGE(1) "}\n";

// Same layout with a third stage; a stage needs both its declaration before main and its mapping
// inside it.
constexpr char kThreeStageVertex[] =
    KESTROVA_GLSL_VERTEX_HEAD KESTROVA_GLSL_VERTEX_STAGE(0) KESTROVA_GLSL_VERTEX_STAGE(1)
        KESTROVA_GLSL_VERTEX_STAGE(2) KESTROVA_GLSL_VERTEX_MAIN KESTROVA_GLSL_MAP_STAGE(0)
            KESTROVA_GLSL_MAP_STAGE(1) KESTROVA_GLSL_MAP_STAGE(2) "}\n";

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

// vMix holds one weight per channel, so alpha is mixed like the colours. All zeros gives the first
// image, all ones the second.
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

// The argument is a string literal pasted between "return " and ";", so it must be a GLSL
// expression over the vec3 values a and b that yields a vec3. Only the colour of b reaches it; the
// alpha of b has no effect in these modes.
constexpr char kPopFragment[] = KESTROVA_CHANNEL_BLEND(KESTROVA_GLSL_POP);
constexpr char kScreenFragment[] = KESTROVA_CHANNEL_BLEND(KESTROVA_GLSL_SCREEN);
constexpr char kMultiplyFragment[] = KESTROVA_CHANNEL_BLEND(KESTROVA_GLSL_MULTIPLY);
constexpr char kLightenFragment[] = KESTROVA_CHANNEL_BLEND(KESTROVA_GLSL_LIGHTEN);
constexpr char kDarkenFragment[] = KESTROVA_CHANNEL_BLEND(KESTROVA_GLSL_DARKEN);
// "Monochrome" 1 would dodge by the grey of b; the blending popup always draws colour.
constexpr char kColorDodgeFragment[] = KESTROVA_TWO_STAGE_HEAD
    "uniform int Monochrome;\n"
    "void main() {\n"
    "  vec4 first = First();\n"
    "  vec3 a = first.rgb;\n"
    "  vec3 b = Second().rgb;\n"
    "  if (Monochrome == 1) b = vec3(dot(b, vec3(0.299, 0.587, 0.114)));\n"
    "  Write(vec4(" KESTROVA_GLSL_COLOR_DODGE
    ", first.a));\n"
    "}\n";
// Back to the shared macro: unlike colour dodge, this mode needs no uniform beyond the three swap
// flags.
constexpr char kColorBurnFragment[] = KESTROVA_CHANNEL_BLEND(KESTROVA_GLSL_COLOR_BURN);
// Last entry of kBlendFragments, hence mode 8, the highest that BlendFragment accepts.
constexpr char kNegationFragment[] = KESTROVA_CHANNEL_BLEND(KESTROVA_GLSL_NEGATION);

// The hue of a, weighted by a's alpha, put into b.
constexpr char kHueFragment[] = KESTROVA_TWO_STAGE_HEAD KESTROVA_GLSL_HSV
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

// The source is a constant with static lifetime, so it outlives any descriptor made from it.
ProgramDescriptor TwoStageVertex() {
  return PlainProgram(kTwoStageVertex);
}
// For fragments that read three images; the mix and blend passes pair theirs with TwoStageVertex
// instead.
ProgramDescriptor ThreeStageVertex() {
  return PlainProgram(kThreeStageVertex);
}
// Needs vMix and the three swap flags set before drawing. GL starts uniforms at 0 after linking,
// so without vMix the draw would just copy the first image.
ProgramDescriptor MixFragment() {
  return PlainProgram(kMixFragment);
}
// The mode is an index into kBlendFragments: 0 is hue, 6 colour dodge, 8 negation. Reordering the
// table changes what each mode draws and breaks the constant 6 that GPUPassHelper::Blend uses to
// decide when to set "Monochrome".
bool BlendFragment(int32_t mode, ProgramDescriptor* out) {
  // Rejects negative modes as well as those past the table, before the index is used. On false,
  // *out is untouched, so the caller must not build a program from it.
  if (mode < 0 || mode >= static_cast<int32_t>(std::size(kBlendFragments))) return false;
  *out = PlainProgram(kBlendFragments[mode]);
  return true;
}

}  // namespace pass_programs
