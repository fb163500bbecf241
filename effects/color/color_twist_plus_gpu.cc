// The GPU path of "Video Tuneup Plus": the frame's colour matrix in one pass into a work
// texture, the chosen scopes drawn by the GPU scope renderers and copied into it, then the
// work texture into the host's destination.

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "effects/color/color_twist_plus.h"
#include "effects/color/scope_programs.h"
#include "effects/color/video_scope_gpu.h"
#include "effects/shell/gpu_scratch.h"
#include "gpu/gpu_pass_helper.h"
#include "gpu/program_snippets.h"

namespace {

// colorMatrix1, 2 and 3 hold what input r, g and b give to (r, g, b); colorMatrix4 the
// offsets. Alpha passes unchanged.
constexpr char kTwistFragment[] =
    "#version 120\n" KESTROVA_GLSL_SWAP KESTROVA_GLSL_FRAGMENT_STAGE(0) R"(
uniform int SwapChannelsSrc;
uniform vec3 colorMatrix1;
uniform vec3 colorMatrix2;
uniform vec3 colorMatrix3;
uniform vec3 colorMatrix4;
void main() {
  vec4 c = Swapped(SwapChannelsSrc, texture2D(Texture0_texture, texCoord0));
  vec3 rgb = c.r * colorMatrix1 + c.g * colorMatrix2 + c.b * colorMatrix3 + colorMatrix4;
  gl_FragColor = vec4(clamp(rgb, 0.0, 1.0), c.a);
}
)";

// The frame's colour matrix over the source's colours, its alpha kept.
class TuneupTwistProgram : public ScopeProgram {
 public:
  explicit TuneupTwistProgram(GPUHelper& helper)
      : ScopeProgram(helper, ScopeVertexProgram(), PlainProgram(kTwistFragment)) {}

  // The source through the matrix over the whole bound target.
  bool Draw(const GPUFrame& source, const ColorMatrix& matrix) {
    if (!Begin()) return false;
    binder_.SetInt("SwapChannelsSrc", IsSwappedFormat(source.format) ? 1 : 0);
    SetMatrixRow("colorMatrix3", matrix.m[0]);
    SetMatrixRow("colorMatrix2", matrix.m[1]);
    SetMatrixRow("colorMatrix1", matrix.m[2]);
    SetMatrixRow("colorMatrix4", matrix.m[4]);
    const bool drawn = helper_.DrawQuad(&source);
    helper_.set_bound_binder(nullptr);
    return drawn;
  }

 private:
  // Row i of the matrix as the uniform of texture component order (r, g, b) = channels 2,
  // 1, 0.
  void SetMatrixRow(const char* name, const float row[5]) {
    if (binder_.MarkUniformSet(name)) binder_.program()->SetFloat3(name, row[2], row[1], row[0]);
  }
};

enum : int { kWorkTexture, kScopeTexture, kPanelTexture };

// The scope of the measured texture into the scope texture.
void RenderScope(GPUHelper* helper, ScopeType type, const GPUFrame* measured, GPUFrame* scope,
                 MemoryAllocator* allocator, const FrameInfo* info, float pixel_aspect) {
  if (IsVectorScope(type))
    RenderVectorScopeGPU(measured, scope, helper, allocator, type, info, &pixel_aspect);
  else if (type == ScopeType::Histogram)
    RenderHistogramScopeGPU(measured, scope, helper, allocator);
  else
    RenderWaveformScopeGPU(measured, scope, helper, allocator, type, -1, -1);
}

// The texture drawn into the rectangle of the target (fractions, y from its bottom row),
// replacing what lies under it.
void RectanglePass(GPUHelper* helper, ScopeCopyProgram& copy, GPUFrame* target,
                   const GPUFrame& texture, bool flip, const float rect[4]) {
  helper->BindRenderTarget(target, false);
  if (IGLContext* blend = helper->blend_context(); blend != nullptr) blend->Disable(GL_BLEND);
  copy.Draw(texture, flip, rect);
}

// A rectangle of the box's share of the picture, mirrored in y for a flipped source.
void BoxRect(float x0, float y0, float x1, float y1, bool flipped, float rect[4]) {
  rect[0] = x0;
  rect[2] = x1;
  rect[1] = flipped ? 1.0f - y0 : y0;
  rect[3] = flipped ? 1.0f - y1 : y1;
}

}  // namespace

bool CColorTwistPlus::OnInitializeGPU(IVideoHost* host, GPUCaps* caps, uint32_t) {
  const ProgramDescriptor vertex = ScopeVertexProgram();
  const ProgramDescriptor twist = PlainProgram(kTwistFragment);
  const ProgramDescriptor* const vertices[] = {&vertex, nullptr};
  const ProgramDescriptor* const fragments[] = {&twist, nullptr};
  return effect_shell::InitializeGPUPrograms(this, host, caps, vertices, fragments);
}

bool CColorTwistPlus::OnProcessFrameGPU(IVideoHost* host, const GPUFrame* source, const GPUFrame*,
                                        GPUFrame* destination, const FrameInfo* info) {
  if (source == nullptr || destination == nullptr) return false;
  const float pixel_aspect = RefreshAspect(info);
  MemoryAllocator allocator(host);
  const ColorMatrix matrix = TuneupMatrix(ReadSliders(host), false);
  const int32_t scopes = effect_shell::ReadChoice(host, kTables, kVideoScopes);
  const int32_t width = std::min(source->width, destination->width);
  const int32_t height = std::min(source->height, destination->height);

  TuneupTwistProgram twist(*this);
  if (!twist.ok()) return false;
  ScopeCopyProgram copy(*this);
  effect_shell::GpuScratch work(this);
  if (!copy.ok() || !work.MakeTexture(kWorkTexture, source->width, source->height,
                                      UnswappedFormat(source->format))) {
    return false;
  }
  GPUFrame* target = work.texture(kWorkTexture);
  // The work texture holds the picture in the source's row order, which the scope
  // renderers draw their boxes upright for.
  target->orientation = source->orientation;
  SetupView(10.0f, 10.0f);
  BindRenderTarget(target, false);
  if (IGLContext* blend = blend_context(); blend != nullptr) blend->Disable(GL_BLEND);
  twist.Draw(*source, matrix);

  bool ok = true;
  const ScopeType type = scopes == kScopesAllThree ? ScopeType::Waveform : TuneupScopeType(scopes);
  const float a = GetScopeAspect(type);
  const int32_t side = std::min(width, height);
  const float scope_width = std::trunc(a * static_cast<float>(side) * pixel_aspect * 0.5f);
  // A box wider than the picture is left out, as on the CPU.
  if (type != ScopeType::Off && side >= 2 && scope_width >= 1.0f &&
      scope_width <= static_cast<float>(width)) {
    const bool flipped = source->orientation != 0;
    if (!work.MakeTexture(kScopeTexture, static_cast<int32_t>(scope_width), side / 2,
                          UnswappedFormat(destination->format))) {
      ok = false;
    } else {
      GPUFrame* scope = work.texture(kScopeTexture);
      const float sw = static_cast<float>(scope->texture_width) / static_cast<float>(width);
      const float sh = static_cast<float>(scope->texture_height) / static_cast<float>(height);
      float rect[4];
      if (scopes != kScopesAllThree) {
        RenderScope(this, type, target, scope, &allocator, info, pixel_aspect);
        BoxRect(1.0f - sw, 0.0f, 1.0f, sh, flipped, rect);
        RectanglePass(this, copy, target, *scope, flipped, rect);
      } else if (!work.MakeTexture(kPanelTexture, target->texture_width, target->texture_height,
                                   target->format)) {
        ok = false;
      } else {
        GPUFrame* panel = work.texture(kPanelTexture);
        BindRenderTarget(panel, false);
        glClearColor(0.2f, 0.2f, 0.2f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        const struct {
          ScopeType type;
          float centre;
          bool upper;
        } boxes[] = {
            {ScopeType::VectorColor, 0.75f, false},
            {ScopeType::Waveform, 0.25f, false},
            {ScopeType::Histogram, 0.75f, true},
        };
        for (const auto& box : boxes) {
          RenderScope(this, box.type, target, scope, &allocator, info, pixel_aspect);
          const float x0 = box.centre - sw * 0.5f;
          if (box.upper)
            BoxRect(x0, sh, x0 + sw, 1.0f, flipped, rect);
          else
            BoxRect(x0, 0.0f, x0 + sw, sh, flipped, rect);
          RectanglePass(this, copy, panel, *scope, flipped, rect);
        }
        if (target->texture != nullptr) target->texture->SetFilter(GL_LINEAR);
        BoxRect(0.0f, 0.5f, 0.5f, 1.0f, flipped, rect);
        if (flipped) std::swap(rect[1], rect[3]);
        RectanglePass(this, copy, panel, *target, false, rect);
        if (target->texture != nullptr) target->texture->SetFilter(GL_NEAREST);
        BindRenderTarget(target, false);
        GPUPassHelper(this).DrawCopy(panel, 0);
      }
    }
  }
  work.Output(target, source, destination);
  return ok;
}
