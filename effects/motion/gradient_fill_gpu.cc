// The GPU path of "Gradient Fill Pro": the solid and the transparent layer each drawn in
// one pass that already holds the layer's contribution as alpha, one pass merging them,
// and the shadow shifted, box-blurred and coloured between them; four render targets of
// the frame's size, the destination texture serving as the scratch target.

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "effects/motion/drop_shadow.h"
#include "effects/motion/gradient_axis.h"
#include "effects/motion/gradient_fill.h"
#include "effects/motion/gradient_programs.h"
#include "effects/shell/effect_tables.h"
#include "effects/shell/gpu_scratch.h"
#include "gpu/gpu_pass_helper.h"
#include "gpu/gradient_combine_pass.h"
#include "gpu/pass_programs.h"

using namespace gradient_fill;

namespace {

// Slots of the scratch textures in OnProcessFrameGPU. The loop there creates every slot below
// kTargetCount, so a new target belongs before it.
enum : int { kSolid, kTransparent, kCombined, kShadow, kTargetCount };

// One pass of the effect's own programs: the program made for it and released on every
// way out; blending stays off.
class OwnPass {
 public:
  // A refused program is remembered in made_ and makes Begin return false, so callers need no
  // check of their own after construction.
  OwnPass(GPUHelper* helper, const ProgramDescriptor& vertex, const ProgramDescriptor& fragment)
      : helper_(helper), made_(helper->CreateProgram(binder_, vertex, fragment)) {}
  // The helper has to forget the binder first, since binder_ dies with this object and the pointer
  // would dangle.
  ~OwnPass() {
    helper_->set_bound_binder(nullptr);
    helper_->ReleaseProgram(binder_);
  }
  // A copy would release the same program a second time.
  OwnPass(const OwnPass&) = delete;
  OwnPass& operator=(const OwnPass&) = delete;

  // Binds target and begins the pass on it, telling the program whether the target holds
  // bytes.
  bool Begin(GPUFrame* target) {
    // The order counts: blending goes off and the pass begins on the target before the first
    // uniform is set. Callers chain their own uniforms after Begin with &&, so none is set when it
    // fails. bByteSteps is 1 for an eight-bit target and 0 for a float one.
    IGLContext* blend = helper_->blend_context();
    return made_ && blend != nullptr && blend->Disable(GL_BLEND) &&
           GPUPassHelper(helper_).BeginPassOn(binder_, target) &&
           Int("bByteSteps", UnswappedFormat(target->format) == kFormatBGRA8 ? 1 : 0);
  }
  // Each false when the program has no such uniform.
  bool Int(const char* name, int32_t value) { return binder_.SetInt(name, value); }
  bool Float(const char* name, float value) { return binder_.SetFloat(name, value); }
  // The vector forms go straight to the program, unlike Int and Float, so the binder is told first
  // that the uniform is being set.
  bool Float3(const char* name, const float v[3]) {
    return binder_.MarkUniformSet(name) && binder_.program()->SetFloat3(name, v[0], v[1], v[2]);
  }
  bool Float4(const char* name, const float v[4]) {
    return binder_.MarkUniformSet(name) &&
           binder_.program()->SetFloat4(name, v[0], v[1], v[2], v[3]);
  }

 private:
  // Declaration order is initialisation order: helper_ and binder_ must exist before made_, whose
  // initialiser calls CreateProgram with both.
  GPUHelper* helper_;
  ShaderParamHelper binder_;
  bool made_;
};

// A parameter colour 0x00BBGGRR as red, green, blue and its fourth byte, in 0..1.
void ColourOf(uint32_t colour, float out[4]) {
  // Takes the bytes from the lowest up, so 0x00DA5C00 gives 0, 92/255 = 0.361, 218/255 = 0.855 and
  // 0. The fourth value is not an opacity; that travels in a uniform of its own.
  for (int i = 0; i < 4; ++i) out[i] = static_cast<float>((colour >> (8 * i)) & 0xFF) / 255.0f;
}

// Binds target and clears it to colour.
bool Clear(GPUHelper& helper, GPUFrame* target, float r, float g, float b, float a) {
  // Without this return the clear would hit whichever target was bound before.
  if (!helper.SetRenderTarget(target)) return false;
  glClearColor(r, g, b, a);
  glClear(GL_COLOR_BUFFER_BIT);
  return true;
}

}  // namespace

// Checks ahead of the first frame that the programs can be had: the effect's four pairs, then the
// blur, copy and gradient programs used by the helper passes.
bool CGradientFillMonster::OnInitializeGPU(IVideoHost* host, GPUCaps* caps, uint32_t) {
  const ProgramDescriptor common = pass_programs::CommonVertex();
  const ProgramDescriptor two_stage = pass_programs::TwoStageVertex();
  const ProgramDescriptor three_stage = pass_programs::ThreeStageVertex();
  const ProgramDescriptor layer = gradient_programs::LayerFragment();
  const ProgramDescriptor shadow = gradient_programs::ShadowColourFragment();
  const ProgramDescriptor combine = gradient_programs::CombineFragment();
  const ProgramDescriptor over = gradient_programs::OverFragment();
  // Entry i of one list goes with entry i of the other, and a null ends both. The pairs must match
  // those given to OwnPass below, such as the over fragment with the three-stage vertex program.
  // The descriptors are named locals because the lists hold their addresses.
  const ProgramDescriptor* const vertices[] = {&common, &common, &two_stage, &three_stage, nullptr};
  const ProgramDescriptor* const fragments[] = {&layer, &shadow, &combine, &over, nullptr};
  if (!effect_shell::InitializeGPUPrograms(this, host, caps, vertices, fragments)) return false;
  GPUPassHelper pass(this);
  return pass.CheckBlurPrograms() && pass.CheckCopyPrograms() && CheckGradientProgram(*this);
}

// Draws a layer in a single pass: what the CPU does with masks and separate steps is passed to the
// program as uniforms. The ends must already have been through PlacePositions, since the axis is
// measured in pixels.
bool CGradientFillMonster::RenderTintLayerGPU(GPUFrame* target, const GPUFrame* source,
                                              const GradientEnd& first, const GradientEnd& second,
                                              float aspect, int32_t mode, bool disable, bool blend,
                                              bool opacity, int32_t alpha_mode) {
  if (!GPUPassHelper::IsUsable(source)) return false;
  OwnPass pass(this, pass_programs::CommonVertex(), gradient_programs::LayerFragment());
  // For ends at (100, 0) and (300, 0) the distance is 200 and the line is x - 200 = 0, which puts
  // the first end at -100 and the second at +100. When both ends coincide, the distance and all
  // three coefficients are 0.
  const GradientAxis axis = MeasureGradientAxis(first, second);
  const float abc[3] = {axis.a, axis.b, axis.c};
  float first_colour[4], second_colour[4];
  ColourOf(first.colour, first_colour);
  ColourOf(second.colour, second_colour);
  // The chain stops at the first refusal, so the quad is drawn just when all the uniforms were
  // accepted. Nearest filtering gives the program unmixed source pixels.
  return pass.Begin(target) && source->texture->SetFilter(GL_NEAREST) &&
         pass.Int("SwapChannelsSrc", IsSwappedFormat(source->format) ? 1 : 0) &&
         pass.Float("fFirstTintOpacity", first.opacity) &&
         pass.Float("fSecondTintOpacity", second.opacity) &&
         pass.Float("fFirstTintBlend", first.blend) &&
         pass.Float("fSecondTintBlend", second.blend) && pass.Float("fLen", axis.distance) &&
         pass.Float3("abc", abc) && pass.Float4("fFirstTintColor", first_colour) &&
         pass.Float4("fSecondTintColor", second_colour) && pass.Float("fAspect", aspect) &&
         pass.Int("nBlendMode", mode) && pass.Int("nBlendAlphaMode", alpha_mode) &&
         pass.Int("bSecondTintDisable", disable ? 1 : 0) && pass.Int("bBlend", blend ? 1 : 0) &&
         pass.Int("bOpacity", opacity ? 1 : 0) && DrawQuad(source);
}

bool CGradientFillMonster::CombineTintLayersGPU(GPUFrame* target, const GPUFrame* solid,
                                                const GPUFrame* transparent, bool process_colour) {
  if (!GPUPassHelper::IsUsable(solid) || !GPUPassHelper::IsUsable(transparent)) return false;
  OwnPass pass(this, pass_programs::TwoStageVertex(), gradient_programs::CombineFragment());
  // With process_colour off the merged alpha is what counts, and ComposeShadowTargetGPU supplies
  // the colour afterwards.
  return pass.Begin(target) && pass.Int("bProcessColor", process_colour ? 1 : 0) &&
         DrawQuad2(solid, transparent);
}

// Copies the layer, shifted, into scratch, blurs it there and colours it from scratch into out.
// The three must be different textures, and the earlier contents of out and scratch are lost.
bool CGradientFillMonster::BuildDropShadowGPU(const GPUFrame* layer, GPUFrame* out,
                                              const FrameInfo* info, const Shadow& shadow,
                                              GPUFrame* scratch) {
  if (!GPUPassHelper::IsUsable(layer) || !GPUPassHelper::IsUsable(out) ||
      !GPUPassHelper::IsUsable(scratch))
    return false;
  // Turns the stored offset, angle and blur into a shift in pixels and a blur radius for the steps
  // below.
  const DropShadowPlacement place =
      PlaceDropShadow(info, std::min(layer->width, out->width), layer->orientation != 0,
                      shadow.offset, shadow.angle, shadow.blur);
  // Pixels the shifted copy does not reach must be empty, or old contents would show up as part of
  // the shadow.
  if (!Clear(*this, scratch, 0.0f, 0.0f, 0.0f, 0.0f)) return false;
  GPUPassHelper pass(this);
  // The layer's part that stays inside after the shift, moved by it; a shift beyond the
  // frame leaves the scratch clear.
  const int64_t dx = place.dx, dy = place.dy;
  // With both widths 1920 and dx 30 the part that stays is 1890 wide. The 64-bit type keeps abs
  // and the subtraction from overflowing on extreme shifts.
  const int64_t w = std::min<int64_t>(out->width - std::abs(dx), layer->width);
  const int64_t h = std::min<int64_t>(out->height - std::abs(dy), layer->height);
  bool ok = true;
  if (w > 0 && h > 0) {
    // Copies of the frame descriptions, not of the textures, so the rectangles can change without
    // affecting the caller's frames.
    GPUFrame from = *layer, to = *scratch;
    // A positive shift moves the start of the target rectangle, a negative one the start of the
    // source rectangle. Relative to each frame's own x, dx 30 reads from column 0 and writes from
    // 30, while dx -30 reads from 30 and writes from 0. y works the same way.
    from.x = layer->x + static_cast<int32_t>(std::max<int64_t>(-dx, 0));
    from.y = layer->y + static_cast<int32_t>(std::max<int64_t>(-dy, 0));
    to.x = scratch->x + static_cast<int32_t>(std::max<int64_t>(dx, 0));
    to.y = scratch->y + static_cast<int32_t>(std::max<int64_t>(dy, 0));
    // Each rectangle is also held inside its texture, as a start beyond the texture's origin
    // leaves less room than the full width or height.
    from.width = static_cast<int32_t>(std::min<int64_t>(w, from.texture_width - from.x));
    from.height = static_cast<int32_t>(std::min<int64_t>(h, from.texture_height - from.y));
    to.width = static_cast<int32_t>(std::min<int64_t>(w, to.texture_width - to.x));
    to.height = static_cast<int32_t>(std::min<int64_t>(h, to.texture_height - to.y));
    ok = pass.Copy(&from, &to);
  }
  // The blur runs through out, which is free until the colour pass.
  if (ok && place.radius > 0.0001f) {
    // A field has half the rows, so its vertical radius is halved, while the horizontal one is
    // scaled by place.aspect. The casts drop the fraction: radius 9 with aspect 1 gives 9 and, in
    // a field, 4.
    const float vertical = place.field ? 0.5f : 1.0f;
    ok = pass.BoxBlur(scratch, scratch, static_cast<int32_t>(place.aspect * place.radius),
                      static_cast<int32_t>(vertical * place.radius), out);
  }
  if (!ok) return false;
  OwnPass colour(this, pass_programs::CommonVertex(), gradient_programs::ShadowColourFragment());
  float rgb[4];
  ColourOf(shadow.colour, rgb);
  // Reads scratch and overwrites what the blur left in out. Three components of the colour are
  // passed on; the fourth is dropped.
  return colour.Begin(out) && scratch->texture->SetFilter(GL_NEAREST) &&
         colour.Float3("fColor", rgb) && colour.Float("fOpacity", shadow.opacity) &&
         DrawQuad(scratch);
}

// The program puts one picture over another, so a stack of three takes two passes: top over bottom
// into scratch, then scratch over third into combined. The merged picture, or a copy of it, is the
// first input of both.
bool CGradientFillMonster::ComposeShadowTargetGPU(GPUFrame* combined, const GPUFrame* solid,
                                                  GPUFrame* transparent, GPUFrame* shadow,
                                                  int32_t mode, GPUFrame* scratch) {
  // Each stack as top over bottom, then that over the third input.
  const GPUFrame* top = solid;
  // These starting values are the stack without a shadow, and a mode not named below keeps them.
  const GPUFrame* bottom = transparent;
  const GPUFrame* third = nullptr;
  GPUFrame* spare = shadow;  // free once the first pass has read it
  if (mode == kSolidOverShadowOverTransparent) {
    bottom = shadow;
    third = transparent;
  } else if (mode == kTransparentOverShadowOverSolid) {
    top = transparent;
    bottom = shadow;
    third = solid;
  } else if (mode == kLayersOverShadow) {
    // The shadow is read in the second pass here and must survive until then, so the transparent
    // layer, used up by the first pass, gives its texture instead.
    third = shadow;
    spare = transparent;
  }
  if (!GPUPassHelper::IsUsable(combined) || !GPUPassHelper::IsUsable(top) ||
      !GPUPassHelper::IsUsable(bottom))
    return false;
  const ProgramDescriptor vertex = pass_programs::ThreeStageVertex();
  const ProgramDescriptor fragment = gradient_programs::OverFragment();
  {
    // The braces end this pass, releasing its program, before the copies below begin.
    OwnPass first(this, vertex, fragment);
    if (!first.Begin(scratch) || !first.Int("bChangeAlpha", 0) || !DrawQuad3(combined, top, bottom))
      return false;
  }
  GPUPassHelper pass(this);
  // With two layers one pass is enough: scratch has the colour, takes the alpha of combined and is
  // copied back.
  if (third == nullptr) {
    // The alpha stays as the merge left it.
    return pass.CopyAlphaToChannel(combined, scratch, 0, 3) && pass.Copy(scratch, combined);
  }
  // The second pass draws into combined and also needs its old contents. Sampling a texture that
  // is the current render target is undefined in OpenGL, so it reads a copy.
  if (!pass.Copy(combined, spare)) return false;
  OwnPass second(this, vertex, fragment);
  return second.Begin(combined) && second.Int("bChangeAlpha", 1) &&
         DrawQuad3(spare, scratch, third);
}

// Follows the same steps as ProcessFrame, on textures. After the argument check there is no early
// return: ok carries a failure forward, and the drawing steps chained behind it are skipped.
bool CGradientFillMonster::OnProcessFrameGPU(IVideoHost* host, const GPUFrame* source,
                                             const GPUFrame*, GPUFrame* destination,
                                             const FrameInfo* info) {
  if (host == nullptr || source == nullptr || destination == nullptr || info == nullptr ||
      source->width < 1 || source->height < 1 || destination->width < 1 || destination->height < 1)
    return false;
  const float aspect = RefreshAspect(info);
  const int32_t width = std::min(source->width, destination->width);
  const int32_t height = std::min(source->height, destination->height);
  Settings s = ReadSettings(host);
  // orientation plays the part top_down has on the CPU, so that both paths count rows the same
  // way.
  PlacePositions(s, width, height, source->orientation != 0, aspect);
  SetupView(10.0f, 10.0f);

  effect_shell::GpuScratch work(this);
  bool ok = true;
  for (int t = kSolid; ok && t < kTargetCount; ++t) {
    // The targets keep their channels in unswapped order whatever the destination uses, and take
    // the source's orientation to agree with the placed positions. They start as opaque white.
    ok = work.MakeTexture(t, width, height, UnswappedFormat(destination->format));
    work.texture(t)->orientation = source->orientation;
    ok = ok && Clear(*this, work.texture(t), 1.0f, 1.0f, 1.0f, 1.0f);
  }
  GPUFrame* solid = work.texture(kSolid);
  GPUFrame* transparent = work.texture(kTransparent);
  GPUFrame* combined = work.texture(kCombined);
  GPUFrame* shadow_target = work.texture(kShadow);
  // The picture of the frame's size from the source's first pixel, as the CPU reads it.
  GPUFrame picture = *source;
  // picture is a copy of the description, so narrowing it leaves the host's frame as it was; the
  // texture is shared.
  picture.width = width;
  picture.height = height;
  GPUFrame scratch = *destination;
  // Shares the destination's texture, described in unswapped order for the passes in between.
  // Until the output step that texture can hold intermediate pictures.
  scratch.format = UnswappedFormat(destination->format);
  scratch.width = width;
  scratch.height = height;

  // The hue transfer works on 8-bit pictures only: float frames take the tint, as on the
  // CPU.
  const bool float_frame = UnswappedFormat(source->format) == kFormatBGRAF;
  const int32_t mode = s.blending_mode == kHue && float_frame ? kNormal : s.blending_mode;
  // The blend and opacity flags below are on just when the second end is in use and its value
  // differs from the first, the test the CPU uses for its masks.
  const bool solid_second = !s.solid_second_disabled;
  const bool transparent_second = !s.transparent_second_disabled;
  ok = ok &&
       RenderTintLayerGPU(
           solid, &picture, s.solid_first, s.solid_second, aspect, mode, s.solid_second_disabled,
           solid_second && GradientValuesDiffer(s.solid_first.blend, s.solid_second.blend),
           solid_second && GradientValuesDiffer(s.solid_first.opacity, s.solid_second.opacity), 0);
  GradientEnd transparent_first = s.transparent_first,
              transparent_second_end = s.transparent_second;
  // The transparent layer is not mixed with the source, so both ends carry a full blend and the
  // blend flag stays false.
  transparent_first.blend = transparent_second_end.blend = 1.0f;
  ok = ok &&
       RenderTintLayerGPU(transparent, &picture, transparent_first, transparent_second_end, aspect,
                          kNormal, s.transparent_second_disabled, false,
                          transparent_second && GradientValuesDiffer(s.transparent_first.opacity,
                                                                     s.transparent_second.opacity),
                          1);
  const Shadow& sh = s.shadow;
  // An opacity of 0.0005 draws a shadow here but none on the CPU, while 0.01 draws one on both.
  const bool shadow_on = sh.opacity > kShadowOnGPU;
  // Targets 0 and 1 work from the merged picture, 2 and 3 from the separate layers. Another number
  // leaves both flags false and ends as solid over transparent without a shadow.
  const bool to_background =
      sh.target == kOpaqueToBackground || sh.target == kTransparentToBackground;
  const bool onto_layer = sh.target == kOpaqueToTransparent || sh.target == kTransparentToOpaque;
  // The colour is left out when ComposeShadowTargetGPU is going to build it from the layers.
  ok = ok && CombineTintLayersGPU(combined, solid, transparent, !shadow_on || to_background);
  if (shadow_on) {
    const bool solid_casts = sh.target == kOpaqueToBackground || sh.target == kOpaqueToTransparent;
    GPUFrame* casting = solid_casts ? solid : transparent;
    GPUFrame* other = solid_casts ? transparent : solid;
    GPUPassHelper pass(this);
    if (to_background) {
      // The other layer is free after the merge: it takes the shadow, and the casting
      // layer the merged picture placed over it.
      ok = ok && BuildDropShadowGPU(casting, other, info, sh, &scratch) &&
           GradientCombinePass(*this, combined, other, casting);
      // The copy stands before ok in the expression, so it runs even after a failed step, and the
      // failure is still kept.
      ok = pass.Copy(casting, combined) && ok;
    } else {
      // A target outside the list builds no shadow, and the stack chosen for it does not read
      // shadow_target.
      if (onto_layer) ok = ok && BuildDropShadowGPU(casting, shadow_target, info, sh, &scratch);
      const int32_t stack = !onto_layer   ? kSolidOverTransparent
                            : solid_casts ? kSolidOverShadowOverTransparent
                                          : kTransparentOverShadowOverSolid;
      ok = ok &&
           ComposeShadowTargetGPU(combined, solid, transparent, shadow_target, stack, &scratch);
    }
  }
  // Only the common picture is written, as on the CPU.
  GPUFrame written = *destination;
  written.width = width;
  written.height = height;
  // This has to come after the last use of scratch, which shares the destination's texture. It
  // runs whatever ok holds, so the return value is what reports a failed step.
  work.Output(combined, source, &written);
  return ok;
}
