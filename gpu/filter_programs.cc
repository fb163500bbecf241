// The bilateral blur, the region outline and the inverted copy.
#include "gpu/pass_programs.h"

namespace pass_programs {

namespace {

// Every channel weighted on its own, as the CPU filter does one channel at a time;
// neighbours beyond the region repeat its edge. "AlpaProcMode" 2 filters the alpha as a
// fourth channel, which keeps the result independent of the channel order (the program
// is told only whether to swap); any other mode keeps the centre's last channel.
constexpr char kBilateralFragment[] = R"(#version 120
uniform sampler2D Texture0_texture;
uniform int SwapChannelsSrc;
uniform ivec2 iKernelSize;
uniform float inValSigma;
uniform float inPosSigma;
uniform int AlpaProcMode;
varying vec2 texCoord0;
varying vec2 roiMin0;
varying vec2 roiMax0;
varying vec2 texelStep0;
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
  gl_FragColor = SwapChannelsSrc == 1 ? result.grab : result;
}
)";

// A one-texel outline on the rectangle's edge; every other pixel is left alone.
constexpr char kRegionRectFragment[] = R"(#version 120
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
  vec4 c = rectColor / 255.0;
  gl_FragColor = SwapChannels == 1 ? c.grab : c;
}
)";

constexpr char kInvertFragment[] = R"(#version 120
uniform sampler2D Texture0_texture;
uniform int SwapChannels;
varying vec2 texCoord0;
void main() {
  vec4 c = vec4(1.0) - texture2D(Texture0_texture, texCoord0);
  gl_FragColor = SwapChannels == 1 ? c.grab : c;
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
