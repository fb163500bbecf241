// The GPU path of "Flying PiP": the clip drawn through the placement in the modelview
// matrix into a work texture of the canvas size, the outline and shadow coverages built
// into two channels of a mask texture, one compose pass laying the picture over its
// outline over its shadow, the doubling shift-and-merge blur, and the canvas cropped back
// into the destination. The picture and the blur's shifts sample with the CPU warp's
// cubic and smooth edges, so that both paths place the same pixels.

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "effects/motion/cubic_source_program.h"
#include "effects/motion/drop_shadow.h"
#include "effects/motion/flying_pip.h"
#include "effects/motion/flying_pip_motion_blur.h"
#include "effects/shell/gpu_scratch.h"
#include "gpu/gpu_pass_helper.h"
#include "gpu/outline_passes.h"
#include "gpu/pass_programs.h"
#include "gpu/program_snippets.h"
#include "imageops/matrix_builders.h"

namespace {

// The picture (stage 0, straight alpha) over the outline layer over the shadow layer, the
// layers' alphas the coverages of the masks (stage 1: green the outline, blue the shadow)
// times their opacities. With "bByteOver" 1 (8-bit work textures) each over is taken in
// whole steps of 1/255 with the CPU kernel's truncating weights.
constexpr char kComposeFragment[] =
    "#version 120\n" KESTROVA_GLSL_FRAGMENT_STAGE(0) KESTROVA_GLSL_FRAGMENT_STAGE(1) R"(
uniform int bOutline;
uniform int bDropShadow;
uniform int bByteOver;
uniform vec4 ColorOutline;
uniform vec4 ColorDropShadow;
vec4 Over(vec4 t, vec4 b) {
  float a = t.a + b.a * (1.0 - t.a);
  vec3 c = a > 0.00001 ? (t.rgb * t.a + b.rgb * b.a * (1.0 - t.a)) / a : vec3(0.0);
  return vec4(c, min(a, 1.0));
}
vec4 OverBytes(vec4 t, vec4 b) {
  float k = floor(b.a * (255.0 - t.a) / 256.0);
  float a = t.a + k;
  float wt = a > 255.0 ? t.a : (a > 0.0 ? min(255.0, floor(t.a * 255.0 / a + 0.001)) : 0.0);
  float wb = a > 255.0 ? k : (a > 0.0 ? min(255.0, floor(k * 255.0 / a + 0.001)) : 0.0);
  return vec4(floor((b.rgb * wb + t.rgb * wt) / 256.0), min(a, 255.0));
}
vec4 Bytes(vec4 c) {
  return floor(c * 255.0 + 0.5);
}
void main() {
  vec4 p = texture2D(Texture0_texture, texCoord0);
  vec4 m = texture2D(Texture1_texture, texCoord1);
  vec4 outline = vec4(ColorOutline.rgb, bOutline == 1 ? m.g * ColorOutline.a : 0.0);
  vec4 shadow = vec4(ColorDropShadow.rgb, bDropShadow == 1 ? m.b * ColorDropShadow.a : 0.0);
  if (bByteOver == 1) {
    vec4 framed = bOutline == 1 ? OverBytes(Bytes(p), Bytes(outline)) : Bytes(p);
    gl_FragColor = (bDropShadow == 1 ? OverBytes(framed, Bytes(shadow)) : framed) / 255.0;
    return;
  }
  gl_FragColor = Over(Over(p, outline), shadow);
}
)";

// The colours of the two stages mixed by alpha weight, the alpha their mean. With
// "bByteMerge" 1 (8-bit work textures) in whole steps of 1/255 with the CPU kernel's
// truncating quotients, so that the passes drift alike.
constexpr char kMergeFragment[] =
    "#version 120\n" KESTROVA_GLSL_FRAGMENT_STAGE(0) KESTROVA_GLSL_FRAGMENT_STAGE(1) R"(
uniform int bByteMerge;
void main() {
  vec4 a = texture2D(Texture0_texture, texCoord0);
  vec4 b = texture2D(Texture1_texture, texCoord1);
  if (bByteMerge == 1) {
    vec4 ia = floor(a * 255.0 + 0.5), ib = floor(b * 255.0 + 0.5);
    float si = ia.a + ib.a;
    vec3 ci = si > 0.0 ? floor((ia.rgb * ia.a + ib.rgb * ib.a + 0.5) / si) : vec3(0.0);
    gl_FragColor = vec4(ci, floor(si * 0.5)) / 255.0;
    return;
  }
  float s = a.a + b.a;
  vec3 c = s > 0.0 ? (a.rgb * a.a + b.rgb * b.a) / s : vec3(0.0);
  gl_FragColor = vec4(c, s * 0.5);
}
)";

// The frame's programs, by their slots in its scratch: the placed picture, the picture over
// its outline and shadow, and the merge of the motion blur's passes.
enum : int { kSourceProgram, PipComposeProgram, MotionMergeProgram };
enum : int { kT0, kT1, kT2, kT3, kT4 };

// m (row vectors, pixels of the canvas) on the modelview of a view centred on a canvas
// of width x height.
void MultiplyCanvasMap(const Matrix3& m, float width, float height) {
  const float gl[16] = {m.m[0], m.m[1], 0, 0, m.m[3], m.m[4], 0, 0,
                        0,      0,      1, 0, m.m[6], m.m[7], 0, 1};
  glTranslatef(-0.5f * width, -0.5f * height, 0.0f);
  glMultMatrixf(gl);
  glTranslatef(0.5f * width, 0.5f * height, 0.0f);
}

// The colour 0x00BBGGRR as red, green, blue in 0..1 and the given alpha.
void SetColour(ShaderParamHelper& program, const char* name, uint32_t colour, float alpha) {
  if (program.MarkUniformSet(name))
    program.program()->SetFloat4(name, (colour & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f,
                                 ((colour >> 16) & 0xFF) / 255.0f, alpha);
}

// source drawn through m into the bound target with the cubic and smooth edges toward
// edge (red, green, blue, alpha), over the whole view or the rectangle rect of it.
void DrawPlaced(effect_shell::GpuScratch& work, GPUHelper& helper, const GPUFrame* source,
                GPUFrame* target, const Matrix3& m, const float edge[4], uint8_t swap,
                const float* rect) {
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  MultiplyCanvasMap(m, static_cast<float>(target->width), static_cast<float>(target->height));
  ShaderParamHelper& program = work.BeginPass(kSourceProgram, target);
  program.SetInt("SwapChannelsSrc", swap);
  program.SetInt("SmoothEdges", 1);
  if (program.MarkUniformSet("vEdgeColor"))
    program.program()->SetFloat4("vEdgeColor", edge[0], edge[1], edge[2], edge[3]);
  if (program.MarkUniformSet("vSourceRegion"))
    SetCubicSourceRegion(program.program(), source, true);
  helper.DrawQuad(source, false, rect);
  work.EndPass();
  glPopMatrix();
}

// a and b merged into target.
void Merge(effect_shell::GpuScratch& work, GPUHelper& helper, const GPUFrame* a, const GPUFrame* b,
           GPUFrame* target) {
  ShaderParamHelper& program = work.BeginPass(MotionMergeProgram, target);
  program.SetInt("bByteMerge", target->format == kFormatBGRA8 ? 1 : 0);
  helper.DrawQuad2(a, b);
  work.EndPass();
}

}  // namespace

bool CFlyingPiP::OnInitializeGPU(IVideoHost* host, GPUCaps* caps, uint32_t) {
  const ProgramDescriptor source_vertex = CubicSourceVertex();
  const ProgramDescriptor two_stage = pass_programs::TwoStageVertex();
  const ProgramDescriptor source = CubicSourceFragment();
  const ProgramDescriptor compose = PlainProgram(kComposeFragment);
  const ProgramDescriptor* const vertices[] = {&source_vertex, &two_stage, nullptr};
  const ProgramDescriptor* const fragments[] = {&source, &compose, nullptr};
  return effect_shell::InitializeGPUPrograms(this, host, caps, vertices, fragments);
}

bool CFlyingPiP::BuildShadowMaskGPU(const GPUFrame& layer, const GPUFrame& masks,
                                    const FrameInfo* info, float offset, float angle, float blur,
                                    GPUFrame& scratch, GPUFrame& temp) {
  const DropShadowPlacement place = PlaceDropShadow(info, std::min(layer.width, masks.width),
                                                    layer.orientation != 0, offset, angle, blur);
  const float fp = place.aspect, b = place.radius;
  const bool field = place.field;
  // Shifts beyond the texture move the whole coverage out of it.
  const int32_t limit = std::max(masks.width, masks.height) + 1;
  const int32_t dx = std::clamp(place.dx, -limit, limit);
  const int32_t dy = std::clamp(place.dy, -limit, limit);
  const int32_t w = std::min(layer.width, masks.width - std::abs(dx));
  const int32_t h = std::min(layer.height, masks.height - std::abs(dy));

  GPUPassHelper pass(this);
  if (!BindRenderTarget(&scratch, false)) return false;
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  bool ok = true;
  if (w > 0 && h > 0) {
    GPUFrame from = layer, to = scratch;
    from.x = std::max(-dx, 0);
    from.y = std::max(-dy, 0);
    to.x = std::max(dx, 0);
    to.y = std::max(dy, 0);
    from.width = std::min(w, from.texture_width - from.x);
    from.height = std::min(h, from.texture_height - from.y);
    to.width = std::min(w, to.texture_width - to.x);
    to.height = std::min(h, to.texture_height - to.y);
    ok = pass.CopyAlphaToChannel(&from, &to, 0, 3);
  }
  if (ok) {
    ok = b > 0.0001f ? pass.BoxBlur(&scratch, &temp, static_cast<int32_t>(fp * b),
                                    static_cast<int32_t>((field ? 0.5f : 1.0f) * b), nullptr)
                     : pass.Copy(&scratch, &temp);
  }
  GPUFrame target = masks;
  return ok && pass.CopyAlphaToChannel(&temp, &target, 0, 2);
}

void CFlyingPiP::DrawMotionBlurGPU(GPUFrame& src, GPUFrame& dst, float angle, float amount,
                                   int width, GPUFrame& t3, GPUFrame& t4) {
  const float a = aspect();
  const MotionBlurPlan plan = PlanMotionBlur(angle, a, amount, width);
  effect_shell::GpuScratch work(this);
  if (!work.MakeProgram(kSourceProgram, CubicSourceVertex(), CubicSourceFragment()) ||
      !work.MakeProgram(MotionMergeProgram, pass_programs::TwoStageVertex(),
                        PlainProgram(kMergeFragment))) {
    return;
  }
  for (GPUFrame* frame : {&dst, &src, &t3, &t4}) {
    if (frame->texture != nullptr) frame->texture->SetFilter(GL_NEAREST);
  }
  GPUPassHelper pass(this);
  static constexpr float kClear[4] = {0, 0, 0, 0};
  // One half: the accumulator shifted by the doubling steps into dst and merged back
  // through spare.
  auto half = [&](GPUFrame& accumulator, GPUFrame& spare, int32_t passes, float step) {
    pass.Copy(&src, &accumulator);
    for (int32_t k = 0; k < passes; ++k) {
      const float t = step * static_cast<float>(int64_t{1} << k);
      Matrix3 m;
      MatrixPostScale(&m, 1.0f, a);
      MatrixPostRotate(&m, plan.phi);
      MatrixPostScale(&m, 1.0f, 1.0f / a);
      MatrixPostTranslate(&m, t, 0.0f);
      MatrixPostScale(&m, 1.0f, a);
      MatrixPostRotate(&m, -plan.phi);
      MatrixPostScale(&m, 1.0f, 1.0f / a);
      if (!BindRenderTarget(&dst, false)) return;
      glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
      glClear(GL_COLOR_BUFFER_BIT);
      DrawPlaced(work, *this, &accumulator, &dst, m, kClear, 0, nullptr);
      Merge(work, *this, &dst, &accumulator, &spare);
      pass.Copy(&spare, &accumulator);
    }
  };
  half(t4, t3, plan.forward_passes, plan.forward_step);
  // The backward half merges through src, which is not needed once it is copied.
  GPUFrame backward_spare = src;
  half(t3, backward_spare, plan.backward_passes, plan.backward_step);
  Merge(work, *this, &t3, &t4, &dst);
}

bool CFlyingPiP::OnProcessFrameGPU(IVideoHost* host, const GPUFrame* source, const GPUFrame*,
                                   GPUFrame* destination, const FrameInfo* info) {
  if (source == nullptr || destination == nullptr || info == nullptr) return false;
  const float frame_aspect = RefreshAspect(info);
  const int32_t width = std::min(source->texture_width, destination->texture_width);
  const int32_t height = std::min(source->texture_height, destination->texture_height);
  if (width < 1 || height < 1) return false;
  const PipSettings settings = ReadSettings(host);
  const PipPlacement p = PlacePicture(settings, source->texture_width, source->texture_height,
                                      width, height, frame_aspect, *info, source->orientation != 0);
  const bool shadow = settings.shadow_on() && p.decorations_visible;
  const bool outline = settings.outline_on() && p.decorations_visible;

  effect_shell::GpuScratch work(this);
  const uint32_t format = UnswappedFormat(source->format);
  for (int t = kT0; t <= kT4; ++t) {
    if (!work.MakeTexture(t, p.canvas_width, p.canvas_height, format)) return false;
    work.texture(t)->orientation = source->orientation;
  }
  if (!work.MakeProgram(kSourceProgram, CubicSourceVertex(), CubicSourceFragment()) ||
      !work.MakeProgram(PipComposeProgram, pass_programs::TwoStageVertex(),
                        PlainProgram(kComposeFragment))) {
    return false;
  }
  GPUFrame* t0 = work.texture(kT0);
  GPUFrame* t1 = work.texture(kT1);
  GPUFrame* t2 = work.texture(kT2);
  GPUFrame* t3 = work.texture(kT3);
  GPUFrame* t4 = work.texture(kT4);
  SetupView(static_cast<float>(p.canvas_width), static_cast<float>(p.canvas_height));

  // The picture, over the outline colour with alpha 0 when the outline is drawn, so that
  // its smooth edge blends toward it as on the CPU.
  const uint32_t c = settings.outline_colour;
  const float edge[4] = {outline ? (c & 0xFF) / 255.0f : 0.0f,
                         outline ? ((c >> 8) & 0xFF) / 255.0f : 0.0f,
                         outline ? ((c >> 16) & 0xFF) / 255.0f : 0.0f, 0.0f};
  GPUFrame clip = *source;
  clip.x = source->x + p.crop_x;
  clip.y = source->y + p.crop_y;
  clip.width = std::min(source->texture_width - clip.x, p.clip_width);
  clip.height = std::min(source->texture_height - clip.y, p.clip_height);
  if (!BindRenderTarget(t0, false)) return false;
  glClearColor(edge[0], edge[1], edge[2], edge[3]);
  glClear(GL_COLOR_BUFFER_BIT);
  if (source->texture != nullptr) source->texture->SetFilter(GL_NEAREST);
  const float rect[4] = {0.0f, 0.0f, static_cast<float>(p.clip_width) / p.canvas_width,
                         static_cast<float>(p.clip_height) / p.canvas_height};
  DrawPlaced(work, *this, &clip, t0, PlacementTransform(p), edge,
             IsSwappedFormat(source->format) ? 1 : 0, rect);

  GPUPassHelper pass(this);
  GPUFrame* result = t0;
  if (shadow || outline) {
    pass.Copy(t0, t1);
    if (BindRenderTarget(t2, false)) {
      glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    if (shadow) {
      BuildShadowMaskGPU(*t1, *t2, info, settings.shadow_offset, settings.shadow_angle,
                         settings.shadow_blur, *t3, *t4);
    }
    if (outline) {
      BuildOutlineGPU(*this, t1, t2, info, settings.outline_width, settings.outline_soften,
                      settings.outline_colour, settings.outline_opacity, t3, t4);
    }
    SetupView(static_cast<float>(p.canvas_width), static_cast<float>(p.canvas_height));
    ShaderParamHelper& compose = work.BeginPass(PipComposeProgram, t1);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    compose.SetInt("bOutline", outline ? 1 : 0);
    compose.SetInt("bDropShadow", shadow ? 1 : 0);
    compose.SetInt("bByteOver", format == kFormatBGRA8 ? 1 : 0);
    SetColour(compose, "ColorOutline", settings.outline_colour, settings.outline_opacity);
    SetColour(compose, "ColorDropShadow", settings.shadow_colour, settings.shadow_opacity);
    DrawQuad2(t0, t2);
    work.EndPass();
    result = t1;
  }
  if (p.blurred()) {
    SetupView(static_cast<float>(p.canvas_width), static_cast<float>(p.canvas_height));
    GPUFrame* other = result == t0 ? t1 : t0;
    DrawMotionBlurGPU(*result, *other, p.motion_angle, p.effective_blur, p.width, *t3, *t4);
    result = other;
  }
  result->x = std::max(p.left, 0);
  result->y = std::max(p.low, 0);
  result->width = std::min(destination->texture_width, result->texture_width - p.left);
  result->height = std::min(destination->texture_height, result->texture_height - p.low);
  work.Output(result, source, destination);
  return true;
}
