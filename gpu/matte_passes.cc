/*
 * Draws a rounded four-corner region as a matte, softens its edge with a box blur, and composites
 * pictures through such mattes. DrawMatteGPU has the hard-edged region cleared and filled by
 * fixed-function GL, then either copies it into the matte or sends it through MatteBlurPass, at
 * full or at planned size. Both steps derive the removal amount outside the region from keepInside
 * and have to agree on it. The two composite entry points share one path that creates a program,
 * draws once and releases it.
 */
#include "gpu/matte_passes.h"

#include <GL/gl.h>

#include "gpu/pass_programs.h"
#include "gpu/pass_textures.h"
#include "gpu/shape_pass_programs.h"
#include "imageops/curved_quad_geometry.h"

namespace {

// Starts a composite or matte drawing: the host's state reset and no binder bound.
void ResetForPass(GPUHelper& effect) {
  // An effect without a context skips this step, yet its binder is still cleared.
  if (IGLContext* context = effect.context(); context != nullptr) context->EndDrawing(0);
  effect.set_bound_binder(nullptr);
}

// Creates a program with the two-stage vertex program.
bool CreateTwoStage(GPUHelper& effect, ShaderParamHelper& binder,
                    const ProgramDescriptor& fragment) {
  return effect.CreateProgram(binder, pass_programs::TwoStageVertex(), fragment);
}

// Emits the polygon vertices of a point in frame units onto the 10 x 10 view.
void Vertex(PointF p) {
  // Maps 0..1 onto -5..5 on both axes: 0 gives -5, 0.5 gives 0 and 1 gives 5. The result fits the
  // target only under the 10 x 10 view set up by the caller.
  glVertex2f(10.0f * p.x - 5.0f, 10.0f * p.y - 5.0f);
}

// The hard-edged region as one polygon: each corner's arc as its chain of line ends,
// followed by the ends of one straight part. GL fills the list as one convex polygon.
void DrawRegionPolygon(const imageops::CurvedQuadCuts& q, float width, float inside) {
  struct Corner {
    PointF from, control, to, straight0, straight1;
  };
  const Corner corners[4] = {{q.a1, q.bl, q.d0, q.a0, q.a1},
                             {q.d1, q.br, q.b1, q.b0, q.b1},
                             {q.b0, q.tr, q.c1, q.c0, q.c1},
                             {q.c0, q.tl, q.a0, q.d0, q.d1}};
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glBegin(GL_POLYGON);
  glColor3f(inside, inside, inside);
  for (const Corner& c : corners) {
    // Each line of the arc sends both of its ends, so a point where two lines meet is sent twice;
    // the repeat only adds an edge of no length.
    imageops::ForEachArcLine(c.from, c.control, c.to, width, [](PointF a, PointF b) {
      Vertex(a);
      Vertex(b);
    });
    Vertex(c.straight0);
    Vertex(c.straight1);
  }
  // Leaves the current colour white for later fixed-function drawing; vertices already sent keep
  // the colour they were given.
  glColor3f(1.0f, 1.0f, 1.0f);
  glEnd();
}

// The top-left width x height part of a texture region.
GPUFrame TopLeft(const GPUFrame& frame, int32_t width, int32_t height) {
  // The part refers to the same texture as frame, so drawing into it overwrites that corner of the
  // frame. Nothing is clamped here: width and height must fit inside the frame.
  GPUFrame part = frame;
  part.width = width;
  part.height = height;
  return part;
}

// The border amount goes into all four components, alpha included.
bool SetBorder(ShaderParamHelper& binder, float c) {
  return binder.MarkUniformSet("colorBorder") &&
         binder.program()->SetFloat4("colorBorder", c, c, c, c);
}

// One composite of source and matte into target with the fragment program; the inverted
// one also sets its background uniform.
bool DrawComposite(GPUHelper& effect, const GPUFrame* source, const GPUFrame* matte,
                   GPUFrame* target, const ProgramDescriptor& fragment, bool inverted) {
  // The reset comes before the checks, so the effect's binder is cleared even when an unusable
  // frame fails the call.
  ResetForPass(effect);
  if (!GPUPassHelper::IsUsable(source) || !GPUPassHelper::IsUsable(matte) ||
      !GPUPassHelper::IsUsable(target)) {
    return false;
  }
  ShaderParamHelper binder;
  if (!CreateTwoStage(effect, binder, fragment)) return false;
  GPUPassHelper pass(&effect);
  bool ok = pass.BeginPassOn(binder, target) &&
            binder.SetInt("SwapChannelsSrc0", IsSwappedFormat(source->format) ? 1 : 0) &&
            (!inverted || binder.SetInt("bUseInputAsInvertedBackground", 1)) &&
            effect.DrawQuad2(source, matte);
  // Runs after a failed draw too. The binder is a local, so the effect must not be left pointing
  // at it.
  effect.set_bound_binder(nullptr);
  effect.ReleaseProgram(binder);
  return ok;
}

}  // namespace

bool MatteBlurPass(GPUPassHelper& pass, const GPUFrame* src, GPUFrame* dst, int32_t rx, int32_t ry,
                   GPUFrame* temporary, bool keepInside) {
  GPUHelper* helper = pass.helper();
  // A null temporary passes and is replaced below; a given one must match src, because it is the
  // target of one pass and the input of the next.
  if (helper == nullptr || !GPUPassHelper::IsUsable(src) || !GPUPassHelper::IsUsable(dst) ||
      (temporary != nullptr && !GPUPassHelper::IsUsable(temporary)) ||
      !GPUPassHelper::IsSameSizeAndKind(src, dst) ||
      (temporary != nullptr && !GPUPassHelper::IsSameSizeAndKind(src, temporary)) || rx < 0 ||
      ry < 0) {
    return false;
  }
  ShaderParamHelper rows, columns;
  if (!pass.Create(rows, shape_pass_programs::MatteBlurRowsFragment()) ||
      !pass.Create(columns, shape_pass_programs::MatteBlurColumnsFragment())) {
    return false;
  }
  PassTextures made(helper);
  if (temporary == nullptr) temporary = made.Make(src->width, src->height, src->format);
  // The frame's border counts as outside the region.
  const float c = keepInside ? 1.0f : 0.0f;
  IGLContext* blend = helper->blend_context();
  // Nearest filtering makes each read return a single unmixed texel, and blending is off so that
  // the means replace what the target held. A missing temporary or blend context clears ok instead
  // of returning, so that both programs are still released below.
  bool ok = temporary != nullptr && src->texture->SetFilter(GL_NEAREST) &&
            temporary->texture->SetFilter(GL_NEAREST) && blend != nullptr &&
            blend->Disable(GL_BLEND);
  struct Pass {
    ShaderParamHelper& binder;
    const GPUFrame* input;
    GPUFrame* target;
    int32_t size;
  };
  // The columns pass must come first, because it fills the temporary that the rows pass reads.
  // Each size is sent as half and remainder: 7 becomes blurSize 3 with isOdd 1, and 6 becomes 3
  // with 0.
  const Pass passes[2] = {{columns, src, temporary, ry}, {rows, temporary, dst, rx}};
  for (const Pass& p : passes) {
    ok = ok && pass.BeginPassOn(p.binder, p.target) && p.binder.SetInt("blurSize", p.size / 2) &&
         p.binder.SetInt("isOdd", p.size % 2) && SetBorder(p.binder, c) &&
         helper->DrawQuad(p.input);
  }
  helper->set_bound_binder(nullptr);
  helper->ReleaseProgram(rows);
  helper->ReleaseProgram(columns);
  return ok;
}

bool CheckMatteBlurPrograms(GPUPassHelper& pass) {
  return pass.CanCreate(shape_pass_programs::MatteBlurRowsFragment()) &&
         pass.CanCreate(shape_pass_programs::MatteBlurColumnsFragment());
}

// Covers the copies and blurs DrawMatteGPU relies on; its region drawing uses no program. The
// composite programs are not tried here.
bool CheckGarbageMattePrograms(GPUHelper& effect) {
  GPUPassHelper pass(&effect);
  return pass.CheckCopyPrograms() && CheckMatteBlurPrograms(pass);
}

bool DrawRegionGPU(GPUHelper& effect, GPUFrame* target, const float corners[8], float curve,
                   bool keepInside) {
  if (!GPUPassHelper::IsUsable(target) || corners == nullptr) return false;
  PointF corner[4];
  imageops::CurvedQuadCorners(corners, target->orientation == 0, corner);
  // The two amounts are complements: with keepInside the region gets 0 and its surroundings 1, the
  // value MatteBlurPass also reads beyond the frame.
  const float inside = keepInside ? 0.0f : 1.0f, outside = 1.0f - inside;
  ResetForPass(effect);
  // With no program in use, the glColor3f value is what gets drawn. The target must be set before
  // the clear, which acts on whatever target is current.
  effect.UseNoProgram();
  if (!effect.SetRenderTarget(target)) return false;
  glClearColor(outside, outside, outside, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  DrawRegionPolygon(imageops::CutCurvedQuad(corner, curve), static_cast<float>(target->width),
                    inside);
  return true;
}

bool DrawMatteGPU(GPUHelper& effect, GPUFrame* matte, const FrameInfo* info, const float corners[8],
                  float curve, float feather, bool keepInside, GPUFrame* scratch) {
  if (!GPUPassHelper::IsUsable(matte) || corners == nullptr ||
      (scratch != nullptr && !GPUPassHelper::IsUsable(scratch))) {
    return false;
  }
  const imageops::FrameShape shape = imageops::FrameShapeOf(info);
  const int32_t q = imageops::TruncSaturated(shape.aspect * 1024.0f);
  const int32_t w = matte->width, h = matte->height;
  // Has room for three textures, and the longest path below uses them all: scratch, b and reduced.
  // A fourth Make would return null.
  PassTextures made(&effect);
  const uint32_t format = UnswappedFormat(matte->format);
  if (scratch == nullptr) scratch = made.Make(w, h, format);
  GPUFrame* b = scratch != nullptr ? made.Make(w, h, format) : nullptr;
  if (b == nullptr) return false;

  // Drawn in the matte's row order whatever the scratch texture says of its own.
  GPUFrame region = *scratch;
  // Only this local copy of the frame changes; it draws into scratch's texture while scratch keeps
  // its own orientation.
  region.orientation = matte->orientation;
  if (!DrawRegionGPU(effect, &region, corners, curve, keepInside)) return false;

  GPUPassHelper pass(&effect);
  // The negated comparison also sends a NaN feather down this hard-edged path.
  if (!(feather > 0.0001f)) return pass.Copy(scratch, matte);

  const imageops::FeatherPlan plan = imageops::PlanFeather(w, h, shape, feather);
  const int32_t s = imageops::TruncSaturated(plan.size);
  int32_t ry = shape.field_based ? imageops::TruncSaturated(plan.size * 0.5f) : s;
  // The aspect in 1/1024 steps widens the blur along the rows: aspect 1.5 gives q 1536, and with s
  // 10 the result is 15360 >> 10 = 15. The product is taken in 64 bits because two 32-bit factors
  // can overflow.
  int32_t rx = static_cast<int32_t>((static_cast<int64_t>(q) * s) >> 10);
  if (rx < 3) rx = 3;
  if (ry < 3) ry = 3;
  if (plan.width == w && plan.height == h) {
    return MatteBlurPass(pass, scratch, matte, rx, ry, b, keepInside);
  }
  // At a planned size other than the matte's, the corners of b and matte serve as blur source and
  // temporary, so one more texture is enough. What the blur leaves in matte's corner does not
  // matter, since the last copy fills matte from reduced.
  GPUFrame* reduced = made.Make(plan.width, plan.height, format);
  GPUFrame b_part = TopLeft(*b, plan.width, plan.height);
  GPUFrame matte_part = TopLeft(*matte, plan.width, plan.height);
  return reduced != nullptr && pass.Copy(scratch, &b_part) &&
         MatteBlurPass(pass, &b_part, reduced, rx, ry, &matte_part, keepInside) &&
         pass.ScaledCopy(reduced, matte);
}

bool MatteCompositePass(GPUHelper& effect, const GPUFrame* source, const GPUFrame* matte,
                        GPUFrame* target) {
  return DrawComposite(effect, source, matte, target, shape_pass_programs::MatteCompositeFragment(),
                       false);
}

bool MatteCompositeInvertedPass(GPUHelper& effect, const GPUFrame* source, const GPUFrame* matte,
                                GPUFrame* target) {
  // The true flag belongs to this program: it makes DrawComposite set the background uniform, and
  // failing to set it fails the pass.
  return DrawComposite(effect, source, matte, target,
                       shape_pass_programs::MatteCompositeInvertedFragment(), true);
}
