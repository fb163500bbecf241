#include "effects/builtin/builtin_programs.h"

#include "gpu/program_snippets.h"

namespace builtin {
namespace {

// Output texel x reads x + blurSize - i for tap i, with weight min(i + 1, n - i); the sum
// of the weights is m^2 (n odd) or m (m + 1) (n even), m = (n + 1) / 2. The CPU blurs the
// columns first and replicates the border of that result again before the rows: its
// first and last two rows repeat the third ones. The vertical program, the first pass of
// GPUHelper::SeparableBlur, clamps its centre for that.
#define KESTROVA_TENT_BLUR(axis, centre)                                  \
  KESTROVA_GLSL_BLUR_HEAD                                                 \
  "void main() {\n"                                                       \
  "  int n = 2 * blurSize + isOdd;\n"                                     \
  "  if (n < 2) {\n"                                                      \
  "    gl_FragColor = texture2D(Texture0_texture, texCoord0);\n"          \
  "    return;\n"                                                         \
  "  }\n"                                                                 \
  "  vec2 step = " axis                                                   \
  " * texelStep0;\n"                                                      \
  "  vec2 low = min(roiMin0 + 2.0 * abs(step), roiMax0);\n"               \
  "  vec2 high = max(roiMax0 - 2.0 * abs(step), low);\n"                  \
  "  vec2 centre = " centre                                               \
  ";\n"                                                                   \
  "  vec4 sum = vec4(0.0);\n"                                             \
  "  float total = 0.0;\n"                                                \
  "  for (int i = 0; i < n; ++i) {\n"                                     \
  "    float weight = float(min(i + 1, n - i));\n"                        \
  "    vec2 p = clamp(centre + step * float(blurSize - i), low, high);\n" \
  "    sum += weight * texture2D(Texture0_texture, p);\n"                 \
  "    total += weight;\n"                                                \
  "  }\n"                                                                 \
  "  gl_FragColor = sum / total;\n"                                       \
  "}\n"

constexpr char kTentBlurHorizontal[] = KESTROVA_TENT_BLUR("vec2(1.0, 0.0)", "texCoord0");
constexpr char kTentBlurVertical[] =
    KESTROVA_TENT_BLUR("vec2(0.0, 1.0)", "clamp(texCoord0, low, high)");
#undef KESTROVA_TENT_BLUR

}  // namespace

ProgramDescriptor TentBlurHorizontalFragment() {
  return PlainProgram(kTentBlurHorizontal);
}
ProgramDescriptor TentBlurVerticalFragment() {
  return PlainProgram(kTentBlurVertical);
}

}  // namespace builtin
