#include "imageops/frame_processor.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "framework/image_buffer.h"
#include "imageops/imageops.h"
#include "kit/copy.h"
#include "kit/resize.h"
#include "kit/yuv422.h"

namespace {

constexpr uint32_t kRefusedFormats[] = {2, 5};

// The size of one pixel as the image operations read a format: 0 for the codes they
// do not handle.
int64_t FormatPixelBytes(uint32_t format) {
  switch (format) {
    case kFormatBGRA8:
    case kFormatARGB8:
    case kFormatGrayF:
      return 4;
    case kFormatBGRAF:
    case kFormatARGBF:
      return 16;
    case kFormatGray8:
      return 1;
    default:
      return 0;
  }
}

int64_t AbsoluteStride(const HostFrame& frame) {
  return std::abs(static_cast<int64_t>(frame.stride));
}

bool IsRefusedFormat(uint32_t format) {
  return std::find(std::begin(kRefusedFormats), std::end(kRefusedFormats), format) !=
         std::end(kRefusedFormats);
}

// A frame the operations may touch: present, not of a refused code, and, when it has
// pixels, with rows that hold its width in both its bytes per pixel and the pixel size
// of its format, so that no operation reaches past a row into the next or past the end.
bool FrameUsable(const HostFrame* frame) {
  if (frame == nullptr || IsRefusedFormat(frame->format)) return false;
  if (frame->pixels == nullptr || frame->width < 1 || frame->height < 1) return true;
  const int64_t pixel = std::max<int64_t>(frame->bytes_per_pixel, FormatPixelBytes(frame->format));
  return static_cast<int64_t>(frame->width) * pixel <= AbsoluteStride(*frame);
}

bool AttachFrame(ImageBuffer* view, const HostFrame* frame) {
  return FrameUsable(frame) && view->AttachHostFrame(frame);
}

kit::ResizeKernel KernelOf(uint32_t mode) {
  switch (mode) {
    case kFrameResizeNearest:
      return kit::ResizeKernel::kNearest;
    case kFrameResizeCubic:
      return kit::ResizeKernel::kCubic;
    default:
      return kit::ResizeKernel::kLinear;
  }
}

// The checks of the packed 4:2:2 operations, which read both frames by their own layout
// whatever their codes say: neither of a refused code, pixels present, rows stored top
// down (positive strides), a common size of at least 2 x 1, and rows that hold it, two
// bytes per pixel packed and four unpacked.
bool YUVFramesUsable(const HostFrame* yuv, const HostFrame* bgra, int* width, int* height) {
  if (yuv == nullptr || bgra == nullptr || IsRefusedFormat(yuv->format) ||
      IsRefusedFormat(bgra->format))
    return false;
  if (yuv->pixels == nullptr || bgra->pixels == nullptr || yuv->stride < 1 || bgra->stride < 1)
    return false;
  // A frame whose rows are shorter than it says its pixels are is not touched at all.
  if (int64_t{yuv->width} * yuv->bytes_per_pixel > yuv->stride ||
      int64_t{bgra->width} * bgra->bytes_per_pixel > bgra->stride)
    return false;
  *width = std::min(yuv->width, bgra->width);
  *height = std::min(yuv->height, bgra->height);
  return *width >= 2 && *height >= 1 && int64_t{*width} * 2 <= yuv->stride &&
         int64_t{*width} * 4 <= bgra->stride;
}

}  // namespace

HRESULT FrameProcessor::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_FAIL;
  *out = nullptr;
  if (iid == IID_IUnknown || iid == IID_IFrameProcessor) {
    *out = static_cast<IFrameProcessor*>(this);
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

uint32_t FrameProcessor::AddRef() {
  return references_.fetch_add(1) + 1;
}

uint32_t FrameProcessor::Release() {
  const uint32_t count = references_.fetch_sub(1) - 1;
  if (count == 0) Destroy(1);
  return count;
}

void FrameProcessor::Destroy(uint32_t flags) {
  if (flags & 1) delete this;
}

bool FrameProcessor::CopyFrame(const HostFrame* src, HostFrame* dst) {
  if (!FrameUsable(src) || !FrameUsable(dst)) return false;
  if (src->bytes_per_pixel < 4 || dst->bytes_per_pixel < 4) return false;
  // Frames are copied as bytes whatever their format: 4-byte pixels, or whole 16-byte
  // pixels when both frames have them, so that float frames are copied entirely.
  const bool wide = src->bytes_per_pixel == 16 && dst->bytes_per_pixel == 16;
  const uint32_t layout = wide ? kFormatBGRAF : kFormatBGRA8;
  ImageBuffer from, to;
  from.Attach(src->pixels, src->width, src->height, src->stride, src->bytes_per_pixel, layout, 0);
  to.Attach(dst->pixels, dst->width, dst->height, dst->stride, dst->bytes_per_pixel, layout, 0);
  return CopyImage(&from, &to);
}

bool FrameProcessor::Resize(const HostFrame* src, HostFrame* dst, uint32_t mode) {
  ImageBuffer from, to;
  if (!AttachFrame(&from, src) || !AttachFrame(&to, dst)) return false;
  if (from.data == nullptr || to.data == nullptr) return false;
  if (from.bytes_per_pixel < 4 || to.bytes_per_pixel < 4) return false;
  if (from.width < 1 || from.height < 1) return false;
  const double x_factor = static_cast<double>(to.width) / from.width;
  const double y_factor = static_cast<double>(to.height) / from.height;
  return kit::Resize8u4(from.data, from.stride, from.width, from.height, to.data, to.stride,
                        to.width, to.height, x_factor, y_factor, KernelOf(mode)) == kit::kOk;
}

bool FrameProcessor::ResizeRect(const HostFrame* src, const int32_t rect[4], HostFrame* dst,
                                uint32_t mode) {
  ImageBuffer from, to;
  if (rect == nullptr || !AttachFrame(&from, src) || !AttachFrame(&to, dst)) return false;
  if (from.data == nullptr || to.data == nullptr) return false;
  const int32_t left = rect[0], top = rect[1], right = rect[2], bottom = rect[3];
  // The rectangle is read from the source, so all of it must lie inside.
  if (left < 0 || top < 0 || right < left || bottom < top || right >= from.width ||
      bottom >= from.height)
    return false;
  const int roi_width = std::min(right - left + 1, to.width);
  const int roi_height = std::min(bottom - top + 1, to.height);
  if (roi_width < 1 || roi_height < 1) return false;
  const double x_factor = static_cast<double>(to.width) / roi_width;
  const double y_factor = static_cast<double>(to.height) / roi_height;
  const int64_t pixel = FormatPixelBytes(from.format);
  const uint8_t* block = from.Row(top) + left * pixel;
  if (from.format == kFormatBGRA8 || from.format == kFormatARGB8)
    return kit::Resize8u4(block, from.stride, roi_width, roi_height, to.data, to.stride, to.width,
                          to.height, x_factor, y_factor, KernelOf(mode)) == kit::kOk;
  if (from.format == kFormatBGRAF || from.format == kFormatARGBF)
    return kit::Resize32f4(reinterpret_cast<const float*>(block), from.stride, roi_width,
                           roi_height, reinterpret_cast<float*>(to.data), to.stride, to.width,
                           to.height, x_factor, y_factor, KernelOf(mode)) == kit::kOk;
  return false;
}

bool FrameProcessor::ReverseChannelOrder(const HostFrame* src, HostFrame* dst) {
  ImageBuffer from, to;
  return AttachFrame(&from, src) && AttachFrame(&to, dst) && ::ReverseChannelOrder(&from, &to);
}

bool FrameProcessor::YUV422ToBGRA(const HostFrame* src, HostFrame* dst, uint8_t alpha) {
  int width = 0, height = 0;
  return YUVFramesUsable(src, dst, &width, &height) &&
         kit::UnpackYUV422(src->pixels, src->stride, dst->pixels, dst->stride, width, height,
                           alpha) == kit::kOk;
}

bool FrameProcessor::BGRAToYUV422(const HostFrame* src, HostFrame* dst) {
  int width = 0, height = 0;
  return YUVFramesUsable(dst, src, &width, &height) &&
         kit::PackYUV422(src->pixels, src->stride, dst->pixels, dst->stride, width, height) ==
             kit::kOk;
}

bool FrameProcessor::SetChannel(HostFrame* frame, int32_t channel, uint8_t value) {
  ImageBuffer view;
  return AttachFrame(&view, frame) && ::SetChannel(&view, channel, value);
}

bool FrameProcessor::AlphaComposite(HostFrame* out, const HostFrame* top, const HostFrame* bottom,
                                    uint8_t premultiplied) {
  ImageBuffer to, over, under;
  return AttachFrame(&to, out) && AttachFrame(&over, top) && AttachFrame(&under, bottom) &&
         AlphaCompositeImages(&over, &under, &to, premultiplied);
}

bool FrameProcessor::ReorderChannels(HostFrame* frame, const uint32_t order[4]) {
  ImageBuffer view;
  return AttachFrame(&view, frame) && ::ReorderChannels(&view, order);
}

bool FrameProcessor::Premultiply(HostFrame* frame) {
  ImageBuffer view;
  return AttachFrame(&view, frame) && ::Premultiply(&view, &view);
}

bool FrameProcessor::YCbCrToRGB(const HostFrame* src, HostFrame* dst) {
  ImageBuffer from, to;
  return AttachFrame(&from, src) && AttachFrame(&to, dst) && ::YCbCrToRGB(&from, &to);
}

bool FrameProcessor::RGBToYCbCr(const HostFrame* src, HostFrame* dst) {
  ImageBuffer from, to;
  return AttachFrame(&from, src) && AttachFrame(&to, dst) && ::RGBToYCbCr(&from, &to);
}

bool FrameProcessor::FlipVertical(HostFrame* frame) {
  ImageBuffer view;
  if (!AttachFrame(&view, frame)) return false;
  // Whole four-byte units of each row: up to three trailing bytes stay where they are.
  const int64_t units = int64_t{view.bytes_per_pixel} * view.width / 4;
  if (view.data == nullptr || view.height < 2 || units < 1) return true;
  return kit::FlipRows(view.data, view.stride, static_cast<int>(units), view.height, 4) == kit::kOk;
}

bool FrameProcessor::CopyFlipVertical(const HostFrame* src, HostFrame* dst) {
  ImageBuffer from, to;
  if (!AttachFrame(&from, src) || !AttachFrame(&to, dst)) return false;
  if (from.data == nullptr || to.data == nullptr) return true;
  const int height = std::min(from.height, to.height);
  const int64_t row_bytes =
      std::min(int64_t{from.bytes_per_pixel} * from.width, int64_t{to.bytes_per_pixel} * to.width);
  if (row_bytes < 1) return true;
  for (int i = 0; i < height; ++i)
    std::memmove(to.Row(height - 1 - i), from.Row(i), static_cast<size_t>(row_bytes));
  return true;
}

bool FrameProcessor::CopyChannel(const HostFrame* src, HostFrame* dst, int32_t srcChannel,
                                 int32_t dstChannel) {
  ImageBuffer from, to;
  return AttachFrame(&from, src) && AttachFrame(&to, dst) &&
         ::CopyChannel(&from, &to, srcChannel, dstChannel);
}

bool FrameProcessor::InvertChannel(HostFrame* frame, int32_t channel) {
  ImageBuffer view;
  if (!AttachFrame(&view, frame)) return false;
  // The image operation inverts whole rows up to the stride; a host's frame may be part
  // of a larger picture, so only the frame's own pixels are touched.
  view.pixels_per_row = std::max(view.width, 0);
  return ::InvertChannel(&view, channel);
}

bool FrameProcessor::Square(HostFrame* frame) {
  ImageBuffer view;
  return AttachFrame(&view, frame) && SquareImage(&view);
}

bool FrameProcessor::SquareRoot(HostFrame* frame) {
  ImageBuffer view;
  return AttachFrame(&view, frame) && SquareRootImage(&view);
}

bool FrameProcessor::ClampBelow(HostFrame* frame, const float t[4]) {
  ImageBuffer view;
  return AttachFrame(&view, frame) && ::ClampBelow(&view, t);
}
