#pragma once
// FrameProcessor, the library's IFrameProcessor: each operation wraps the host's frames
// in views without copying them and runs one image operation or kit call over them. It
// keeps no state between calls, so one object may serve several threads on different
// frames.

#include <atomic>
#include <cstdint>

#include "imageops/frame_processor_interface.h"

class FrameProcessor final : public IFrameProcessor {
 public:
  FrameProcessor() = default;

  HRESULT QueryInterface(REFIID iid, void** out) override;
  uint32_t AddRef() override;
  uint32_t Release() override;
  bool CopyFrame(const HostFrame* src, HostFrame* dst) override;
  bool Resize(const HostFrame* src, HostFrame* dst, uint32_t mode) override;
  bool ReverseChannelOrder(const HostFrame* src, HostFrame* dst) override;
  bool YUV422ToBGRA(const HostFrame* src, HostFrame* dst, uint8_t alpha) override;
  bool BGRAToYUV422(const HostFrame* src, HostFrame* dst) override;
  bool SetChannel(HostFrame* frame, int32_t channel, uint8_t value) override;
  bool AlphaComposite(HostFrame* out, const HostFrame* top, const HostFrame* bottom,
                      uint8_t premultiplied) override;
  bool ReorderChannels(HostFrame* frame, const uint32_t order[4]) override;
  bool Premultiply(HostFrame* frame) override;
  bool YCbCrToRGB(const HostFrame* src, HostFrame* dst) override;
  bool RGBToYCbCr(const HostFrame* src, HostFrame* dst) override;
  bool FlipVertical(HostFrame* frame) override;
  bool CopyFlipVertical(const HostFrame* src, HostFrame* dst) override;
  bool CopyChannel(const HostFrame* src, HostFrame* dst, int32_t srcChannel,
                   int32_t dstChannel) override;
  bool InvertChannel(HostFrame* frame, int32_t channel) override;
  bool Square(HostFrame* frame) override;
  bool SquareRoot(HostFrame* frame) override;
  bool ClampBelow(HostFrame* frame, const float t[4]) override;
  void Destroy(uint32_t flags) override;
  bool ResizeRect(const HostFrame* src, const int32_t rect[4], HostFrame* dst,
                  uint32_t mode) override;

 private:
  ~FrameProcessor() = default;

  std::atomic<uint32_t> references_{1};
};
