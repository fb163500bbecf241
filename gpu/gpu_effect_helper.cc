/*
 * Runs an effect's GPU hooks between Attach and Detach, so that they work on an attached context
 * only for the length of one call. A frame is checked, announced to the monitor, rendered either
 * directly or through a turned-over copy, and then announced as ended. The monitor texts are
 * function statics shared by all effects in the process.
 */
#include "gpu/gpu_effect_helper.h"

#include <mutex>
#include <string>

#include "framework/exports.h"
#include "gpu/gpu_monitor.h"
#include "gpu/gpu_pass_helper.h"
#include "gpu/pass_textures.h"
#include "gpu/scoped_gpu_services.h"

namespace {

std::string TextOrUnknown(const char* text) {
  return text != nullptr && *text != '\0' ? std::string(text) : std::string("Unknown");
}

std::string LibraryName() {
  IEffectLibrary* library = GetEffectsLibrary();
  if (library == nullptr) return "Unknown";
  std::string name = TextOrUnknown(library->GetName());
  library->Release();
  return name;
}

bool IsFrameSourceFormat(uint32_t format) {
  return format == kFormatBGRA8 || format == kFormatARGB8 || format == kFormatBGRAF ||
         format == kFormatARGBF;
}

bool IsFrameDestinationFormat(uint32_t format) {
  return IsFrameSourceFormat(format) || format == kFormatGPUBGRA || format == kFormatGPUARGB;
}

}  // namespace

std::string GPUMonitorHostName(IVideoHost* host) {
  return TextOrUnknown(host != nullptr ? host->GetHostInfo().host_name : nullptr);
}

GPUMonitorNames GetGPUMonitorNames(IVideoHost* host) {
  static std::once_flag filled;
  static std::string host_name;
  static std::string library_name;
  // The strings are not changed after this one fill, so the c_str pointers returned below stay
  // valid for later callers.
  std::call_once(filled, [host] {
    host_name = GPUMonitorHostName(host);
    library_name = LibraryName();
  });
  return {host_name.c_str(), library_name.c_str()};
}

bool GPUEffectHelper::InitializeGPU(IVideoHost* host, IGLContext* context, GPUCaps* caps,
                                    uint32_t option) {
  // Declared before Attach so that it is destroyed only after Detach has dropped the pointer taken
  // from it.
  const ScopedGPUServices services(host);
  if (services.get() == nullptr) return false;
  Attach(services.get(), context);
  const bool result = OnInitializeGPU(host, caps, option);
  Detach();
  return result;
}

bool GPUEffectHelper::ProcessFrameGPU(uint32_t, IVideoHost* host, IGLContext* context,
                                      const GPUFrame* source, const GPUFrame* reserved,
                                      GPUFrame* destination, const FrameInfo* info) {
  // The null tests must come first, because the format checks read through both frames.
  if (host == nullptr || info == nullptr || source == nullptr || destination == nullptr ||
      !IsFrameSourceFormat(source->format) || !IsFrameDestinationFormat(destination->format)) {
    return false;
  }
  const ScopedGPUServices services(host);
  if (services.get() == nullptr) return false;

  const GPUMonitorNames names = GetGPUMonitorNames(host);
  char guid[128];
  bool started = false;
  if (MakeGuidString(guid, sizeof guid)) {
    const int32_t state = kGPUMonitorFrameStart;
    // The end message depends on this result, so it never goes out without a start, and guid is
    // filled whenever it is read again.
    started = SendGPUMonitorMessage(names.host_name, names.library_name, GetName(), guid, &state);
  }

  Attach(services.get(), context);
  const bool result = RendersTopDown() && source->orientation == 0
                          ? RenderTopDown(host, source, reserved, destination, info)
                          : OnProcessFrameGPU(host, source, reserved, destination, info);
  Detach();

  if (started) {
    const int32_t state = kGPUMonitorFrameEnd;
    SendGPUMonitorMessage(names.host_name, names.library_name, GetName(), guid, &state);
  }
  return result;
}

bool GPUEffectHelper::RenderTopDown(IVideoHost* host, const GPUFrame* source,
                                    const GPUFrame* reserved, GPUFrame* destination,
                                    const FrameInfo* info) {
  if (source->texture == nullptr)
    return OnProcessFrameGPU(host, source, reserved, destination, info);
  PassTextures textures(this);
  GPUFrame* top_down = textures.Make(source->width, source->height, source->format);
  if (top_down == nullptr) return false;
  top_down->orientation = 1;
  // The size is arbitrary: quad corners come from the same half-extents as the projection, so a
  // whole quad fills the target.
  SetupView(10.0f, 10.0f);
  GPUPassHelper pass(this);
  const bool copied = pass.FlippedCopy(source, top_down);
  // Unbinds top_down as the target before the effect samples it.
  SetRenderTarget(nullptr);
  return copied && OnProcessFrameGPU(host, top_down, reserved, destination, info);
}
