#pragma once
// The reference host's GPU services over the current GL context: textures, render targets
// (framebuffer objects, optionally multisampled), programs compiled from the library's
// stored program texts, read-back, the effect test and the GPU information text.
//
// Stored program texts: this host reads only the library's own stored form, plain GLSL
// text (ProgramDescriptor in gpu/gpu_helper.h); any other key or size is refused.

#include <atomic>
#include <cstdint>
#include <string>

#include "gpu/host_gpu_interfaces.h"

namespace host {

class VideoGPUHost : public IVideoGPUHost {
 public:
  // context: the GL context object handed to effects, for TestEffect.
  explicit VideoGPUHost(IGLContext* context);
  VideoGPUHost(const VideoGPUHost&) = delete;
  VideoGPUHost& operator=(const VideoGPUHost&) = delete;
  virtual ~VideoGPUHost();

  HRESULT QueryInterface(REFIID iid, void** out) override;
  uint32_t AddRef() override;
  // Counts only: the object belongs to whoever made it.
  uint32_t Release() override;
  void Reserved3() override {}
  void Reserved4() override {}
  void Reserved5() override {}
  void Reserved6() override {}
  void Reserved7() override {}
  void Reserved8() override {}
  bool CreateTexture(IGLContext* context, GPUFrame* out, const char* name, int32_t width,
                     int32_t height, uint32_t format, const void* pixels, int32_t bytes_per_row,
                     int32_t reserved) override;
  void Reserved10() override {}
  void Reserved11() override {}
  bool CreateProgram(IGLContext* context, IGPUProgram** out, const char* vertex,
                     const char* fragment, const char* third, uint32_t vertex_size,
                     uint32_t fragment_size, uint32_t third_size, uint32_t vertex_length,
                     uint32_t fragment_length, uint32_t third_length, uint64_t vertex_key,
                     uint64_t fragment_key, uint64_t third_key) override;
  void Reserved13() override {}
  void ReleaseTexture(GPUFrame* frame) override;
  void Reserved15() override {}
  void DeleteProgram(IGPUProgram* program) override;
  bool SetRenderTarget(IGLContext* context, GPUFrame* target, int64_t samples, uint8_t,
                       uint8_t) override;
  void ResolveMultisample(IGLContext* context, GPUFrame* target) override;
  bool ReadTexture(IGLContext* context, const GPUFrame* source, int32_t width, int32_t height,
                   int32_t bytes_per_row, void* pixels) override;
  bool TestEffect(IVideoGPUEffect* effect, GPUCaps* out) override;
  void Reserved21() override {}
  void Reserved22() override {}
  void Reserved23() override {}
  uint32_t GetText(uint32_t id, wchar_t* buffer, uint32_t capacity) override;

  // The IVideoHost that TestEffect hands to the effect (the host object that answers
  // this interface).
  void set_video_host(IVideoHost* host) { video_host_ = host; }
  // Why the last CreateProgram failed.
  const std::string& last_program_log() const { return last_program_log_; }
  uint32_t references() const { return references_; }
  // Textures and programs handed out and not yet given back.
  int32_t live_textures() const { return live_textures_; }
  int32_t live_programs() const { return live_programs_; }

 private:
  IGLContext* context_;
  IVideoHost* video_host_ = nullptr;
  uint32_t framebuffer_ = 0;
  uint32_t read_framebuffer_ = 0;
  uint32_t multisample_framebuffer_ = 0;
  uint32_t multisample_buffer_ = 0;
  std::string last_program_log_;
  int32_t live_textures_ = 0;
  int32_t live_programs_ = 0;
  std::atomic<uint32_t> references_{1};
};

// A region is drawable when its texture is valid and its sides are above 0 and inside the
// texture.
bool IsDrawableRegion(const GPUFrame* frame);

}  // namespace host
