// The GPU path of "Paper Collage": the grey image drawn and box-blurred on the GPU, read
// back with the source for the layer statistics (the CPU path's routines), and the layers
// drawn as mask, shadow and paint passes that accumulate into the destination.
//
// The working textures A and B take the unswapped twin of the source's format, so that
// the passes read them in one channel order; the passes that write the destination write
// its own order ("SwapChannelsDst"), and the copies back into A swap again.

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "effects/builtin/frame_geometry.h"
#include "effects/builtin/paper_collage.h"
#include "framework/matrix3.h"
#include "gpu/gpu_pass_helper.h"
#include "gpu/pass_programs.h"
#include "gpu/program_snippets.h"

namespace {

// The grey level as the CPU's grey conversion weighs and truncates it to whole byte
// levels, in every colour channel.
constexpr char kPrepareFragment[] =
    "#version 120\n" KESTROVA_GLSL_SWAP KESTROVA_GLSL_FRAGMENT_STAGE(0) R"(
uniform int SwapChannelsSrc;
uniform int SwapChannelsDst;
uniform vec3 Color;
void main() {
  vec4 c = Swapped(SwapChannelsSrc, texture2D(Texture0_texture, texCoord0));
  float y = floor(min(0.298 * c.r + 0.586 * c.g + 0.113 * c.b, 1.0) * 255.0 + 0.0001) / 255.0;
  gl_FragColor = Swapped(SwapChannelsDst, vec4(y * Color, 1.0));
}
)";

// Three stages mapped onto the target, and stage 0's texel-centre bounds and step.
constexpr char kLayerVertex[] = KESTROVA_GLSL_VERTEX_HEAD KESTROVA_GLSL_VERTEX_STAGE(0)
    KESTROVA_GLSL_VERTEX_STAGE(1) KESTROVA_GLSL_VERTEX_STAGE(2)
        KESTROVA_GLSL_STAGE0_BOUNDS KESTROVA_GLSL_VERTEX_MAIN KESTROVA_GLSL_MAP_STAGE(0)
            KESTROVA_GLSL_MAP_STAGE(1) KESTROVA_GLSL_MAP_STAGE(2) KESTROVA_GLSL_MAP_STAGE0_BOUNDS
    "}\n";

// 1 where the level of the grey sample reaches the layer's value. The grey sample is
// turned into a level index as the read-back statistics truncate it.
constexpr char kLayerMaskFragment[] = "#version 120\n" KESTROVA_GLSL_FRAGMENT_STAGE(0) R"(
uniform sampler2D Texture1_texture;
uniform float fLayerValue;
void main() {
  float grey = texture2D(Texture0_texture, texCoord0).r;
  float index = clamp(floor(grey * 255.0 + 0.001), 0.0, 255.0);
  float level = texture2D(Texture1_texture, vec2((index + 0.5) / 256.0, 0.5)).a;
  float m = (level - fLayerValue) * 255.0 > -0.5 ? 1.0 : 0.0;
  gl_FragColor = vec4(m, m, m, 1.0);
}
)";

// The collage so far with the shadow colour laid over it where the mask, fShift away, is
// set; outside the mask nothing casts a shadow.
constexpr char kShadowFragment[] =
    KESTROVA_GLSL_TWO_STAGE_HEAD KESTROVA_GLSL_STAGE0_BOUNDS KESTROVA_GLSL_INSIDE_STAGE0 R"(
uniform vec2 fShift;
uniform vec4 fShadowColor;
uniform int SwapChannelsDst;
void main() {
  vec2 p = texCoord0 - fShift;
  float m = InsideStage0(p) ? texture2D(Texture0_texture, p).r : 0.0;
  vec4 below = texture2D(Texture1_texture, texCoord1);
  gl_FragColor = Swapped(SwapChannelsDst, vec4(mix(below.rgb, fShadowColor.rgb, m), below.a));
}
)";

// The layer's flat colour over the collage where its mask is set, with the source's alpha.
constexpr char kPaintFragment[] = KESTROVA_GLSL_TWO_STAGE_HEAD KESTROVA_GLSL_FRAGMENT_STAGE(2) R"(
uniform vec4 fColor;
uniform int SwapChannelsSrc2;
uniform int SwapChannelsDst;
void main() {
  vec4 below = texture2D(Texture0_texture, texCoord0);
  float m = texture2D(Texture1_texture, texCoord1).r;
  float a = Swapped(SwapChannelsSrc2, texture2D(Texture2_texture, texCoord2)).a;
  gl_FragColor = Swapped(SwapChannelsDst, vec4(mix(below.rgb, fColor.rgb, m), a));
}
)";

int32_t SwapOf(const GPUFrame* frame) {
  return IsSwappedFormat(frame->format) ? 1 : 0;
}

bool NearestSampling(const GPUFrame* frame) {
  return frame->texture != nullptr && frame->texture->SetFilter(GL_NEAREST);
}

void DisableBlending(GPUHelper* helper) {
  if (IGLContext* blend = helper->blend_context(); blend != nullptr) blend->Disable(GL_BLEND);
}

// Textures and programs of one call, given back to the host when it ends.
class PassResources {
 public:
  explicit PassResources(GPUHelper* helper) : helper_(helper) {}
  ~PassResources() {
    helper_->set_bound_binder(nullptr);
    for (ShaderParamHelper& binder : programs) helper_->ReleaseProgram(binder);
    for (GPUFrame& texture : textures)
      if (texture.texture != nullptr) helper_->ReleaseTexture(&texture);
  }
  PassResources(const PassResources&) = delete;
  PassResources& operator=(const PassResources&) = delete;

  ShaderParamHelper programs[3];
  GPUFrame textures[3] = {};

 private:
  GPUHelper* helper_;
};

// The binder's pass on the current target, with blending off.
void BeginPass(GPUHelper* helper, ShaderParamHelper& binder) {
  DisableBlending(helper);
  binder.BeginPass(static_cast<int32_t>(helper->target_width()),
                   static_cast<int32_t>(helper->target_height()));
  helper->set_bound_binder(&binder);
}

float Unit(uint8_t value) {
  return static_cast<float>(value) / 255.0f;
}

}  // namespace

bool PreparePaperTextureGPU(CEmbossedPaper* effect, const GPUFrame* source, GPUFrame* target) {
  ShaderParamHelper binder;
  if (!effect->CreateProgram(binder, pass_programs::CommonVertex(), PlainProgram(kPrepareFragment)))
    return false;
  effect->SetRenderTarget(target);
  NearestSampling(source);
  BeginPass(effect, binder);
  binder.SetInt("SwapChannelsSrc", SwapOf(source));
  binder.SetInt("SwapChannelsDst", SwapOf(target));
  if (binder.MarkUniformSet("Color")) binder.program()->SetFloat3("Color", 1.0f, 1.0f, 1.0f);
  effect->DrawQuad(source);
  effect->set_bound_binder(nullptr);
  effect->ReleaseProgram(binder);
  return true;
}

bool ReadBackLayerStats(CEmbossedPaper* effect, const GPUFrame* source, const GPUFrame* grey,
                        int32_t n, const uint8_t T[256], const uint8_t V[],
                        paper::LayerStats* stats) {
  const int32_t w = std::min(source->width, grey->width);
  const int32_t h = std::min(source->height, grey->height);
  const int32_t bytes = source->format == kFormatBGRAF || source->format == kFormatARGBF ? 16 : 4;
  if (w < 1 || h < 1) return false;
  ImageBuffer colour, level;
  if (!colour.Allocate(w, h, bytes, nullptr, source->format, source->orientation) ||
      !effect->ReadTexture(source, w, h, colour.stride, colour.data)) {
    return false;
  }
  if (!level.Allocate(w, h, bytes, nullptr, grey->format, grey->orientation) ||
      !effect->ReadTexture(grey, w, h, level.stride, level.data)) {
    return false;
  }
  *stats = paper::LayerStats();
  auto* kernel = &LayerMeanColors_BGRA8;
  switch (source->format) {
    case kFormatBGRA8:
      break;
    case kFormatARGB8:
      kernel = &LayerMeanColors_ARGB8;
      break;
    case kFormatBGRAF:
      kernel = &LayerMeanColors_BGRA32F;
      break;
    case kFormatARGBF:
      kernel = &LayerMeanColors_ARGB32F;
      break;
    default:
      return true;
  }
  kernel(colour, level, n, T, V, stats->red, stats->green, stats->blue, stats->count);
  return true;
}

void RenderPaperLayersGPU(CEmbossedPaper* effect, const GPUFrame* source, GPUFrame* A,
                          GPUFrame* destination, float balance, int32_t n, int32_t d,
                          uint32_t shadow_colour, uint32_t foreground, uint32_t background,
                          float blend, float theta, float contrast, float shadow_weight,
                          const FrameInfo* info) {
  n = std::clamp(n, 2, paper::kMaxLayers);
  uint8_t T[256], V[paper::kMaxLayers];
  BuildLevelTable(balance, n, T, V);
  const float aspect = builtin::FrameAspect(info);
  float levels[256][4] = {};
  for (int k = 0; k < 256; ++k) levels[k][3] = static_cast<float>(T[k]) * (1.0f / 255.0f);
  const int32_t w = std::min(source->width, A->width), h = std::min(source->height, A->height);

  PassResources work(effect);
  ShaderParamHelper& mask_program = work.programs[0];
  ShaderParamHelper& paint_program = work.programs[1];
  ShaderParamHelper& shadow_program = work.programs[2];
  const ProgramDescriptor vertex = PlainProgram(kLayerVertex);
  GPUFrame& M = work.textures[0];
  GPUFrame& N = work.textures[1];
  GPUFrame& L = work.textures[2];
  GPUPassHelper passes(effect);
  const bool ready =
      effect->CreateProgram(mask_program, vertex, PlainProgram(kLayerMaskFragment)) &&
      effect->CreateProgram(paint_program, vertex, PlainProgram(kPaintFragment)) &&
      effect->CreateProgram(shadow_program, vertex, PlainProgram(kShadowFragment)) &&
      effect->CreateTexture(&M, w, h, kFormatBGRAF) && effect->SetRenderTarget(&M);
  if (!ready) return;
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  if (!effect->CreateTexture(&N, w, h, kFormatBGRAF) || !passes.Copy(A, &N) ||
      !effect->CreateTexture(&L, 256, 1, kFormatBGRAF, levels, sizeof levels)) {
    return;
  }
  paper::LayerStats stats;
  if (!ReadBackLayerStats(effect, source, A, n, T, V, &stats)) return;

  const paper::LayerRgb back = paper::RgbOf(background);
  if (effect->SetRenderTarget(A)) {
    glClearColor(Unit(back.red), Unit(back.green), Unit(back.blue), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  paper::LayerRgb colours[paper::kMaxLayers];
  paper::MixLayerColours(stats, n, V, foreground, background, paper::WeightOf(blend), colours);
  paper::ApplyLayerContrast(colours, stats.count, n, contrast);
  const uint8_t weight = paper::WeightOf(shadow_weight);
  paper::LayerRgb running = paper::RgbOf(shadow_colour);
  // A huge pixel aspect would carry the shift past any whole number: it is held to one.
  const int32_t dx =
      builtin::TruncWithin(FastCos(theta) * static_cast<float>(d) * aspect, INT32_MIN, INT32_MAX);
  const int32_t dy = static_cast<int32_t>(FastSin(theta) * static_cast<float>(d));
  for (const GPUFrame* frame :
       {source, static_cast<const GPUFrame*>(A), static_cast<const GPUFrame*>(&M),
        static_cast<const GPUFrame*>(&N), static_cast<const GPUFrame*>(&L)})
    NearestSampling(frame);
  static constexpr float kWhole[4] = {0.0f, 0.0f, 1.0f, 1.0f};

  for (int32_t i = 0; i < n; ++i) {
    effect->SetRenderTarget(&M);
    BeginPass(effect, mask_program);
    mask_program.SetFloat("fLayerValue", static_cast<float>(V[i]) * (1.0f / 255.0f));
    mask_program.SetTextureStage(0, &N, kWhole);
    mask_program.SetTextureStage(1, &L, kWhole);
    effect->DrawQuad2(&N, &L);

    running = paper::NextShadowColour(running, colours[i > 0 ? i - 1 : 0], weight);
    if (d != 0) {
      effect->SetRenderTarget(destination);
      BeginPass(effect, shadow_program);
      if (shadow_program.MarkUniformSet("fShift")) {
        shadow_program.program()->SetFloat2("fShift",
                                            static_cast<float>(dx) / static_cast<float>(w),
                                            static_cast<float>(dy) / static_cast<float>(h));
      }
      if (shadow_program.MarkUniformSet("fShadowColor")) {
        shadow_program.program()->SetFloat4("fShadowColor", Unit(running.red), Unit(running.green),
                                            Unit(running.blue), shadow_weight);
      }
      shadow_program.SetInt("SwapChannelsDst", SwapOf(destination));
      effect->DrawQuad2(&M, A);
      passes.Copy(destination, A);
      NearestSampling(A);
    }

    effect->SetRenderTarget(destination);
    BeginPass(effect, paint_program);
    if (paint_program.MarkUniformSet("fColor")) {
      paint_program.program()->SetFloat4("fColor", Unit(colours[i].red), Unit(colours[i].green),
                                         Unit(colours[i].blue), 1.0f);
    }
    paint_program.SetInt("SwapChannelsSrc2", SwapOf(source));
    paint_program.SetInt("SwapChannelsDst", SwapOf(destination));
    effect->DrawQuad3(A, &M, source);
    passes.Copy(destination, A);
    NearestSampling(A);
  }
  // The layers are drawn in the source's rows; A holds the collage as the destination
  // does, for a destination of the other orientation to receive it turned over.
  if (destination->orientation != source->orientation) passes.FlippedCopy(A, destination);
  effect->set_bound_binder(nullptr);
  effect->SetRenderTarget(nullptr);
}

bool CEmbossedPaper::OnInitializeGPU(IVideoHost* host, GPUCaps* caps, uint32_t) {
  const ProgramDescriptor vertex = pass_programs::CommonVertex();
  const ProgramDescriptor mask = PlainProgram(kLayerMaskFragment);
  const ProgramDescriptor* const vertices[] = {&vertex, nullptr};
  const ProgramDescriptor* const fragments[] = {&mask, nullptr};
  return builtin::InitializeGPUPrograms(this, host, caps, vertices, fragments);
}

bool CEmbossedPaper::OnProcessFrameGPU(IVideoHost* host, const GPUFrame* source, const GPUFrame*,
                                       GPUFrame* destination, const FrameInfo* info) {
  if (source == nullptr || destination == nullptr) return false;
  const paper::Settings s = paper::ReadSettings(host);
  const uint8_t field = paper::FieldFlagOf(info);
  const uint32_t format = UnswappedFormat(source->format);
  GPUFrame work[2] = {};
  GPUFrame& A = work[0];
  GPUFrame& B = work[1];
  struct Release {
    CEmbossedPaper* effect;
    GPUFrame* frames;
    ~Release() {
      for (int i = 0; i < 2; ++i)
        if (frames[i].texture != nullptr) effect->ReleaseTexture(&frames[i]);
    }
  } release{this, work};
  if (!CreateTexture(&A, source->width, source->height, format) ||
      !CreateTexture(&B, source->width, source->height, format)) {
    return false;
  }
  SetupView(10.0f, 10.0f);
  if (!PreparePaperTextureGPU(this, source, &B)) return false;
  const float lines = static_cast<float>(source->height);
  const int32_t s_taps = paper::LinesOf(lines, s.rounding, 0.15f, 1.0f);
  if (!GPUPassHelper(this).BoxBlur(&B, &A, (field + 1) * s_taps, s_taps, nullptr)) return false;
  const int32_t d = paper::LinesOf(lines, s.distance, 0.03f, static_cast<float>(field + 1));
  RenderPaperLayersGPU(this, source, &A, destination, s.balance, paper::LayerCountOf(s.layers), d,
                       s.shadow_colour, s.foreground, s.background, s.blend,
                       paper::ShadowAngleOf(s.angle), s.contrast, 1.0f - s.shadow_strength, info);
  if (IGLContext* gl = context(); gl != nullptr) gl->EndDrawing(0);
  SetRenderTarget(nullptr);
  return true;
}
