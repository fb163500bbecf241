/*
 * Copies strided pixel rectangles and single channels, permutes the four byte channels of a pixel
 * and mirrors an image top to bottom. Each public function finishes its argument checks before it
 * writes a pixel, so an error status leaves the image as it was; the row loops rely on those
 * checks and do not repeat them. A channel copy is narrowed down by sample size and then by the
 * two channel counts, until it reaches a loop whose pixel steps are compile-time constants.
 */
#include "kit/copy.h"

#include <algorithm>
#include <cstring>

#include "kit/hot_loop.h"
#include "kit/image_rows.h"
#include "kit/prefetch.h"

namespace kit {
namespace {

bool IsChannelCount(int channels) {
  return channels == 1 || channels == 4;
}

// One kernel for every pairing of sample type and channel counts: the compiler turns the
// constant strides into vector loads and stores.
template <typename Sample, int kSrcChannels, int kDstChannels>
KIT_INLINE void CopyChannelRows(const uint8_t* src, int src_stride, int src_channel, uint8_t* dst,
                                int dst_stride, int dst_channel, int width, int height) {
  for (int y = 0; y < height; ++y) {
    const Sample* s = RowOf<Sample>(src, src_stride, y) + src_channel;
    Sample* d = RowOf<Sample>(dst, dst_stride, y) + dst_channel;
    // s and d already point at the chosen channel: with 4 source channels, 1 destination channel
    // and src_channel 2, d[5] comes from sample 5 * 4 + 2 = 22 of the source row.
    for (int x = 0; x < width; ++x) d[x * kDstChannels] = s[x * kSrcChannels];
  }
}

// Into four-byte pixels: each pixel is one word with the channel's byte replaced under a
// mask, which vectorizes where a store to every fourth byte does not.
template <int kSrcChannels>
KIT_INLINE void InsertByteRows(const uint8_t* src, int src_stride, int src_channel, uint8_t* dst,
                               int dst_stride, int dst_channel, int width, int height) {
  // For dst_channel 2 the shift is 16 and keep is 0xFF00FFFF: the old byte is cleared and the new
  // one put in its place.
  const int shift = 8 * dst_channel;
  const uint32_t keep = ~(0xFFu << shift);
  for (int y = 0; y < height; ++y) {
    const uint8_t* s = RowOf<uint8_t>(src, src_stride, y) + src_channel;
    uint8_t* d = RowOf<uint8_t>(dst, dst_stride, y);
    // The whole pixel is read and stored back, the three other bytes with their old values. Two
    // threads must therefore not fill different channels of one image at the same time, or one
    // could undo the other's store.
    for (int x = 0; x < width; ++x)
      StoreWord(d + 4 * x, (LoadWord(d + 4 * x) & keep) | uint32_t{s[x * kSrcChannels]} << shift);
  }
}

// Into four-float pixels: each pixel is rewritten whole, its other samples with their own
// values, which vectorizes as a blend where a store to every fourth float does not.
template <int kSrcChannels>
KIT_INLINE void InsertFloatRows(const uint8_t* src, int src_stride, int src_channel, uint8_t* dst,
                                int dst_stride, int dst_channel, int width, int height) {
  for (int y = 0; y < height; ++y) {
    const float* s = RowOf<float>(src, src_stride, y) + src_channel;
    float* d = RowOf<float>(dst, dst_stride, y);
    InPrefetchedBlocks(s, kSrcChannels * sizeof(float), d, 4 * sizeof(float), width,
                       [&](int begin, int end) {
                         for (int x = begin; x < end; ++x) {
                           const float v = s[x * kSrcChannels];
                           float pixel[4];
                           for (int c = 0; c < 4; ++c)
                             pixel[c] = c == dst_channel ? v : d[4 * x + c];
                           for (int c = 0; c < 4; ++c) d[4 * x + c] = pixel[c];
                         }
                       });
  }
}

template <typename Sample>
KIT_INLINE void CopyChannelOf(const uint8_t* src, int src_stride, int src_channels, int src_channel,
                              uint8_t* dst, int dst_stride, int dst_channels, int dst_channel,
                              int width, int height) {
  // Four to one is tested first, so the later tests of src_channels == 4 mean four to four, and
  // the last branch is left with one to one. That holds because CopyChannel admits no counts but 1
  // and 4.
  if (src_channels == 4 && dst_channels == 1)
    CopyChannelRows<Sample, 4, 1>(src, src_stride, src_channel, dst, dst_stride, dst_channel, width,
                                  height);
  else if (src_channels == 1 && dst_channels == 4 && sizeof(Sample) == 1)
    InsertByteRows<1>(src, src_stride, src_channel, dst, dst_stride, dst_channel, width, height);
  else if (src_channels == 1 && dst_channels == 4)
    InsertFloatRows<1>(src, src_stride, src_channel, dst, dst_stride, dst_channel, width, height);
  else if (src_channels == 4 && sizeof(Sample) == 1)
    InsertByteRows<4>(src, src_stride, src_channel, dst, dst_stride, dst_channel, width, height);
  else if (src_channels == 4)
    InsertFloatRows<4>(src, src_stride, src_channel, dst, dst_stride, dst_channel, width, height);
  else
    CopyChannelRows<Sample, 1, 1>(src, src_stride, src_channel, dst, dst_stride, dst_channel, width,
                                  height);
}

KIT_HOT void CopyChannelRows(const uint8_t* src, int src_stride, int src_channels, int src_channel,
                             uint8_t* dst, int dst_stride, int dst_channels, int dst_channel,
                             int width, int height, int sample_bytes) {
  // Any sample_bytes other than 1 is taken as a float, so CopyChannel refuses sizes other than 1
  // and 4 before calling.
  if (sample_bytes == 1)
    CopyChannelOf<uint8_t>(src, src_stride, src_channels, src_channel, dst, dst_stride,
                           dst_channels, dst_channel, width, height);
  else
    CopyChannelOf<float>(src, src_stride, src_channels, src_channel, dst, dst_stride, dst_channels,
                         dst_channel, width, height);
}

// A pixel is one word with channel i in bits 8i..8i+7: each new channel is a shift of
// the word by the same amount in every pixel, which vectorizes.
KIT_HOT void ReorderRows8x4(uint8_t* image, int stride, int width, int height, const int order[4]) {
  // With order {2, 1, 0, 3} the shifts are 16, 8, 0 and 24, and the word 0x44332211 becomes
  // 0x44112233: channels 0 and 2 change places.
  const int s0 = 8 * order[0], s1 = 8 * order[1], s2 = 8 * order[2], s3 = 8 * order[3];
  for (int y = 0; y < height; ++y) {
    uint8_t* p = RowOf<uint8_t>(image, stride, y);
    for (int x = 0; x < width; ++x) {
      // All four new bytes are taken from this copy of the old pixel, so the update works in place
      // and an order may name a channel twice.
      const uint32_t w = LoadWord(p + 4 * x);
      StoreWord(p + 4 * x, ((w >> s0) & 0xFFu) | ((w >> s1) & 0xFFu) << 8 |
                               ((w >> s2) & 0xFFu) << 16 | ((w >> s3) & 0xFFu) << 24);
    }
  }
}

KIT_HOT void SwapRows(uint8_t* a, uint8_t* b, size_t bytes) {
  for (size_t i = 0; i < bytes; ++i) {
    const uint8_t t = a[i];
    a[i] = b[i];
    b[i] = t;
  }
}

}  // namespace

Status CopyPixels(const void* src, int src_stride, void* dst, int dst_stride, int width, int height,
                  int pixel_bytes) {
  if (Status s = CheckImage(src, src_stride, width, height); s != kOk) return s;
  if (Status s = CheckImage(dst, dst_stride, width, height); s != kOk) return s;
  if (pixel_bytes < 1) return kBadArgument;
  const auto* s = static_cast<const uint8_t*>(src);
  auto* d = static_cast<uint8_t*>(dst);
  const size_t row = static_cast<size_t>(width) * pixel_bytes;
  // Strides shorter than a row would make the rows overlap.
  if (height > 1 &&
      (static_cast<size_t>(src_stride) < row || static_cast<size_t>(dst_stride) < row))
    return kBadStride;
  // Without padding in either image the rows form one block, such as 100 pixels of 4 bytes with
  // both strides 400, and a single memmove copes with any overlap.
  if (src_stride == dst_stride && static_cast<size_t>(src_stride) == row) {
    std::memmove(d, s, row * height);
    return kOk;
  }
  // Rows go top down unless the destination starts inside the source below its start,
  // where copying top down would overwrite rows not yet read.
  const bool backwards = d > s && d < s + static_cast<ptrdiff_t>(height - 1) * src_stride + row;
  // memmove settles overlap within a row, the order of rows settles it between them. If dst starts
  // one row below src with the same stride and three rows, y runs 2, 1, 0: source row 1 is read
  // before the copy of row 0 lands on it.
  for (int i = 0; i < height; ++i) {
    const int y = backwards ? height - 1 - i : i;
    std::memmove(RowOf<uint8_t>(d, dst_stride, y), RowOf<uint8_t>(s, src_stride, y), row);
  }
  return kOk;
}

Status CopyChannel(const void* src, int src_stride, int src_channels, int src_channel, void* dst,
                   int dst_stride, int dst_channels, int dst_channel, int width, int height,
                   int sample_bytes) {
  if (sample_bytes != 1 && sample_bytes != 4) return kBadArgument;
  if (Status s = CheckImage(src, src_stride, width, height, sample_bytes); s != kOk) return s;
  if (Status s = CheckImage(dst, dst_stride, width, height, sample_bytes); s != kOk) return s;
  if (!IsChannelCount(src_channels) || !IsChannelCount(dst_channels) || src_channel < 0 ||
      src_channel >= src_channels || dst_channel < 0 || dst_channel >= dst_channels)
    return kBadArgument;
  const auto* s = static_cast<const uint8_t*>(src);
  auto* d = static_cast<uint8_t*>(dst);
  CopyChannelRows(s, src_stride, src_channels, src_channel, d, dst_stride, dst_channels,
                  dst_channel, width, height, sample_bytes);
  return kOk;
}

Status ReorderChannels8x4(void* image, int stride, int width, int height, const int order[4]) {
  if (Status s = CheckImage(image, stride, width, height); s != kOk) return s;
  if (order == nullptr) return kNullPointer;
  // Entries of 0 to 3 keep the shifts in ReorderRows8x4 at 24 or less; shifting a 32-bit word by
  // 32 or more is undefined.
  for (int i = 0; i < 4; ++i)
    if (order[i] < 0 || order[i] > 3) return kBadArgument;
  ReorderRows8x4(static_cast<uint8_t*>(image), stride, width, height, order);
  return kOk;
}

Status FlipRows(void* image, int stride, int width, int height, int pixel_bytes) {
  if (Status s = CheckImage(image, stride, width, height); s != kOk) return s;
  if (pixel_bytes < 1) return kBadArgument;
  const size_t row = static_cast<size_t>(width) * pixel_bytes;
  // Half the height, rounded down, is enough: of five rows, 0 swaps with 4 and 1 with 3, and row 2
  // stays put.
  for (int y = 0; y < height / 2; ++y)
    SwapRows(RowOf<uint8_t>(image, stride, y), RowOf<uint8_t>(image, stride, height - 1 - y), row);
  return kOk;
}

}  // namespace kit
