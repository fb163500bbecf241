/*
 * Joins shared GLSL snippets into complete program texts at compile time and hands each out as a
 * program descriptor. The vertex text computes the coordinate, texel-centre bounds and texel step
 * of stage 0, and the blur and morphology texts use these to step to neighbours and clamp at the
 * edges. Varyings match because both sides take them from the same snippets; uniform names must
 * match those the passes set.
 */
#include "gpu/pass_programs.h"

#include "gpu/program_snippets.h"

namespace pass_programs {

namespace {

// The order of the pieces matters: declarations come first, the mapping pieces use norm from the
// opening of main, and the last literal closes main.
constexpr char kCommonVertex[] = KESTROVA_GLSL_VERTEX_HEAD KESTROVA_GLSL_VERTEX_STAGE(0)
    KESTROVA_GLSL_STAGE0_BOUNDS KESTROVA_GLSL_VERTEX_MAIN KESTROVA_GLSL_MAP_STAGE(0)
        KESTROVA_GLSL_MAP_STAGE0_BOUNDS "}\n";

constexpr char kCopyFragment[] =
    "#version 120\n" KESTROVA_GLSL_SWAP KESTROVA_GLSL_FRAGMENT_STAGE(0) R"(
uniform int SwapChannels;
void main() {
  gl_FragColor = Swapped(SwapChannels, texture2D(Texture0_texture, texCoord0));
}
)";

// Writes 0 to every channel but dstChannel, so keeping the destination's other channels is left to
// the blend state. With no swap, srcChannel 3 and dstChannel 1, a texel (0.2, 0.4, 0.6, 0.8) gives
// (0, 0.8, 0, 0). srcChannel counts in the order after the swap.
constexpr char kChannelInsertFragment[] =
    "#version 120\n" KESTROVA_GLSL_SWAP KESTROVA_GLSL_FRAGMENT_STAGE(0) R"(
uniform int SwapChannels;
uniform int srcChannel;
uniform int dstChannel;
void main() {
  vec4 c = Swapped(SwapChannels, texture2D(Texture0_texture, texCoord0));
  vec4 result = vec4(0.0);
  result[dstChannel] = c[srcChannel];
  gl_FragColor = result;
}
)";

// Edges replicated: every sample is held to the region's texel centres.
#define KESTROVA_BOX_BLUR(axis) \
  KESTROVA_GLSL_BOX_BLUR("", axis, "texture2D(Texture0_texture, clamp(p, roiMin0, roiMax0))")

// With blurSize 3 the window covers offsets -3 to 3 when isOdd is 1 and -2 to 3 when it is 0.
// Clamping makes an edge texel count again for each offset beyond it.
constexpr char kBoxBlurHorizontal[] = KESTROVA_BOX_BLUR("vec2(1.0, 0.0)");
constexpr char kBoxBlurVertical[] = KESTROVA_BOX_BLUR("vec2(0.0, 1.0)");
#undef KESTROVA_BOX_BLUR

// Maximum or minimum over the ellipse dx^2 ry^2 + dy^2 rx^2 <= rx^2 ry^2 (a full line
// where a radius is 0), reading each row's span only. The reach is walked in
// nStepX x nStepY tiles of rows and columns, which keeps each loop short.
constexpr char kMorphologyFragment[] = KESTROVA_GLSL_NEIGHBOUR_HEAD R"(
uniform int radiusX;
uniform int radiusY;
uniform int nStepX;
uniform int nStepY;
uniform int maxFilter;
uniform int alphaOnly;

// Half-width of row dy of the ellipse: the largest w with w^2 ry^2 <= rx^2 (ry^2 - dy^2),
// in whole numbers so that the shape has no rounding (every column of a flat ellipse).
int HalfWidth(int dy) {
  int ry2 = radiusY * radiusY;
  if (ry2 == 0) return radiusX;
  int limit = radiusX * radiusX * (ry2 - dy * dy);
  int w = int(sqrt(float(limit) / float(ry2)));
  if ((w + 1) * (w + 1) * ry2 <= limit) w += 1;
  if (w * w * ry2 > limit) w -= 1;
  return w;
}

void main() {
  vec4 centre = texture2D(Texture0_texture, texCoord0);
  vec4 extreme = centre;
  int tilesX = max(nStepX, 1);
  int tilesY = max(nStepY, 1);
  int sideX = 2 * radiusX + 1;
  int sideY = 2 * radiusY + 1;
  // The window in tiles of rows and columns; each row reads only its span of the ellipse.
  for (int ty = 0; ty < tilesY; ++ty) {
    for (int dy = -radiusY + ty * sideY / tilesY; dy < -radiusY + (ty + 1) * sideY / tilesY; ++dy) {
      int w = HalfWidth(dy);
      for (int tx = 0; tx < tilesX; ++tx) {
        int first = max(-radiusX + tx * sideX / tilesX, -w);
        int end = min(-radiusX + (tx + 1) * sideX / tilesX, w + 1);
        for (int dx = first; dx < end; ++dx) {
          vec4 s = texture2D(Texture0_texture,
                             clamp(texCoord0 + vec2(float(dx), float(dy)) * texelStep0, roiMin0, roiMax0));
          extreme = maxFilter == 1 ? max(extreme, s) : min(extreme, s);
        }
      }
    }
  }
  gl_FragColor = alphaOnly == 1 ? vec4(centre.rgb, extreme.a) : extreme;
}
)";

}  // namespace

ProgramDescriptor CommonVertex() {
  return PlainProgram(kCommonVertex);
}
ProgramDescriptor CopyFragment() {
  return PlainProgram(kCopyFragment);
}
ProgramDescriptor ChannelInsertFragment() {
  return PlainProgram(kChannelInsertFragment);
}
ProgramDescriptor BoxBlurHorizontalFragment() {
  return PlainProgram(kBoxBlurHorizontal);
}
ProgramDescriptor BoxBlurVerticalFragment() {
  return PlainProgram(kBoxBlurVertical);
}
// The tile counts only split the loops and do not change the result: radiusY 2 in two tiles takes
// rows -2 and -1, then 0 to 2. For radii 4 by 2, row 1 has limit 16 x 3 = 48, the root of 48 / 4
// truncates to 3, and columns -3 to 3 are read. The two corrections in HalfWidth undo a root that
// rounding put one off.
ProgramDescriptor MorphologyFragment() {
  return PlainProgram(kMorphologyFragment);
}

}  // namespace pass_programs
