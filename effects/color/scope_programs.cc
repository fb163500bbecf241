/*
 * Builds the shader programs the scopes draw with and keeps each in an object that creates it
 * through the host's helper. The GLSL is joined at compile time from shared snippets, and the
 * coordinate and histogram fragments mirror the arithmetic of the CPU kernels. A caller binds its
 * render target first, then either calls Draw or calls Begin, sets the uniforms through binder()
 * and draws the quad itself. In both cases the helper's bound binder is cleared after the draw,
 * because it points into the program object.
 */
#include "effects/color/scope_programs.h"

#include "gpu/pass_programs.h"
#include "gpu/program_snippets.h"

namespace {

// The pass library's common vertex program plus the fragment's place in the quad (0..1
// from its bottom-left corner), which the histogram's bands are measured in.
constexpr char kScopeVertex[] = KESTROVA_GLSL_VERTEX_HEAD KESTROVA_GLSL_VERTEX_STAGE(0)
    "varying vec2 quadCoord;\n" KESTROVA_GLSL_VERTEX_MAIN KESTROVA_GLSL_MAP_STAGE(0)
    "  quadCoord = gl_MultiTexCoord0.xy;\n"
    "}\n";

constexpr char kCopyFragment[] =
    "#version 120\n" KESTROVA_GLSL_SWAP KESTROVA_GLSL_FRAGMENT_STAGE(0) R"(
uniform int SwapChannelsSrc;
void main() {
  gl_FragColor = Swapped(SwapChannelsSrc, texture2D(Texture0_texture, texCoord0));
}
)";

// The CPU's straight-alpha composite: k = bottom alpha x (1 - top alpha), colour = top x
// top alpha + bottom x k, alpha = top alpha + k, each at most 1.
constexpr char kCompositeFragment[] = KESTROVA_GLSL_TWO_STAGE_HEAD R"(
uniform int SwapChannelsSrc0;
uniform int SwapChannelsSrc1;
uniform int SwapChannelsDst;
void main() {
  vec4 top = Swapped(SwapChannelsSrc0, texture2D(Texture0_texture, texCoord0));
  vec4 bottom = Swapped(SwapChannelsSrc1, texture2D(Texture1_texture, texCoord1));
  float k = bottom.a * (1.0 - top.a);
  vec4 result = vec4(min(top.rgb * top.a + bottom.rgb * k, vec3(1.0)), min(top.a + k, 1.0));
  gl_FragColor = Swapped(SwapChannelsDst, result);
}
)";

// The weights add up to 1, so for a grey the luma equals each channel and both differences are 0,
// which puts greys at the centre of the scope. The factors have to stay equal to those of
// VectorScopeCoords, or the CPU and GPU dots drift apart.
#define KESTROVA_SCOPE_COORDS                                                         \
  "vec3 Yuv(vec3 c) {\n"                                                              \
  "  float y = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;\n"                            \
  "  return vec3(y, (c.b - y) * 0.492 * 0.8121019, (c.r - y) * 0.877 * 0.8121019);\n" \
  "}\n"

constexpr char kVectorCoordsFragment[] =
    "#version 120\n" KESTROVA_GLSL_FRAGMENT_STAGE(0) KESTROVA_SCOPE_COORDS R"(
void main() {
  vec3 yuv = Yuv(texture2D(Texture0_texture, texCoord0).rgb);
  vec2 code = clamp(floor(127.0 + yuv.yz * 255.0 + 0.5), 0.0, 255.0);
  gl_FragColor = vec4(0.0, code.x / 255.0, code.y / 255.0, 1.0);
}
)";

// Hue as a fraction of a turn with 0 at pure blue, 1/3 at green and 2/3 at red, and
// saturation, as the CPU's HSV conversion has them.
constexpr char kVectorSatCoordsFragment[] = "#version 120\n" KESTROVA_GLSL_FRAGMENT_STAGE(0) R"(
uniform float fConvertHue;
uniform float fConvertSat;
void main() {
  vec3 c = texture2D(Texture0_texture, texCoord0).rgb;
  vec3 q = c.bgr;
  float v = max(q.x, max(q.y, q.z));
  float m = min(q.x, min(q.y, q.z));
  float hue = 0.0;
  float sat = 0.0;
  if (v > 0.0 && v > m) {
    float d = v - m;
    sat = d / v;
    if (q.x == v) hue = (q.y - q.z) / d;
    else if (q.y == v) hue = 2.0 + (q.z - q.x) / d;
    else hue = 4.0 + (q.x - q.y) / d;
    hue = hue * 60.0;
    if (hue < 0.0) hue += 360.0;
    hue = hue / 360.0;
  }
  float angle = hue * fConvertHue;
  float radius = sat * fConvertSat * 0.5;
  vec3 level = floor(clamp(c, 0.0, 1.0) * 255.0);
  gl_FragColor = vec4(cos(angle) * radius, level.b, level.r + 256.0 * level.g,
                      sin(angle) * radius);
}
)";

// Bins across the quad, bands of a quarter of its height from the bottom up; margins of 2
// rows under red and 6 under the others, as the CPU bands have them. The quad leaves the
// target's top 20 rows to the labels.
constexpr char kHistogramFragment[] = "#version 120\n" KESTROVA_GLSL_FRAGMENT_STAGE(0) R"(
uniform vec2 vRTSize;
uniform vec3 vBackgroundColor;
uniform vec4 vMaxValues;
varying vec2 quadCoord;
void main() {
  float bin = clamp(floor(quadCoord.x * 256.0), 0.0, 255.0);
  vec4 counts = texture2D(Texture0_texture, vec2((bin + 0.5) / 256.0, 0.5));
  float height = max(vRTSize.y - 20.0, 1.0);
  float row = floor(quadCoord.y * height);
  float band = floor(height / 4.0);
  vec3 colour = vBackgroundColor;
  if (band >= 1.0) {
    float index = floor(row / band);
    float within = row - index * band;
    float margin = index < 0.5 ? 2.0 : 6.0;
    float count = index < 0.5 ? counts.r : (index < 1.5 ? counts.g : (index < 2.5 ? counts.b : counts.a));
    float maximum = index < 0.5 ? vMaxValues.x : (index < 1.5 ? vMaxValues.y : (index < 2.5 ? vMaxValues.z : vMaxValues.w));
    if (index < 3.5 && maximum > 0.0 && within >= margin && within < floor(count * band / maximum)) {
      if (index < 0.5) colour.r = 1.0;
      else if (index < 1.5) colour.g = 1.0;
      else if (index < 2.5) colour.b = 1.0;
      else colour = vec3(1.0);
    }
  }
  gl_FragColor = vec4(colour, 1.0);
}
)";
#undef KESTROVA_SCOPE_COORDS

}  // namespace

ProgramDescriptor ScopeVertexProgram() {
  return PlainProgram(kScopeVertex);
}

ScopeProgram::ScopeProgram(GPUHelper& helper, const ProgramDescriptor& vertex,
                           const ProgramDescriptor& fragment)
    : helper_(helper) {
  // A failed creation is not reported here; it shows as a null program, which ok() tests.
  helper_.CreateProgram(binder_, vertex, fragment);
}

bool ScopeProgram::Begin() {
  // The pass takes the size of the current render target, so the target has to be bound before
  // Begin. Testing ok() first keeps a pass from starting without a program.
  if (!ok() || !binder_.BeginPass(static_cast<int32_t>(helper_.target_width()),
                                  static_cast<int32_t>(helper_.target_height()))) {
    return false;
  }
  // The helper is given the address of a member, so whoever calls Begin resets it to null after
  // drawing, before this object goes.
  helper_.set_bound_binder(&binder_);
  return true;
}

ScopeCopyProgram::ScopeCopyProgram(GPUHelper& helper)
    : ScopeProgram(helper, PlainProgram(kScopeVertex), PlainProgram(kCopyFragment)) {}

bool ScopeCopyProgram::Draw(const GPUFrame& source, bool flip, const float rect[4]) {
  if (!Begin()) return false;
  binder_.SetInt("SwapChannelsSrc", IsSwappedFormat(source.format) ? 1 : 0);
  // The result is kept rather than returned at once, so the binder is cleared whether or not the
  // quad was drawn.
  const bool drawn = helper_.DrawQuad(&source, flip, rect);
  helper_.set_bound_binder(nullptr);
  return drawn;
}

// The fragment reads texCoord1 as well, which kScopeVertex does not supply because it maps stage 0
// only; hence the two-stage vertex program.
ScopeCompositeProgram::ScopeCompositeProgram(GPUHelper& helper)
    : ScopeProgram(helper, pass_programs::TwoStageVertex(), PlainProgram(kCompositeFragment)) {}

bool ScopeCompositeProgram::Draw(const GPUFrame& top, const GPUFrame& bottom,
                                 uint32_t target_format, bool flip, const float rect[4]) {
  if (!Begin()) return false;
  binder_.SetInt("SwapChannelsSrc0", IsSwappedFormat(top.format) ? 1 : 0);
  binder_.SetInt("SwapChannelsSrc1", IsSwappedFormat(bottom.format) ? 1 : 0);
  binder_.SetInt("SwapChannelsDst", IsSwappedFormat(target_format) ? 1 : 0);
  const bool drawn = helper_.DrawQuad2(&top, &bottom, flip, rect);
  helper_.set_bound_binder(nullptr);
  return drawn;
}

VectorCoordsProgram::VectorCoordsProgram(GPUHelper& helper)
    : ScopeProgram(helper, PlainProgram(kScopeVertex), PlainProgram(kVectorCoordsFragment)) {}

VectorSatCoordsProgram::VectorSatCoordsProgram(GPUHelper& helper)
    : ScopeProgram(helper, PlainProgram(kScopeVertex), PlainProgram(kVectorSatCoordsFragment)) {}

// The fragment needs quadCoord, so it depends on kScopeVertex. In a target 420 rows high the bands
// share 400 rows, 100 each; a count of half the maximum gives a bar length of 50, which fills rows
// 6 to 49 of the green, blue or luma band.
HistogramDrawProgram::HistogramDrawProgram(GPUHelper& helper)
    : ScopeProgram(helper, PlainProgram(kScopeVertex), PlainProgram(kHistogramFragment)) {}
