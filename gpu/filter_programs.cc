// The bilateral blur, the region outline and the inverted copy.
#include "gpu/pass_programs.h"
#include "gpu/program_snippets.h"

namespace pass_programs {

namespace {

// Every channel weighted on its own, as the CPU filter does one channel at a time;
// neighbours beyond the region repeat its edge. "AlpaProcMode" 2 filters the alpha as a
// fourth channel, which keeps the result independent of the channel order (the program
// is told only whether to swap); any other mode keeps the centre's last channel.
constexpr char kBilateralFragment[] = KESTROVA_GLSL_NEIGHBOUR_HEAD KESTROVA_GLSL_SWAP R"(
uniform int SwapChannelsSrc;
uniform ivec2 iKernelSize;
uniform float inValSigma;
uniform float inPosSigma;
uniform int AlpaProcMode;
void main() {
  vec4 centre = texture2D(Texture0_texture, texCoord0);
  ivec2 reach = iKernelSize / 2;
  vec4 sum = vec4(0.0);
  vec4 weights = vec4(0.0);
  for (int dy = -reach.y; dy <= reach.y; ++dy) {
    for (int dx = -reach.x; dx <= reach.x; ++dx) {
      vec2 p = clamp(texCoord0 + vec2(float(dx), float(dy)) * texelStep0, roiMin0, roiMax0);
      vec4 s = texture2D(Texture0_texture, p);
      vec4 d = s - centre;
      vec4 w = exp(vec4(inPosSigma * float(dx * dx + dy * dy)) + inValSigma * d * d);
      sum += w * s;
      weights += w;
    }
  }
  vec4 result = sum / weights;
  if (AlpaProcMode != 2) result.a = centre.a;
  gl_FragColor = Swapped(SwapChannelsSrc, result);
}
)";

// A one-texel outline on the rectangle's edge; every other pixel is left alone.
constexpr char kRegionRectFragment[] = "#version 120\n" KESTROVA_GLSL_SWAP R"(
uniform int SwapChannels;
uniform vec4 rect;
uniform int imageWidth;
uniform int imageHeight;
uniform vec4 rectColor;
void main() {
  vec2 p = floor(gl_FragCoord.xy);
  vec2 first = rect.xy;
  vec2 last = rect.xy + rect.zw - 1.0;
  bool inside = all(greaterThanEqual(p, first)) && all(lessThanEqual(p, last)) &&
                p.x < float(imageWidth) && p.y < float(imageHeight);
  bool edge = p.x == first.x || p.x == last.x || p.y == first.y || p.y == last.y;
  if (!inside || !edge) discard;
  gl_FragColor = Swapped(SwapChannels, rectColor / 255.0);
}
)";

constexpr char kInvertFragment[] =
    "#version 120\n" KESTROVA_GLSL_SWAP KESTROVA_GLSL_FRAGMENT_STAGE(0) R"(
uniform int SwapChannels;
void main() {
  gl_FragColor = Swapped(SwapChannels, vec4(1.0) - texture2D(Texture0_texture, texCoord0));
}
)";

}  // namespace

ProgramDescriptor BilateralFragment() {
  return PlainProgram(kBilateralFragment);
}
ProgramDescriptor RegionRectFragment() {
  return PlainProgram(kRegionRectFragment);
}
ProgramDescriptor InvertFragment() {
  return PlainProgram(kInvertFragment);
}

}  // namespace pass_programs
