// The GPU path of "Region Scope": the region copied out of the source into a texture of its
// own, its scope rendered into the box texture, then the source copied into a working
// texture, the region outlined there and the box drawn over its corner, and the result
// copied into the host's destination.

#include <GL/gl.h>

#include "effects/color/region_outline.h"
#include "effects/color/region_scope.h"
#include "effects/color/scope_programs.h"
#include "effects/color/video_scope_gpu.h"
#include "effects/shell/gpu_scratch.h"
#include "gpu/gpu_pass_helper.h"

namespace {

enum : int { kFrameTexture, kBoxTexture, kRegionTexture };

// Binds target, blending off: every pass here replaces what it covers.
void BindTarget(GPUHelper& helper, GPUFrame* target) {
  helper.BindRenderTarget(target, false);
  if (IGLContext* blend = helper.blend_context(); blend != nullptr) blend->Disable(GL_BLEND);
}

// The scope of type of the picture in region into box.
void RenderScope(GPUHelper& helper, const GPUFrame* region, GPUFrame* box,
                 MemoryAllocator* allocator, ScopeType type, const FrameInfo* info, float aspect) {
  if (type == ScopeType::Histogram)
    RenderHistogramScopeGPU(region, box, &helper, allocator);
  else if (IsVectorScope(type))
    RenderVectorScopeGPU(region, box, &helper, allocator, type, info, &aspect);
  else
    RenderWaveformScopeGPU(region, box, &helper, allocator, type, -1, -1);
}

}  // namespace

bool CSnifferScope::OnInitializeGPU(IVideoHost* host, GPUCaps* caps, uint32_t) {
  const ProgramDescriptor vertex = ScopeCopyProgram::Vertex();
  const ProgramDescriptor copy = ScopeCopyProgram::Fragment();
  const ProgramDescriptor* const vertices[] = {&vertex, nullptr};
  const ProgramDescriptor* const fragments[] = {&copy, nullptr};
  return effect_shell::InitializeGPUPrograms(this, host, caps, vertices, fragments);
}

bool CSnifferScope::OnProcessFrameGPU(IVideoHost* host, const GPUFrame* source, const GPUFrame*,
                                      GPUFrame* destination, const FrameInfo* info) {
  if (source == nullptr || destination == nullptr) return false;
  const float aspect = RefreshAspect(info);
  MemoryAllocator allocator(host);
  const int32_t width = source->texture_width;
  const int32_t height = source->texture_height;
  const Setting setting = ReadSetting(host, width, height, source->orientation != 0);
  const RegionRect& region = setting.region;
  const RegionRect box_size =
      ScopeBoxSize(setting.type, destination->texture_width, destination->texture_height, aspect);
  // A frame too small for a box shows no scope, as Off does.
  const bool scope = static_cast<int32_t>(setting.type) < static_cast<int32_t>(ScopeType::Off) &&
                     box_size.width > 0 && box_size.height > 0;

  effect_shell::GpuScratch work(this);
  if (!work.MakeTexture(kFrameTexture, width, height, UnswappedFormat(source->format)))
    return false;
  ScopeCopyProgram copy(*this);
  if (!copy.ok()) return false;
  if (scope && !work.MakeTexture(kBoxTexture, box_size.width, box_size.height,
                                 UnswappedFormat(destination->format))) {
    return false;
  }
  GPUFrame* frame = work.texture(kFrameTexture);
  SetupView(10.0f, 10.0f);

  bool ok = true;
  bool shown = false;
  if (scope && region.width > 0 && region.height > 0) {
    if (work.MakeTexture(kRegionTexture, region.width, region.height,
                         UnswappedFormat(source->format))) {
      GPUFrame* picture = work.texture(kRegionTexture);
      picture->orientation = source->orientation;
      // In fractions of the region texture as the host made it, which may be larger.
      const float rw = static_cast<float>(picture->texture_width);
      const float rh = static_cast<float>(picture->texture_height);
      const float x = static_cast<float>(region.x);
      const float y = static_cast<float>(region.y);
      const float cut[4] = {-x / rw, -y / rh, (static_cast<float>(width) - x) / rw,
                            (static_cast<float>(height) - y) / rh};
      BindTarget(*this, picture);
      copy.Draw(*source, false, cut);
      GPUFrame* box = work.texture(kBoxTexture);
      RenderScope(*this, picture, box, &allocator, setting.type, info, aspect);

      const RegionRect place =
          PlaceScopeBox(destination->texture_width, destination->texture_height, region,
                        box->texture_width, box->texture_height);
      BindTarget(*this, frame);
      GPUPassHelper(this).DrawCopy(source, IsSwappedFormat(source->format) ? 1 : 0);
      DrawRegionOutlineGPU(*this, *frame, region);
      const float wd = static_cast<float>(destination->texture_width);
      const float hd = static_cast<float>(destination->texture_height);
      const float at[4] = {static_cast<float>(place.x) / wd, static_cast<float>(place.y) / hd,
                           static_cast<float>(place.x + place.width) / wd,
                           static_cast<float>(place.y + place.height) / hd};
      BindTarget(*this, frame);
      copy.Draw(*box, false, at);
      shown = true;
    } else {
      ok = false;
    }
  }
  if (!shown) {
    BindTarget(*this, frame);
    copy.Draw(*source, false, nullptr);
  }
  work.Output(frame, source, destination);
  return ok;
}
