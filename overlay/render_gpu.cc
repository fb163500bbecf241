/*
 * Holds the GPU steps around a render: Prepare readies programs and sub-effect chains,
 * MakeWorkingTextures makes the intermediate targets, and Finish closes the drawing.
 */
#include "overlay/render_gpu.h"

#include "effects/shell/effect_tables.h"
#include "gpu/gpu_pass_helper.h"
#include "overlay/effect_param_helper.h"

namespace render_gpu {

bool Prepare(GPUEffectHelper* owner, IVideoHost* host, GPUCaps* caps, uint32_t option,
             const ProgramDescriptor& vertex, const ProgramDescriptor& fragment,
             std::initializer_list<EffectLinkList*> lists) {
  const ProgramDescriptor* const vertices[] = {&vertex, nullptr};
  const ProgramDescriptor* const fragments[] = {&fragment, nullptr};
  if (!effect_shell::InitializeGPUPrograms(owner, host, caps, vertices, fragments)) return false;
  // Null lists are skipped, while the first chain that cannot be prepared fails the whole
  // preparation.
  for (EffectLinkList* list : lists) {
    if (list != nullptr &&
        !CEffectParamHelper(list).PrepareChainGPU(host, owner->context(), caps, option)) {
      return false;
    }
  }
  GPUPassHelper passes(owner);
  return passes.CheckCopyPrograms() && passes.CheckMixProgram();
}

bool MakeWorkingTextures(effect_shell::GpuScratch& work, int count, const GPUFrame* source) {
  for (int i = 0; i < count; ++i) {
    // Each texture takes the source's size and, once it exists, its orientation, so passes between
    // them line up.
    if (!work.MakeTexture(i, source->width, source->height, UnswappedFormat(source->format)))
      return false;
    work.texture(i)->orientation = source->orientation;
  }
  return true;
}

void Finish(GPUHelper* helper, const GPUFrame* source, GPUFrame* destination) {
  destination->orientation = source->orientation;
  // Drawing ends before the target is unbound; without a context only the unbinding happens.
  if (IGLContext* context = helper->context(); context != nullptr) context->EndDrawing(0);
  helper->SetRenderTarget(nullptr);
}

}  // namespace render_gpu
