#include "gpu/shape_pass_programs.h"

namespace shape_pass_programs {

namespace {

// The region's texel centres run from roiMin0 to roiMax0; a sample more than half a texel
// beyond them lies outside the region.
#define KESTROVA_MATTE_BLUR(axis)                                                \
  "#version 120\n"                                                               \
  "uniform sampler2D Texture0_texture;\n"                                        \
  "uniform int blurSize;\n"                                                      \
  "uniform int isOdd;\n"                                                         \
  "uniform vec4 colorBorder;\n"                                                  \
  "varying vec2 texCoord0;\n"                                                    \
  "varying vec2 roiMin0;\n"                                                      \
  "varying vec2 roiMax0;\n"                                                      \
  "varying vec2 texelStep0;\n"                                                   \
  "void main() {\n"                                                              \
  "  int count = max(2 * blurSize + isOdd, 1);\n"                                \
  "  int first = blurSize == 0 ? 0 : (isOdd == 1 ? -blurSize : 1 - blurSize);\n" \
  "  vec2 step = " axis                                                          \
  " * texelStep0;\n"                                                             \
  "  vec2 low = roiMin0 - 0.5 * texelStep0;\n"                                   \
  "  vec2 high = roiMax0 + 0.5 * texelStep0;\n"                                  \
  "  vec4 sum = vec4(0.0);\n"                                                    \
  "  for (int i = 0; i < count; ++i) {\n"                                        \
  "    vec2 p = texCoord0 + step * float(first + i);\n"                          \
  "    bool inside = all(greaterThanEqual(p, low)) && all(lessThanEqual(p, high));\n" \
  "    sum += inside ? texture2D(Texture0_texture, p) : colorBorder;\n"          \
  "  }\n"                                                                        \
  "  gl_FragColor = sum / float(count);\n"                                       \
  "}\n"

constexpr char kMatteBlurRows[] = KESTROVA_MATTE_BLUR("vec2(1.0, 0.0)");
constexpr char kMatteBlurColumns[] = KESTROVA_MATTE_BLUR("vec2(0.0, 1.0)");
#undef KESTROVA_MATTE_BLUR

constexpr char kMatteComposite[] = R"(#version 120
uniform sampler2D Texture0_texture;
uniform sampler2D Texture1_texture;
uniform int SwapChannelsSrc0;
varying vec2 texCoord0;
varying vec2 texCoord1;
void main() {
  vec4 c = texture2D(Texture0_texture, texCoord0);
  if (SwapChannelsSrc0 == 1) c = c.grab;
  float keep = 1.0 - texture2D(Texture1_texture, texCoord1).r;
  gl_FragColor = vec4(c.rgb, c.a * keep);
}
)";

constexpr char kMatteCompositeInverted[] = R"(#version 120
uniform sampler2D Texture0_texture;
uniform sampler2D Texture1_texture;
uniform int SwapChannelsSrc0;
uniform int bUseInputAsInvertedBackground;
varying vec2 texCoord0;
varying vec2 texCoord1;
void main() {
  vec4 c = texture2D(Texture0_texture, texCoord0);
  if (SwapChannelsSrc0 == 1) c = c.grab;
  float keep = 1.0 - texture2D(Texture1_texture, texCoord1).r;
  vec3 background = bUseInputAsInvertedBackground == 1 ? (1.0 - c.rgb) * 0.3 : vec3(0.0);
  gl_FragColor = vec4(mix(background, c.rgb, keep), 1.0);
}
)";

constexpr char kGradientCombine[] = R"(#version 120
uniform sampler2D Texture0_texture;
uniform sampler2D Texture1_texture;
varying vec2 texCoord0;
varying vec2 texCoord1;
void main() {
  vec4 fg = texture2D(Texture0_texture, texCoord0);
  vec4 bg = texture2D(Texture1_texture, texCoord1);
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
ProgramDescriptor GradientCombineFragment() {
  return PlainProgram(kGradientCombine);
}

}  // namespace shape_pass_programs
