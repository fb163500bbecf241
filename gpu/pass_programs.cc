#include "gpu/pass_programs.h"

namespace pass_programs {

namespace {

constexpr char kCommonVertex[] = R"(#version 120
struct TextureStage {
  vec2 vScale;
  vec2 vShift;
  vec2 vTEX2TEXi_Scale;
};
uniform TextureStage Texture0;
uniform vec2 vRT2NORM_Scale;
uniform vec2 vRT2NORM_Shift;
varying vec2 texCoord0;
varying vec2 roiMin0;
varying vec2 roiMax0;
varying vec2 texelStep0;
void main() {
  gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
  // Target pixel i of R lands on i / (R - 1), the centres of the first and the last
  // texel of the region on 0 and 1.
  vec2 norm = gl_MultiTexCoord0.xy * vRT2NORM_Scale + vRT2NORM_Shift;
  texCoord0 = Texture0.vShift + norm * Texture0.vScale;
  roiMin0 = Texture0.vShift;
  roiMax0 = Texture0.vShift + Texture0.vScale;
  vec2 intervals = Texture0.vTEX2TEXi_Scale - 1.0;
  texelStep0 = vec2(intervals.x > 0.5 ? Texture0.vScale.x / intervals.x : 0.0,
                    intervals.y > 0.5 ? Texture0.vScale.y / intervals.y : 0.0);
}
)";

constexpr char kCopyFragment[] = R"(#version 120
uniform sampler2D Texture0_texture;
uniform int SwapChannels;
varying vec2 texCoord0;
void main() {
  vec4 c = texture2D(Texture0_texture, texCoord0);
  gl_FragColor = SwapChannels == 1 ? c.grab : c;
}
)";

constexpr char kChannelInsertFragment[] = R"(#version 120
uniform sampler2D Texture0_texture;
uniform int SwapChannels;
uniform int srcChannel;
uniform int dstChannel;
varying vec2 texCoord0;
void main() {
  vec4 c = texture2D(Texture0_texture, texCoord0);
  if (SwapChannels == 1) c = c.grab;
  vec4 result = vec4(0.0);
  result[dstChannel] = c[srcChannel];
  gl_FragColor = result;
}
)";

// A window of n = 2 * blurSize + isOdd texels (size 0 reads one): centred for odd n, one
// texel further right or down for even n, as the CPU filters place it.
#define KESTROVA_BOX_BLUR(axis)                                                  \
  "#version 120\n"                                                               \
  "uniform sampler2D Texture0_texture;\n"                                        \
  "uniform int blurSize;\n"                                                      \
  "uniform int isOdd;\n"                                                         \
  "varying vec2 texCoord0;\n"                                                    \
  "varying vec2 roiMin0;\n"                                                      \
  "varying vec2 roiMax0;\n"                                                      \
  "varying vec2 texelStep0;\n"                                                   \
  "void main() {\n"                                                              \
  "  int count = max(2 * blurSize + isOdd, 1);\n"                                \
  "  int first = blurSize == 0 ? 0 : (isOdd == 1 ? -blurSize : 1 - blurSize);\n" \
  "  vec2 step = " axis                                                          \
  " * texelStep0;\n"                                                             \
  "  vec4 sum = vec4(0.0);\n"                                                    \
  "  for (int i = 0; i < count; ++i) {\n"                                        \
  "    vec2 p = clamp(texCoord0 + step * float(first + i), roiMin0, roiMax0);\n" \
  "    sum += texture2D(Texture0_texture, p);\n"                                 \
  "  }\n"                                                                        \
  "  gl_FragColor = sum / float(count);\n"                                       \
  "}\n"

constexpr char kBoxBlurHorizontal[] = KESTROVA_BOX_BLUR("vec2(1.0, 0.0)");
constexpr char kBoxBlurVertical[] = KESTROVA_BOX_BLUR("vec2(0.0, 1.0)");
#undef KESTROVA_BOX_BLUR

// Maximum or minimum over the ellipse dx^2 ry^2 + dy^2 rx^2 <= rx^2 ry^2 (a full line
// where a radius is 0), reading each row's span only. The reach is walked in
// nStepX x nStepY tiles of rows and columns, which keeps each loop short.
constexpr char kMorphologyFragment[] = R"(#version 120
uniform sampler2D Texture0_texture;
uniform int radiusX;
uniform int radiusY;
uniform int nStepX;
uniform int nStepY;
uniform int maxFilter;
uniform int alphaOnly;
varying vec2 texCoord0;
varying vec2 roiMin0;
varying vec2 roiMax0;
varying vec2 texelStep0;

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
ProgramDescriptor MorphologyFragment() {
  return PlainProgram(kMorphologyFragment);
}

}  // namespace pass_programs
