/*
 * Keeps the fragment shaders of the overlay passes as GLSL text and wraps each in a
 * ProgramDescriptor on request. The texts are joined at compile time from shared snippet macros
 * and a body. Each body sends its texture reads through Swapped, computes in one channel order and
 * sends the result through Swapped for the target, so the flags must match the textures bound for
 * the pass.
 */
#include "overlay/render_programs.h"

#include "gpu/pass_programs.h"
#include "gpu/program_snippets.h"

namespace render_programs {

namespace {

// With m = 0.25, a source value of 0.8 and a processed value of 0.4 give 0.8 x 0.75 + 0.4 x 0.25 =
// 0.7.
constexpr char kMaskMixFragment[] = KESTROVA_GLSL_TWO_STAGE_HEAD KESTROVA_GLSL_FRAGMENT_STAGE(2)
    "uniform int SwapChannelsSrc0;\n"
    "uniform int SwapChannelsSrc1;\n"
    "uniform int SwapChannelsSrc2;\n"
    "uniform int SwapChannelsDst;\n"
    "void main() {\n"
    "  vec4 s = Swapped(SwapChannelsSrc0, texture2D(Texture0_texture, texCoord0));\n"
    "  vec4 p = Swapped(SwapChannelsSrc1, texture2D(Texture1_texture, texCoord1));\n"
    "  float m = Swapped(SwapChannelsSrc2, texture2D(Texture2_texture, texCoord2)).a;\n"
    "  gl_FragColor = Swapped(SwapChannelsDst, s * (1.0 - m) + p * m);\n"
    "}\n";

// A program with one texture names its flag SwapChannelsSrc, without the stage number the others
// use.
constexpr char kMaskViewFragment[] = "#version 120\n" KESTROVA_GLSL_SWAP
    KESTROVA_GLSL_FRAGMENT_STAGE(0)
    "uniform int SwapChannelsSrc;\n"
    "uniform int SwapChannelsDst;\n"
    "void main() {\n"
    "  float m = Swapped(SwapChannelsSrc, texture2D(Texture0_texture, texCoord0)).a;\n"
    "  gl_FragColor = Swapped(SwapChannelsDst, vec4(m, m, m, 1.0));\n"
    "}\n";

// An overlay alpha of 0.25 over an opaque source gives k = 0.75 and a written alpha of 1.
constexpr char kOverlayFragment[] = KESTROVA_GLSL_TWO_STAGE_HEAD
    "uniform int SwapChannelsSrc0;\n"
    "uniform int SwapChannelsSrc1;\n"
    "uniform int SwapChannelsDst;\n"
    "void main() {\n"
    "  vec4 o = Swapped(SwapChannelsSrc0, texture2D(Texture0_texture, texCoord0));\n"
    "  vec4 s = Swapped(SwapChannelsSrc1, texture2D(Texture1_texture, texCoord1));\n"
    "  float k = s.a * (1.0 - o.a);\n"
    "  vec3 colour = o.rgb * o.a + s.rgb * k;\n"
    "  gl_FragColor = Swapped(SwapChannelsDst, vec4(colour, min(1.0, o.a + k)));\n"
    "}\n";

constexpr char kChannelOrderFragment[] = "#version 120\n" KESTROVA_GLSL_SWAP
    KESTROVA_GLSL_FRAGMENT_STAGE(0)
    "uniform int SwapChannelsSrc;\n"
    "uniform int SwapChannelsDst;\n"
    "void main() {\n"
    "  vec4 c = Swapped(SwapChannelsSrc, texture2D(Texture0_texture, texCoord0));\n"
    "  gl_FragColor = Swapped(SwapChannelsDst, c);\n"
    "}\n";

}  // namespace

// MaskMixFragment reads texCoord0 to texCoord2, so its vertex stage must supply all three.
ProgramDescriptor ThreeStageVertex() {
  return pass_programs::ThreeStageVertex();
}
ProgramDescriptor MaskMixFragment() {
  return PlainProgram(kMaskMixFragment);
}
ProgramDescriptor MaskViewFragment() {
  return PlainProgram(kMaskViewFragment);
}
ProgramDescriptor OverlayFragment() {
  return PlainProgram(kOverlayFragment);
}
ProgramDescriptor ChannelOrderFragment() {
  return PlainProgram(kChannelOrderFragment);
}

}  // namespace render_programs
