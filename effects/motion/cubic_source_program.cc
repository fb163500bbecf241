/*
 * Supplies the shaders that resample a source region with a 4 x 4 cubic, and sets the region they
 * read. The vertex stage scales the quad's texture coordinates into the region; the fragment stage
 * weighs sixteen taps held inside it. A caller builds a program from the descriptors and sets the
 * region before drawing.
 */
#include "effects/motion/cubic_source_program.h"

#include <algorithm>

namespace {

constexpr char kVertex[] = R"(#version 120
uniform vec4 vSourceRegion;
varying vec2 texCoord0;
void main() {
  gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
  texCoord0 = vSourceRegion.xy + gl_MultiTexCoord0.xy * vSourceRegion.zw;
}
)";

// Taps held to the region as the CPU repeats its edges.
constexpr char kFragment[] = R"(#version 120
uniform sampler2D Texture0_texture;
uniform int SwapChannelsSrc;
uniform int SmoothEdges;
uniform vec4 vEdgeColor;
uniform vec2 vTextureSize;
uniform vec4 vRegionTexels;
varying vec2 texCoord0;
vec4 Weights(float d) {
  float dm1 = d - 1.0, dm2 = d - 2.0, dp1 = d + 1.0;
  return vec4(-d * dm1 * dm2 / 6.0, dp1 * dm1 * dm2 * 0.5, -dp1 * d * dm2 * 0.5,
              dp1 * d * dm1 / 6.0);
}
vec4 Tap(vec2 texel) {
  vec2 held = clamp(texel, vRegionTexels.xy, vRegionTexels.zw);
  return texture2D(Texture0_texture, (held + 0.5) / vTextureSize);
}
void main() {
  vec2 s = texCoord0 * vTextureSize - 0.5;
  vec2 first = floor(s);
  vec2 f = s - first;
  vec4 wx = Weights(f.x);
  vec4 wy = Weights(f.y);
  vec4 acc = vec4(0.0);
  for (int r = 0; r < 4; ++r) {
    float y = first.y - 1.0 + float(r);
    vec4 line = wx.x * Tap(vec2(first.x - 1.0, y)) + wx.y * Tap(vec2(first.x, y)) +
                wx.z * Tap(vec2(first.x + 1.0, y)) + wx.w * Tap(vec2(first.x + 2.0, y));
    acc += wy[r] * line;
  }
  acc = SwapChannelsSrc == 1 ? acc.grab : acc;
  if (SmoothEdges == 1) {
    vec2 u = s + 0.5;
    vec2 low = u - vRegionTexels.xy;
    vec2 high = vRegionTexels.zw + 1.0 - u;
    float edge = min(min(low.x, low.y), min(high.x, high.y));
    if (edge < 0.5) acc = mix(vEdgeColor, acc, 0.5 + edge);
  }
  gl_FragColor = acc;
}
)";

}  // namespace

ProgramDescriptor CubicSourceVertex() {
  return PlainProgram(kVertex);
}
// Halfway between two texels the weights are -1/16, 9/16, 9/16 and -1/16; exactly on a texel they
// are 0, 1, 0, 0, so an unmoved picture comes through unchanged.
ProgramDescriptor CubicSourceFragment() {
  return PlainProgram(kFragment);
}

void SetCubicSourceRegion(IGPUProgram* program, const GPUFrame* source, bool sampled) {
  const float tw = static_cast<float>(source->texture_width);
  const float th = static_cast<float>(source->texture_height);
  program->SetFloat4("vSourceRegion", source->x / tw, source->y / th, source->width / tw,
                     source->height / th);
  // A fragment stage that samples nothing, such as a flat tint, has no use for the texel limits.
  if (!sampled) return;
  program->SetFloat2("vTextureSize", tw, th);
  // First and last texel, both inclusive: x 0 and width 1920 give 0 to 1919. An empty region
  // counts as one texel, which keeps the clamp's low limit from passing its high one.
  program->SetFloat4("vRegionTexels", static_cast<float>(source->x), static_cast<float>(source->y),
                     static_cast<float>(source->x + std::max(source->width, 1) - 1),
                     static_cast<float>(source->y + std::max(source->height, 1) - 1));
}
