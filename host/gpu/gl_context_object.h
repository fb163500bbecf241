#pragma once
// The host's IGLContext over the current GL context: the entry-point block (filled once
// when the object is made) and the few state calls the library makes through it.

#include <atomic>

#include "gpu/gl_entry_points.h"
#include "gpu/host_gpu_interfaces.h"

namespace host {

class GLContextObject : public IGLContext {
 public:
  // Fills the entry-point block from the context current now.
  GLContextObject();
  GLContextObject(const GLContextObject&) = delete;
  GLContextObject& operator=(const GLContextObject&) = delete;
  virtual ~GLContextObject() = default;

  HRESULT QueryInterface(REFIID iid, void** out) override;
  uint32_t AddRef() override;
  // Counts only: the object belongs to whoever made it.
  uint32_t Release() override;
  void Reserved3() override {}
  void Reserved4() override {}
  const void* GetEntryPoints() override;
  void GetIntegerv(uint32_t name, int32_t* out, uint32_t count) override;
  void GetFloatv(uint32_t name, float* out, uint32_t count) override;
  bool Enable(uint32_t capability) override;
  bool Disable(uint32_t capability) override;
  void BlendColor(float red, float green, float blue, float alpha) override;
  bool BlendEquationSeparate(uint32_t colour_mode, uint32_t alpha_mode) override;
  bool BlendFuncSeparate(uint32_t source_colour, uint32_t destination_colour, uint32_t source_alpha,
                         uint32_t destination_alpha) override;
  // Leaves the current program and selects texture unit 0.
  void EndDrawing(int32_t flags) override;

  // True when every required extension group loaded.
  bool complete() const { return complete_; }
  // A host that leaves the block to the library: GetEntryPoints gives an empty block.
  void set_hand_out_empty_block(bool empty) { hand_out_empty_ = empty; }

 private:
  ARBHelper entries_;
  GLEntryPointBlock empty_{};
  bool complete_ = false;
  bool hand_out_empty_ = false;
  std::atomic<uint32_t> references_{1};
};

}  // namespace host
