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

  // A new texture of width x height, holding pixels (rows of bytes_per_row bytes) when
  // given; null when the host cannot make it.
  GPUFrame* Make(int32_t width, int32_t height, uint32_t format, const void* pixels = nullptr,
                 int32_t bytes_per_row = 0) {
    for (GPUFrame& frame : frames_) {
      if (frame.texture != nullptr) continue;
      if (!helper_->CreateTexture(&frame, width, height, format, pixels, bytes_per_row))
        return nullptr;
      return &frame;
    }
    return nullptr;
  }

 private:
  GPUHelper* helper_;
  GPUFrame frames_[3] = {};
};
