// The GPU path of "Auto Pan": the source drawn as a quad through the view's map in the
// modelview matrix, sampled with the CPU warp's four-point cubic; for "Set Up View" the
// source copied and the two view areas drawn as tinted quads through the inverse maps.

#include <GL/gl.h>

#include <algorithm>

#include "effects/motion/auto_pan.h"
#include "effects/shell/gpu_scratch.h"
#include "gpu/gpu_pass_helper.h"

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

// The quad's texture coordinates run over the source region's edges (not its texel
// centres), so that a pixel of the target samples the source where the CPU warp does.
constexpr char kPanVertex[] = R"(#version 120
uniform vec4 vSourceRegion;
varying vec2 texCoord0;
void main() {
  gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
  texCoord0 = vSourceRegion.xy + gl_MultiTexCoord0.xy * vSourceRegion.zw;
}
)";

// The CPU warp's four-point Lagrange cubic over 4 x 4 texel centres, taps held to the
// region as the CPU repeats its edges.
constexpr char kSourceFragment[] = R"(#version 120
uniform sampler2D Texture0_texture;
uniform int SwapChannelsSrc;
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
  gl_FragColor = SwapChannelsSrc == 1 ? acc.grab : acc;
}
)";

constexpr char kTintFragment[] = R"(#version 120
uniform vec4 color;
void main() {
  gl_FragColor = color;
}
)";

enum : int { kSourceProgram, kTintProgram };
enum : int { kWorkTexture };

// The source region in 0..1 of its texture, and its first and last texel.
void SetSourceRegion(IGPUProgram* program, const GPUFrame* source, bool sampled) {
  const float tw = static_cast<float>(source->texture_width);
  const float th = static_cast<float>(source->texture_height);
  program->SetFloat4("vSourceRegion", source->x / tw, source->y / th, source->width / tw,
                     source->height / th);
  if (!sampled) return;
  program->SetFloat2("vTextureSize", tw, th);
  program->SetFloat4("vRegionTexels", static_cast<float>(source->x), static_cast<float>(source->y),
                     static_cast<float>(source->x + std::max(source->width, 1) - 1),
                     static_cast<float>(source->y + std::max(source->height, 1) - 1));
}

// The view's map in centred coordinates, multiplied onto the modelview in call order.
void MultiplyViewMap(const PanView& view, float aspect) {
  glTranslatef(view.ox, view.oy, 0.0f);
  glScalef(1.0f, 1.0f / aspect, 1.0f);
  glRotatef(static_cast<float>(view.theta * kDegreesPerRadian), 0.0f, 0.0f, 1.0f);
  glScalef(1.0f, aspect, 1.0f);
  glTranslatef(-view.ox, -view.oy, 0.0f);
  glScalef(view.zoom, view.zoom, 1.0f);
  glTranslatef(view.ox, view.oy, 0.0f);
}

// Its inverse: the area of the source that the view shows.
void MultiplyInverseViewMap(const PanView& view, float aspect) {
  glTranslatef(-view.ox, -view.oy, 0.0f);
  glScalef(1.0f / view.zoom, 1.0f / view.zoom, 1.0f);
  glTranslatef(view.ox, view.oy, 0.0f);
  glScalef(1.0f, 1.0f / aspect, 1.0f);
  glRotatef(static_cast<float>(-view.theta * kDegreesPerRadian), 0.0f, 0.0f, 1.0f);
  glScalef(1.0f, aspect, 1.0f);
  glTranslatef(-view.ox, -view.oy, 0.0f);
}

}  // namespace

bool CPanNScan::OnInitializeGPU(IVideoHost* host, GPUCaps* caps, uint32_t) {
  const ProgramDescriptor vertex = PlainProgram(kPanVertex);
  const ProgramDescriptor source = PlainProgram(kSourceFragment);
  const ProgramDescriptor tint = PlainProgram(kTintFragment);
  const ProgramDescriptor* const vertices[] = {&vertex, &vertex, nullptr};
  const ProgramDescriptor* const fragments[] = {&source, &tint, nullptr};
  return effect_shell::InitializeGPUPrograms(this, host, caps, vertices, fragments);
}

bool CPanNScan::OnProcessFrameGPU(IVideoHost* host, const GPUFrame* source, const GPUFrame*,
                                  GPUFrame* destination, const FrameInfo* info) {
  if (source == nullptr || destination == nullptr) return false;
  PanFrame frame;
  frame.aspect = RefreshAspect(info);
  frame.width = std::min(source->texture_width, destination->texture_width);
  frame.height = std::min(source->texture_height, destination->texture_height);
  frame.source_width = source->texture_width;
  frame.source_height = source->texture_height;
  frame.top_down = source->orientation != 0;
  const bool set_up_view = ReadSetUpView(host);

  effect_shell::GpuScratch work(this);
  const ProgramDescriptor vertex = PlainProgram(kPanVertex);
  if (!work.MakeProgram(kSourceProgram, vertex, PlainProgram(kSourceFragment)) ||
      !work.MakeTexture(kWorkTexture, source->texture_width, source->texture_height,
                        UnswappedFormat(source->format)) ||
      !work.MakeProgram(kTintProgram, vertex, PlainProgram(kTintFragment))) {
    return false;
  }
  GPUFrame* target = work.texture(kWorkTexture);
  SetupView(static_cast<float>(source->texture_width), static_cast<float>(source->texture_height));
  const PanMove move = ReadMove(host, frame);
  const float aspect = frame.aspect;

  if (source->texture != nullptr) source->texture->SetFilter(GL_LINEAR);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  if (!set_up_view) {
    MultiplyViewMap(CurrentView(move, info != nullptr ? *info : FrameInfo{}), aspect);
    ShaderParamHelper& program = work.BeginPass(kSourceProgram, target);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    program.SetInt("SwapChannelsSrc", IsSwappedFormat(source->format) ? 1 : 0);
    if (program.MarkUniformSet("vSourceRegion")) SetSourceRegion(program.program(), source, true);
    DrawQuad(source);
    work.EndPass();
  } else {
    BindRenderTarget(target, true);
    GPUPassHelper(this).DrawCopy(source, IsSwappedFormat(source->format) ? 1 : 0);
    const struct {
      const PanView& view;
      const float* tint;
    } areas[2] = {{move.start, kStartViewTintGPU}, {move.end, kEndViewTintGPU}};
    for (const auto& area : areas) {
      MultiplyInverseViewMap(area.view, aspect);
      if (IGLContext* blend = blend_context(); blend != nullptr) {
        EnableAddBlending();
        blend->BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
      }
      ShaderParamHelper& program = work.program(kTintProgram);
      program.BeginPass(static_cast<int32_t>(target_width()),
                        static_cast<int32_t>(target_height()));
      set_bound_binder(&program);
      if (program.MarkUniformSet("vSourceRegion"))
        SetSourceRegion(program.program(), source, false);
      if (program.MarkUniformSet("color"))
        program.program()->SetFloat4("color", area.tint[0], area.tint[1], area.tint[2],
                                     area.tint[3]);
      DrawQuad(destination);
      work.EndPass();
      if (IGLContext* blend = blend_context(); blend != nullptr) blend->Disable(GL_BLEND);
      glPopMatrix();
      glPushMatrix();
    }
    if (IVideoGPUHost* services = this->host(); services != nullptr)
      services->ResolveMultisample(context(), target);
    if (IGLContext* blend = blend_context(); blend != nullptr) blend->Disable(GL_BLEND);
  }
  if (source->texture != nullptr) source->texture->SetFilter(GL_NEAREST);
  glPopMatrix();
  work.Output(target, source, destination);
  return true;
}
