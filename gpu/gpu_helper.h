#pragma once
// The per-effect GPU state and the drawing toolkit under every GPU path. It is attached
// to the host's GL context and GPU services for the length of one GPU entry, sets up a
// fixed orthographic view, binds render targets, draws textured quads with up to three
// texture stages, creates and releases host textures and programs, test-compiles an
// effect's programs and copies the final image into the host's destination.
//
// The library never creates a GL context or makes one current: every call here expects
// the host's context to be current.

#include <cstdint>

#include "gpu/gl_entry_points.h"
#include "gpu/gl_guard.h"
#include "gpu/host_gpu_interfaces.h"
#include "gpu/shader_param_helper.h"

// How an effect names one program text for CreateProgram; handed on unchanged. The
// library's own programs are plain text: stored size = text length, key 0.
struct ProgramDescriptor {
  const char* text;
  uint32_t stored_size;
  uint32_t length;
  uint64_t key;
};
static_assert(sizeof(ProgramDescriptor) == 24);

// A plain-text program descriptor.
ProgramDescriptor PlainProgram(const char* text);

class GPUHelper : public ARBHelper, private GLGuard {
 public:
  // Stores both pointers, copies the host's entry-point block and saves the blend state.
  // A null context only restores the blend state. Always true.
  bool Attach(IVideoGPUHost* host, IGLContext* context);
  // Forgets context and host and puts the blend state back (end of every GPU entry).
  void Detach();

  void PrepareFixedState();
  void SetOrtho(float width, float height);
  void SetupView(float width, float height);

  // Binds target (null: the host's default target). With multisample, the largest
  // sample count below 8 that the host accepts, halving on refusal.
  bool BindRenderTarget(GPUFrame* target, bool multisample, uint8_t unused = 0);
  // Binds target without samples and records its size when the host accepts it.
  bool SetRenderTarget(GPUFrame* target);

  void QuadRect(float out[4], bool flip, const float rect[4]) const;
  float QuadDepth() const;
  bool SetupTextureStages(const GPUFrame* stage0, const GPUFrame* stage1, const GPUFrame* stage2);
  bool DrawQuad(const GPUFrame* stage0, bool flip = false, const float rect[4] = nullptr);
  bool DrawQuad2(const GPUFrame* stage0, const GPUFrame* stage1, bool flip = false,
                 const float rect[4] = nullptr);
  bool DrawQuad3(const GPUFrame* stage0, const GPUFrame* stage1, const GPUFrame* stage2);
  // One untextured quad over the whole view.
  bool DrawFullQuad();

  bool CreateTexture(GPUFrame* out, int32_t width, int32_t height, uint32_t format,
                     const void* pixels = nullptr, int32_t bytes_per_row = 0);
  // A host texture of a fixed image under its upper-case name, made from the pixels.
  bool CreateNamedTexture(GPUFrame* out, const char* name, int32_t width, int32_t height,
                          uint32_t format, const void* pixels, int32_t bytes_per_row);
  bool ReleaseTexture(GPUFrame* frame);
  // Creates a program through the host and attaches it to the binder; false when the
  // host cannot make it (the binder then holds nothing).
  bool CreateProgram(ShaderParamHelper& binder, const ProgramDescriptor& vertex,
                     const ProgramDescriptor& fragment);
  bool ReleaseProgram(ShaderParamHelper& binder);
  bool ReadTexture(const GPUFrame* source, int32_t width, int32_t height, int32_t bytes_per_row,
                   void* pixels);
  // Test compilation of program pairs: vertex[i] with fragment[i] while both are given.
  bool PrecompileShaders(IVideoGPUHost* host, const ProgramDescriptor* const vertex[],
                         const ProgramDescriptor* const fragment[]);

  // Copies the source region into the destination in the destination's channel order.
  bool OutputCopy(const GPUFrame* source, GPUFrame* destination);
  // Two passes: first into temporary with size B, then into destination with size A.
  bool SeparableBlur(int32_t size_a, int32_t size_b, const GPUFrame* source, GPUFrame* temporary,
                     GPUFrame* destination, ShaderParamHelper* second_pass,
                     ShaderParamHelper* first_pass);

  // Leaves the current program (entry 11), when the block has it.
  void UseNoProgram();

  // The blend helpers of the saved context.
  using GLGuard::BlendFactorToGL;
  using GLGuard::EnableAddBlending;
  using GLGuard::SetBlendFunc;
  // The context whose blend state is saved (null: none).
  IGLContext* blend_context() const { return saved_context(); }

  IGLContext* context() const { return context_; }
  IVideoGPUHost* host() const { return host_; }
  bool multisampled() const { return multisampled_; }
  void clear_multisampled() { multisampled_ = false; }
  uint32_t target_width() const { return target_width_; }
  uint32_t target_height() const { return target_height_; }
  ShaderParamHelper* bound_binder() const { return bound_binder_; }
  void set_bound_binder(ShaderParamHelper* binder) { bound_binder_ = binder; }

 private:
  bool DrawStrip(const GPUFrame* stage0, const GPUFrame* stage1, const GPUFrame* stage2, bool flip,
                 const float rect[4], bool multitexture);

  bool multisampled_ = false;
  IGLContext* context_ = nullptr;
  IVideoGPUHost* host_ = nullptr;
  double half_width_ = 0;
  double half_height_ = 0;
  double quad_depth_ = 0;
  uint32_t target_width_ = 0;
  uint32_t target_height_ = 0;
  ShaderParamHelper* bound_binder_ = nullptr;
};
