#pragma once
// The working textures of one pass, released on every way out of it.

#include <cstdint>

#include "gpu/gpu_helper.h"

class PassTextures {
 public:
  explicit PassTextures(GPUHelper* helper) : helper_(helper) {}
  ~PassTextures() {
    for (GPUFrame& frame : frames_) {
      if (frame.texture != nullptr) helper_->ReleaseTexture(&frame);
    }
  }
  PassTextures(const PassTextures&) = delete;
  PassTextures& operator=(const PassTextures&) = delete;

  // A new texture of width x height; null when the host cannot make it.
  GPUFrame* Make(int32_t width, int32_t height, uint32_t format) {
    for (GPUFrame& frame : frames_) {
      if (frame.texture != nullptr) continue;
      if (!helper_->CreateTexture(&frame, width, height, format)) return nullptr;
      return &frame;
    }
    return nullptr;
  }

 private:
  GPUHelper* helper_;
  GPUFrame frames_[3] = {};
};
