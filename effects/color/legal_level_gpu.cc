// The GPU path of "Legal Level": the level correction, limit test, clamping and warning
// paint in one pass into a working texture, the calibration waveform drawn over it, a
// second pass over the source marking the samples that cross a limit, read back to find
// which warning icons to show, and the icons blended over the result.

#include <GL/gl.h>

#include <algorithm>

#include "effects/color/legal_level.h"
#include "effects/color/scope_programs.h"
#include "effects/color/video_scope_gpu.h"
#include "effects/color/warning_icons.h"
#include "effects/shell/gpu_scratch.h"
#include "gpu/program_snippets.h"

namespace {

// The source sampled inside the edge band that the crop replaces, in its own channel
// order, and its levels mapped; a level lies beyond a limit only by more than a quarter of
// an 8-bit step, so that a sample exactly at a limit passes as it does in the CPU's integer
// test.
#define KESTROVA_LEGAL_HEAD \
  "#version 120\n" KESTROVA_GLSL_SWAP KESTROVA_GLSL_FRAGMENT_STAGE(0)      \
      "uniform int SwapChannelsSrc;\n"                                     \
      "uniform float fMinLegal;\n"                                         \
      "uniform float fMaxLegal;\n"                                         \
      "uniform float fMinLevel;\n"                                         \
      "uniform float fMaxLevel;\n"                                         \
      "uniform vec2 EdgeCrop;\n"                                           \
      "uniform int nEnableDetection;\n"                                    \
      "uniform int nTruncate;\n"                                           \
      "uniform vec2 vRTSize;\n"                                            \
      "const float kLevelSlack = 0.25 / 255.0;\n"                         \
      "vec4 Source() {\n"                                                  \
      "  vec2 band = max(EdgeCrop - 0.5 / vRTSize, vec2(0.0));\n"          \
      "  vec2 t = clamp(texCoord0, band, vec2(1.0) - band);\n"             \
      "  return Swapped(SwapChannelsSrc, texture2D(Texture0_texture, t));\n" \
      "}\n"                                                                \
      "vec3 Mapped(vec4 c) {\n"                                            \
      "  return (fMaxLevel - fMinLevel) * c.rgb + fMinLevel;\n"            \
      "}\n"                                                                \
      "bvec3 Over(vec3 m) {\n"                                             \
      "  return greaterThan(m, vec3(fMaxLegal + kLevelSlack));\n"          \
      "}\n"                                                                \
      "bvec3 Under(vec3 m) {\n"                                            \
      "  return lessThan(m, vec3(fMinLegal - kLevelSlack));\n"             \
      "}\n"

// The last offending channel (red, green, blue in turn) decides the warning colour.
constexpr char kLegalFragment[] = KESTROVA_LEGAL_HEAD R"(
void main() {
  vec4 c = Source();
  vec3 m = Mapped(c);
  bvec3 over = Over(m);
  bvec3 under = Under(m);
  bool outside = any(over) || any(under);
  vec3 result = m;
  if ((nEnableDetection == 1 || nTruncate == 1) && c.a > 0.00001) {
    if (nTruncate == 1) {
      result = clamp(m, fMinLegal, fMaxLegal);
      outside = false;
    } else if (nEnableDetection == 1 && outside) {
      bool low = under.b || (!over.b && (under.g || (!over.g && under.r)));
      vec3 warning = low ? vec3(226.0, 25.0, 30.0) / 255.0 : vec3(250.0, 201.0, 32.0) / 255.0;
      gl_FragColor = vec4(warning, 1.0);
      return;
    }
  }
  if (outside && (nTruncate == 0 || any(over))) result = c.rgb;
  gl_FragColor = vec4(result, c.a);
}
)";

// Red where a mapped channel of an opaque pixel lies below the black limit, green where
// one lies above the white limit.
constexpr char kFlagFragment[] = KESTROVA_LEGAL_HEAD R"(
void main() {
  vec4 c = Source();
  vec3 m = Mapped(c);
  float opaque = c.a > 0.00001 ? 1.0 : 0.0;
  float low = any(Under(m)) ? opaque : 0.0;
  float high = any(Over(m)) ? opaque : 0.0;
  gl_FragColor = vec4(low, high, 0.0, 0.0);
}
)";
#undef KESTROVA_LEGAL_HEAD

// Values for the shader head shared by both programs. The legal pair bounds the limit test, the
// level pair is the range that 0..1 is mapped to, and crop is a fraction of the width and of the
// height.
struct LegalUniforms {
  float min_legal, max_legal, min_level, max_level;
  float crop[2];
};

// The uniforms and the draw that both programs share; each has its own fragment text.
template <const char* kFragment>
class LegalPassProgram : public ScopeProgram {
 public:
  // Takes the same vertex and fragment descriptors that OnInitializeGPU registers, so the two
  // places must change together.
  explicit LegalPassProgram(GPUHelper& helper)
      : ScopeProgram(helper, ScopeCopyProgram::Vertex(), PlainProgram(kFragment)) {}

  // Needs the render target bound beforehand, as it sets uniforms and draws but chooses no target.
  // False when the program cannot begin or the quad is not drawn.
  bool Draw(const GPUFrame& source, const LegalUniforms& u, bool detect, bool clamp) {
    if (!Begin()) return false;
    binder_.SetInt("SwapChannelsSrc", IsSwappedFormat(source.format) ? 1 : 0);
    binder_.SetFloat("fMinLegal", u.min_legal);
    binder_.SetFloat("fMaxLegal", u.max_legal);
    binder_.SetFloat("fMinLevel", u.min_level);
    binder_.SetFloat("fMaxLevel", u.max_level);
    if (binder_.MarkUniformSet("EdgeCrop"))
      binder_.program()->SetFloat2("EdgeCrop", u.crop[0], u.crop[1]);
    binder_.SetInt("nEnableDetection", detect ? 1 : 0);
    binder_.SetInt("nTruncate", clamp ? 1 : 0);
    // The result is kept first, so that the helper's bound binder is cleared after a failed draw
    // too.
    const bool drawn = helper_.DrawQuad(&source);
    helper_.set_bound_binder(nullptr);
    return drawn;
  }
};

// The corrected picture with its clamping or warning paint.
using LegalLevelProgram = LegalPassProgram<kLegalFragment>;
// The marks of the samples beyond either limit.
using LegalFlagProgram = LegalPassProgram<kFlagFragment>;

// Slots of the scratch set named work in OnProcessFrameGPU.
enum : int { kWorkTexture, kScopeTexture, kFlagTexture };
// Slots of the separate set named icons. Both enums count from 0, so an index used with the wrong
// set would silently name another texture.
enum : int { kLayerTexture, kIconTexture };

// Turns blending off as well, so that a pass replaces what the target holds instead of mixing with
// it. Clearing gives transparent black, which the layer needs around its icons and the flag
// texture needs as its unmarked state.
void BindTarget(GPUHelper& helper, GPUFrame* target, bool clear) {
  helper.BindRenderTarget(target, false);
  if (IGLContext* blend = helper.blend_context(); blend != nullptr) blend->Disable(GL_BLEND);
  if (clear) {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
}

}  // namespace

bool ScanLegalFlags(GPUHelper& helper, const GPUFrame& flags, LegalFlags* out,
                    MemoryAllocator* allocator) {
  *out = LegalFlags{};
  // Both flags were reset above, so a failed allocation or read reports neither side as crossed.
  ImageBuffer image;
  if (!image.Allocate(flags.texture_width, flags.texture_height, 4, allocator, kFormatBGRA8, 0) ||
      !helper.ReadTexture(&flags, flags.texture_width, flags.texture_height, image.stride,
                          image.data)) {
    return false;
  }
  // The stop is tested between rows: the row in which the second flag turns up is still scanned to
  // its end.
  for (int32_t y = 0; y < image.height && !(out->over && out->under); ++y) {
    const uint8_t* p = image.Row(y);
    for (int32_t x = 0; x < image.width; ++x, p += 4) {
      // With bytes in the order blue, green, red, alpha, byte 1 holds the flag shader's high mark
      // and byte 2 its low mark.
      out->over |= p[1] != 0;
      out->under |= p[2] != 0;
    }
  }
  return true;
}

bool CVideoCalibrate::OnInitializeGPU(IVideoHost* host, GPUCaps* caps, uint32_t) {
  const ProgramDescriptor vertex = ScopeCopyProgram::Vertex();
  const ProgramDescriptor legal = PlainProgram(kLegalFragment);
  const ProgramDescriptor flag = PlainProgram(kFlagFragment);
  // The two lists run in parallel and end in null, so the shared vertex program is repeated once
  // for each fragment program.
  const ProgramDescriptor* const vertices[] = {&vertex, &vertex, nullptr};
  const ProgramDescriptor* const fragments[] = {&legal, &flag, nullptr};
  return effect_shell::InitializeGPUPrograms(this, host, caps, vertices, fragments);
}

// Failures before the correction pass return false with nothing put out. Later ones only clear ok,
// so that the corrected picture still reaches the destination even though the result is false.
bool CVideoCalibrate::OnProcessFrameGPU(IVideoHost* host, const GPUFrame* source, const GPUFrame*,
                                        GPUFrame* destination, const FrameInfo* info) {
  if (host == nullptr || source == nullptr || destination == nullptr || info == nullptr)
    return false;
  const float aspect = RefreshAspect(info);
  MemoryAllocator allocator(host);
  // At least 1, because both sizes serve as divisors below.
  const int32_t wt = std::max(std::min(source->texture_width, destination->texture_width), 1);
  const int32_t ht = std::max(std::min(source->texture_height, destination->texture_height), 1);
  const Setting setting = ReadSetting(host);
  const LegalLevels& levels = setting.levels;
  // The order must follow LegalUniforms. With a crop of 2 and a target 1920 wide, the shader's
  // band is (2 - 0.5) / 1920, the centre of the second column, so one outer column repeats it, as
  // on the CPU. A crop of 0 gives a band held at 0.
  const LegalUniforms uniforms{levels.lo,
                               levels.hi,
                               levels.black,
                               levels.white,
                               {static_cast<float>(setting.crop) / static_cast<float>(wt),
                                static_cast<float>(setting.crop) / static_cast<float>(ht)}};

  effect_shell::GpuScratch work(this);
  if (!work.MakeTexture(kWorkTexture, source->width, source->height,
                        UnswappedFormat(source->format)))
    return false;
  ScopeCopyProgram copy(*this);
  LegalLevelProgram legal(*this);
  LegalFlagProgram flag(*this);
  // Checked before any drawing, so that no pass starts unless all three programs are usable.
  if (!copy.ok() || !legal.ok() || !flag.ok()) return false;
  GPUFrame* picture = work.texture(kWorkTexture);
  // The picture replaces the source in later steps, so it has to carry the same orientation.
  picture->orientation = source->orientation;
  SetupView(10.0f, 10.0f);
  BindTarget(*this, picture, false);
  legal.Draw(*source, uniforms, setting.test.detect, setting.test.clamp);

  bool ok = true;
  // A frame too small for a box shows no scope.
  const RegionRect size = ScopeBoxSize(ScopeType::Waveform, wt, ht, aspect);
  if (setting.scope && size.width > 0 && size.height > 0) {
    if (!work.MakeTexture(kScopeTexture, size.width, size.height,
                          UnswappedFormat(destination->format))) {
      ok = false;
    } else {
      GPUFrame* scope = work.texture(kScopeTexture);
      // The levels are passed in 8-bit steps, truncated: 0.075 becomes 19.
      RenderWaveformScopeGPU(picture, scope, this, &allocator, ScopeType::Waveform,
                             static_cast<int32_t>(levels.black * 255.0f),
                             static_cast<int32_t>(levels.white * 255.0f));
      const float w = static_cast<float>(wt), h = static_cast<float>(ht);
      const float sw = static_cast<float>(scope->texture_width);
      const float sh = static_cast<float>(scope->texture_height);
      // Left, first row edge, right and last row edge as fractions of the frame. For 1920 x 1080
      // and a box of 400 x 300, columns 1515 to 1915 and rows 5 to 305 are covered, which leaves a
      // margin of 5 pixels.
      const float rect[4] = {(w - sw - 5.0f) / w, 5.0f / h, 1.0f - 5.0f / w, (5.0f + sh) / h};
      // The waveform was rendered into its own texture, so the picture is bound again, uncleared
      // to keep its contents.
      BindTarget(*this, picture, false);
      copy.Draw(*scope, false, rect);
    }
  }

  // Icons belong to the painting mode only; with clamping on or detection off, the second pass and
  // the readback are spared.
  if (ok && setting.test.detect && !setting.test.clamp) {
    LegalFlags flags;
    if (!work.MakeTexture(kFlagTexture, source->width, source->height, kFormatBGRA8)) {
      ok = false;
    } else {
      BindTarget(*this, work.texture(kFlagTexture), true);
      // Draws from the source, not the picture, where warning colours have already replaced the
      // offending samples. The flag shader reads neither of the two switches passed here.
      flag.Draw(*source, uniforms, true, false);
      SetRenderTarget(nullptr);
      // If the readback fails, both flags are false and the frame goes out without icons.
      ScanLegalFlags(*this, *work.texture(kFlagTexture), &flags, &allocator);
    }
    effect_shell::GpuScratch icons(this);
    if (flags.over || flags.under) {
      // The layer is made only when there is an icon to show, in the picture's size and format.
      ok = icons.MakeTexture(kLayerTexture, picture->texture_width, picture->texture_height,
                             picture->format);
    }
    if (ok && (flags.over || flags.under)) {
      GPUFrame* layer = icons.texture(kLayerTexture);
      BindTarget(*this, layer, true);
      // The icon's height as a fraction of the frame's: a tenth of the width, corrected for pixel
      // aspect. At 1920 x 1080 and aspect 1 this is 192 / 1080, about 0.178.
      const float h = 0.1f * (static_cast<float>(source->texture_width) / aspect) /
                      static_cast<float>(source->texture_height);
      const bool flipped = source->orientation != 0;
      // Corners rather than centres, unlike the CPU path. With a height of 0.178 the centres come
      // to about (0.15, 0.149) and (0.85, 0.849), close to the CPU's 0.15 and 0.85.
      const struct {
        bool shown;
        const ScopeBackground& bitmap;
        float x0, y0;
      } marks[2] = {{flags.under, MinWarnIcon(), 0.1f, 0.06f},
                    {flags.over, MaxWarnIcon(), 0.8f, 0.76f}};
      for (const auto& mark : marks) {
        if (!mark.shown || !ok) continue;
        // Both icons take turns in this one slot, so each must be released before the next is
        // created.
        GPUFrame* icon = icons.texture(kIconTexture);
        if (!CreateNamedTexture(icon, mark.bitmap.texture_name, mark.bitmap.width,
                                mark.bitmap.height, kFormatBGRA8, mark.bitmap.pixels,
                                mark.bitmap.stride)) {
          // Any icon still to come is skipped, but the layer is blended below with what it already
          // holds.
          ok = false;
          continue;
        }
        // The bitmap is scaled to a tenth of the frame's width, so samples are interpolated.
        icon->texture->SetFilter(GL_LINEAR);
        // For a flipped source the row edges are mirrored: 0.06 and 0.238 become 0.94 and 0.762.
        // Their order reverses too, which turns the icon as well as moving it.
        const float rect[4] = {mark.x0, flipped ? 1.0f - mark.y0 : mark.y0, mark.x0 + 0.1f,
                               flipped ? 1.0f - (mark.y0 + h) : mark.y0 + h};
        // Not cleared here, or the second icon would wipe out the first.
        BindTarget(*this, layer, false);
        copy.Draw(*icon, false, rect);
        ReleaseTexture(icon);
      }
      // The layer is about to be sampled, so it must no longer be the render target.
      BindRenderTarget(picture, false);
      // Without a blend context the layer is left out, since a plain copy would replace the
      // picture with its transparent black.
      if (IGLContext* blend = blend_context(); blend != nullptr) {
        EnableAddBlending();
        SetBlendFunc(6, 7);
        copy.Draw(*layer, false, nullptr);
        // Blending goes off again so that it does not carry over into the output step.
        blend->Disable(GL_BLEND);
      }
    }
  }
  // Runs whether or not ok is still true.
  work.Output(picture, source, destination);
  return ok;
}
