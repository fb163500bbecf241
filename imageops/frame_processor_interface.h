#pragma once
// IFrameProcessor, the frame-operations service a host obtains from the library object
// for its own work on frames in memory. Every operation returns true on success and
// false for a missing frame, a format it does not handle or a frame it cannot touch
// safely (rows shorter than the width needs).

#include <cstdint>

#include "framework/effect_contract.h"
#include "platform/win_types.h"

inline constexpr IID IID_IFrameProcessor = {
    0xB9D19C11, 0x28CC, 0x4C17, {0x80, 0xC6, 0x23, 0x5D, 0xAD, 0x31, 0x68, 0x4A}};

// Interpolation of Resize and ResizeRect; any other value is linear.
enum FrameResizeMode : uint32_t {
  kFrameResizeNearest = 0,
  kFrameResizeLinear = 1,
  kFrameResizeCubic = 2,
};

class IFrameProcessor : public IUnknown {
 public:
  // Copies the common area as 4-byte pixels (16-byte pixels when both frames have 16).
  virtual bool CopyFrame(const HostFrame* src, HostFrame* dst) = 0;
  // The whole source onto the whole destination, both read as four 8-bit channels.
  virtual bool Resize(const HostFrame* src, HostFrame* dst, uint32_t mode) = 0;
  virtual bool ReverseChannelOrder(const HostFrame* src, HostFrame* dst) = 0;
  // Packed 4:2:2 (Y0, Cb, Y1, Cr) to blue, green, red, alpha bytes, and back.
  virtual bool YUV422ToBGRA(const HostFrame* src, HostFrame* dst, uint8_t alpha) = 0;
  virtual bool BGRAToYUV422(const HostFrame* src, HostFrame* dst) = 0;
  virtual bool SetChannel(HostFrame* frame, int32_t channel, uint8_t value) = 0;
  // out receives top over bottom.
  virtual bool AlphaComposite(HostFrame* out, const HostFrame* top, const HostFrame* bottom,
                              uint8_t premultiplied) = 0;
  virtual bool ReorderChannels(HostFrame* frame, const uint32_t order[4]) = 0;
  virtual bool Premultiply(HostFrame* frame) = 0;
  virtual bool YCbCrToRGB(const HostFrame* src, HostFrame* dst) = 0;
  virtual bool RGBToYCbCr(const HostFrame* src, HostFrame* dst) = 0;
  virtual bool FlipVertical(HostFrame* frame) = 0;
  virtual bool CopyFlipVertical(const HostFrame* src, HostFrame* dst) = 0;
  virtual bool CopyChannel(const HostFrame* src, HostFrame* dst, int32_t srcChannel,
                           int32_t dstChannel) = 0;
  virtual bool InvertChannel(HostFrame* frame, int32_t channel) = 0;
  virtual bool Square(HostFrame* frame) = 0;
  virtual bool SquareRoot(HostFrame* frame) = 0;
  virtual bool ClampBelow(HostFrame* frame, const float t[4]) = 0;
  // The deleting destructor's slot: frees the object when bit 0 of flags is set. Hosts
  // call Release instead.
  virtual void Destroy(uint32_t flags) = 0;
  // The inclusive rectangle (left, top, right, bottom) of the source, cut to the
  // destination's size, scaled onto the whole destination.
  virtual bool ResizeRect(const HostFrame* src, const int32_t rect[4], HostFrame* dst,
                          uint32_t mode) = 0;

 protected:
  ~IFrameProcessor() = default;
};
