// The GPU path of "Auto Pan": the source drawn as a quad through the view's map in the
// modelview matrix, sampled with the CPU warp's four-point cubic; for "Set Up View" the
// source copied and the two view areas drawn as tinted quads through the inverse maps.

#include <GL/gl.h>

#include <algorithm>

#include "effects/motion/auto_pan.h"
#include "effects/motion/cubic_source_program.h"
#include "effects/shell/gpu_scratch.h"
#include "gpu/gpu_pass_helper.h"

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

constexpr char kTintFragment[] = R"(#version 120
uniform vec4 color;
void main() {
  gl_FragColor = color;
}
)";

// Slot numbers within GpuScratch; programs and textures are counted separately, so both lists
// start at 0.
enum : int { kSourceProgram, kTintProgram };
enum : int { kWorkTexture };

// The view's map in centred coordinates, multiplied onto the modelview in call order.
void MultiplyViewMap(const PanView& view, float aspect) {
  // OpenGL applies the last call to a vertex first: shift by o, zoom, shift back, turn, shift by
  // o. Without a turn a point v lands at zoom * (v + o), so with ox 10 and zoom 2, x 5 goes to 30.
  glTranslatef(view.ox, view.oy, 0.0f);
  // The turn is made with y scaled by aspect, and this outer scale undoes it; at aspect 1 both
  // drop out.
  glScalef(1.0f, 1.0f / aspect, 1.0f);
  glRotatef(static_cast<float>(view.theta * kDegreesPerRadian), 0.0f, 0.0f, 1.0f);
  glScalef(1.0f, aspect, 1.0f);
  glTranslatef(-view.ox, -view.oy, 0.0f);
  glScalef(view.zoom, view.zoom, 1.0f);
  glTranslatef(view.ox, view.oy, 0.0f);
}

// Its inverse: the area of the source that the view shows.
void MultiplyInverseViewMap(const PanView& view, float aspect) {
  // Each step of MultiplyViewMap inverted and in reverse order, so the two must change together.
  // In the example there, 30 goes to 20, 30, 15 and back to 5. The zoom must not be 0.
  glTranslatef(-view.ox, -view.oy, 0.0f);
  glScalef(1.0f / view.zoom, 1.0f / view.zoom, 1.0f);
  glTranslatef(view.ox, view.oy, 0.0f);
  glScalef(1.0f, 1.0f / aspect, 1.0f);
  glRotatef(static_cast<float>(-view.theta * kDegreesPerRadian), 0.0f, 0.0f, 1.0f);
  glScalef(1.0f, aspect, 1.0f);
  glTranslatef(-view.ox, -view.oy, 0.0f);
}

}  // namespace

// The two lists run in parallel and end with null; both programs share the cubic's vertex stage.
// They are the same pairs that OnProcessFrameGPU asks for.
bool CPanNScan::OnInitializeGPU(IVideoHost* host, GPUCaps* caps, uint32_t) {
  const ProgramDescriptor vertex = CubicSourceVertex();
  const ProgramDescriptor source = CubicSourceFragment();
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
  const ProgramDescriptor vertex = CubicSourceVertex();
  // Whatever can fail is made before the filter and the matrix stack are changed, so this return
  // has neither to restore.
  if (!work.MakeProgram(kSourceProgram, vertex, CubicSourceFragment()) ||
      !work.MakeTexture(kWorkTexture, source->texture_width, source->texture_height,
                        UnswappedFormat(source->format)) ||
      !work.MakeProgram(kTintProgram, vertex, PlainProgram(kTintFragment))) {
    return false;
  }
  GPUFrame* target = work.texture(kWorkTexture);
  SetupView(static_cast<float>(source->texture_width), static_cast<float>(source->texture_height));
  const PanMove move = ReadMove(host, frame);
  const float aspect = frame.aspect;

  // The cubic's taps fall on texel centres, where linear filtering returns the texel itself.
  if (source->texture != nullptr) source->texture->SetFilter(GL_LINEAR);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  if (!set_up_view) {
    // Multiplied on before the quad is drawn, because the vertex stage reads the modelview. A null
    // info is replaced by an empty one.
    MultiplyViewMap(CurrentView(move, info != nullptr ? *info : FrameInfo{}), aspect);
    ShaderParamHelper& program = work.BeginPass(kSourceProgram, target);
    // The turned quad may not reach every pixel; those it misses stay transparent black.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    program.SetInt("SwapChannelsSrc", IsSwappedFormat(source->format) ? 1 : 0);
    if (program.MarkUniformSet("vSourceRegion"))
      SetCubicSourceRegion(program.program(), source, true);
    DrawQuad(source);
    work.EndPass();
  } else {
    BindRenderTarget(target, true);
    // Drawn before any view map is multiplied on, so the source fills its usual place.
    GPUPassHelper(this).DrawCopy(source, IsSwappedFormat(source->format) ? 1 : 0);
    const struct {
      const PanView& view;
      const float* tint;
    } areas[2] = {{move.start, kStartViewTintGPU}, {move.end, kEndViewTintGPU}};
    for (const auto& area : areas) {
      MultiplyInverseViewMap(area.view, aspect);
      if (IGLContext* blend = blend_context(); blend != nullptr) {
        EnableAddBlending();
        // Colour is mixed by the tint's alpha and alpha is added: red 0.837 at 0.31 over 0.2 gives
        // about 0.40. It follows EnableAddBlending because the blend function set last counts.
        blend->BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
      }
      ShaderParamHelper& program = work.program(kTintProgram);
      program.BeginPass(static_cast<int32_t>(target_width()),
                        static_cast<int32_t>(target_height()));
      set_bound_binder(&program);
      if (program.MarkUniformSet("vSourceRegion"))
        SetCubicSourceRegion(program.program(), source, false);
      if (program.MarkUniformSet("color"))
        program.program()->SetFloat4("color", area.tint[0], area.tint[1], area.tint[2],
                                     area.tint[3]);
      DrawQuad(destination);
      work.EndPass();
      if (IGLContext* blend = blend_context(); blend != nullptr) blend->Disable(GL_BLEND);
      // Drops this area's map and saves the base matrix again, so the next area starts clean and
      // one pop remains for the end.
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
