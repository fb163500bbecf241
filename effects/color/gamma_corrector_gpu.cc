// The GPU path of "Gamma Corrector": the source drawn through the gamma program into a
// working texture, the scope of that picture rendered into a box texture and drawn over
// its bottom right-hand corner, and the result copied into the host's destination.

#include <GL/gl.h>

#include <algorithm>

#include "effects/color/gamma_corrector.h"
#include "effects/color/scope_programs.h"
#include "effects/color/video_scope_gpu.h"
#include "effects/shell/gpu_scratch.h"
#include "gpu/program_snippets.h"

namespace {

// Red, green and blue held to 0..1 and raised to fIncrease x fDecrease, alpha unchanged,
// the source read in its channel order. The power of 0 is 0 whatever the exponent.
constexpr char kGammaFragment[] =
    "#version 120\n" KESTROVA_GLSL_SWAP KESTROVA_GLSL_FRAGMENT_STAGE(0) R"(
uniform int SwapChannelsSrc;
uniform float fIncrease;
uniform float fDecrease;
void main() {
  vec4 c = Swapped(SwapChannelsSrc, texture2D(Texture0_texture, texCoord0));
  vec3 held = clamp(c.rgb, 0.0, 1.0);
  vec3 raised = pow(max(held, vec3(1e-30)), vec3(fIncrease * fDecrease));
  gl_FragColor = vec4(mix(vec3(0.0), raised, step(1e-30, held)), c.a);
}
)";

class GammaProgram : public ScopeProgram {
 public:
  explicit GammaProgram(GPUHelper& helper)
      : ScopeProgram(helper, ScopeVertexProgram(), PlainProgram(kGammaFragment)) {}

  bool Draw(const GPUFrame& source, float increase, float decrease) {
    if (!Begin()) return false;
    binder_.SetInt("SwapChannelsSrc", IsSwappedFormat(source.format) ? 1 : 0);
    binder_.SetFloat("fIncrease", increase);
    binder_.SetFloat("fDecrease", decrease);
    const bool drawn = helper_.DrawQuad(&source);
    helper_.set_bound_binder(nullptr);
    return drawn;
  }
};

enum : int { kWorkTexture, kBoxTexture };

}  // namespace

bool CGammaCorrector::OnInitializeGPU(IVideoHost* host, GPUCaps* caps, uint32_t) {
  const ProgramDescriptor vertex = ScopeVertexProgram();
  const ProgramDescriptor gamma = PlainProgram(kGammaFragment);
  const ProgramDescriptor* const vertices[] = {&vertex, nullptr};
  const ProgramDescriptor* const fragments[] = {&gamma, nullptr};
  return effect_shell::InitializeGPUPrograms(this, host, caps, vertices, fragments);
}

bool CGammaCorrector::OnProcessFrameGPU(IVideoHost* host, const GPUFrame* source, const GPUFrame*,
                                        GPUFrame* destination, const FrameInfo* info) {
  if (source == nullptr || destination == nullptr) return false;
  const float aspect = RefreshAspect(info);
  MemoryAllocator allocator(host);
  const int32_t width = std::min(source->texture_width, destination->texture_width);
  const int32_t height = std::min(source->texture_height, destination->texture_height);
  const float expand = effect_shell::ReadSlider(host, kTables, kGammaExpand);
  const float compress = effect_shell::ReadSlider(host, kTables, kGammaCompress);
  const ScopeType type = ReadScope(host);

  effect_shell::GpuScratch work(this);
  if (!work.MakeTexture(kWorkTexture, source->texture_width, source->texture_height,
                        UnswappedFormat(source->format))) {
    return false;
  }
  GammaProgram gamma(*this);
  ScopeCopyProgram copy(*this);
  if (!gamma.ok() || !copy.ok()) return false;
  // The picture keeps the source's rows, so the scopes read its flag to stand upright.
  GPUFrame* picture = work.texture(kWorkTexture);
  picture->orientation = source->orientation;
  SetupView(10.0f, 10.0f);
  BindRenderTarget(picture, false);
  if (IGLContext* blend = blend_context(); blend != nullptr) blend->Disable(GL_BLEND);
  gamma.Draw(*source, expand * 0.75f + 0.25f, compress * 3.0f + 1.0f);

  bool ok = true;
  RegionRect box;
  if (GammaScopeBoxGPU(width, height, type, aspect, &box)) {
    if (!work.MakeTexture(kBoxTexture, box.width, box.height,
                          UnswappedFormat(destination->format))) {
      ok = false;
    } else {
      GPUFrame* scope = work.texture(kBoxTexture);
      if (type == ScopeType::Histogram)
        RenderHistogramScopeGPU(picture, scope, this, &allocator);
      else
        RenderWaveformScopeGPU(picture, scope, this, &allocator, type, -1, -1);
      // The box as the host made it replaces the corner at the bottom of the picture: the
      // first rows, or the last ones (drawn turned over) when the rows run top-down.
      const float w = static_cast<float>(width);
      const float h = static_cast<float>(height);
      const float left = (w - static_cast<float>(scope->texture_width)) / w;
      const float rise = static_cast<float>(scope->texture_height) / h;
      const bool flip = source->orientation != 0;
      const float rect[4] = {left, flip ? 1.0f : 0.0f, 1.0f, flip ? 1.0f - rise : rise};
      BindRenderTarget(picture, false);
      if (IGLContext* blend = blend_context(); blend != nullptr) blend->Disable(GL_BLEND);
      copy.Draw(*scope, flip, rect);
    }
  }
  work.Output(picture, source, destination);
  return ok;
}
