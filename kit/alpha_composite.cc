/*
 * Composites or premultiplies four-byte pixels row by row in 8-bit integer arithmetic. Both entry
 * points check every image before the first write, then hand byte pointers to row loops that have
 * no failure to report. A pixel depends only on the input pixels at its own position, and no state
 * outlives a call.
 */
#include "kit/alpha_composite.h"

#include <algorithm>
#include <cstdint>

#include "kit/hot_loop.h"
#include "kit/image_rows.h"
#include "kit/samples.h"

namespace kit {
namespace {

// The alpha convention is a template parameter, so it is settled once per call in OverRows and the
// pixel loop carries no test for it.
template <bool kPremultiplied>
KIT_INLINE void OverRowsOf(const uint8_t* top, int top_stride, const uint8_t* bottom,
                           int bottom_stride, uint8_t* dst, int dst_stride, int width, int height) {
  for (int y = 0; y < height; ++y) {
    const uint8_t* t = RowOf<uint8_t>(top, top_stride, y);
    const uint8_t* b = RowOf<uint8_t>(bottom, bottom_stride, y);
    uint8_t* d = RowOf<uint8_t>(dst, dst_stride, y);
    for (int x = 0; x < width; ++x) {
      const int aa = t[4 * x + 3], ab = b[4 * x + 3];
      // The pixel is finished here before any byte of d is stored, so dst may coincide exactly
      // with top or bottom: no channel is read after being overwritten.
      uint8_t out[4];
      for (int c = 0; c < 3; ++c) {
        const int ct = t[4 * x + c], cb = b[4 * x + c];
        // Premultiplied input may hold a colour above its alpha, hence the clamp: ct 200, aa 128,
        // cb 255 give 127 + 200 = 327, stored as 255. The straight terms cannot exceed aa and 255
        // - aa, so they need none. Their sum stays weighted by alpha, so straight input yields a
        // premultiplied result: ct 200, aa 128, cb 100, ab 255 give 100 + 50 = 150.
        out[c] = static_cast<uint8_t>(
            kPremultiplied ? std::min(255, DivideBy255((255 - aa) * cb) + ct)
                           : DivideBy255(ct * aa) + DivideBy255((255 - aa) * DivideBy255(cb * ab)));
      }
      out[3] = static_cast<uint8_t>(DivideBy255((255 - aa) * ab) + aa);
      for (int c = 0; c < 4; ++c) d[4 * x + c] = out[c];
    }
  }
}

KIT_HOT void OverRows(const uint8_t* top, int top_stride, const uint8_t* bottom, int bottom_stride,
                      uint8_t* dst, int dst_stride, int width, int height, bool premultiplied) {
  if (premultiplied)
    OverRowsOf<true>(top, top_stride, bottom, bottom_stride, dst, dst_stride, width, height);
  else
    OverRowsOf<false>(top, top_stride, bottom, bottom_stride, dst, dst_stride, width, height);
}

KIT_HOT void PremultiplyRows(const uint8_t* src, int src_stride, uint8_t* dst, int dst_stride,
                             int width, int height) {
  for (int y = 0; y < height; ++y) {
    const uint8_t* s = RowOf<uint8_t>(src, src_stride, y);
    uint8_t* d = RowOf<uint8_t>(dst, dst_stride, y);
    for (int x = 0; x < width; ++x) {
      const int a = s[4 * x + 3];
      uint8_t out[4];
      // Colour 200 at alpha 128 becomes 25600 / 255, rounded to 100; alpha 0 clears the colour and
      // alpha 255 keeps it.
      for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(DivideBy255(s[4 * x + c] * a));
      out[3] = static_cast<uint8_t>(a);
      for (int c = 0; c < 4; ++c) d[4 * x + c] = out[c];
    }
  }
}

}  // namespace

Status AlphaCompositeOver8x4(const void* top, int top_stride, const void* bottom, int bottom_stride,
                             void* dst, int dst_stride, int width, int height, bool premultiplied) {
  // The first failing image decides the status, and dst is still untouched then.
  if (Status s = CheckImage(top, top_stride, width, height); s != kOk) return s;
  if (Status s = CheckImage(bottom, bottom_stride, width, height); s != kOk) return s;
  if (Status s = CheckImage(dst, dst_stride, width, height); s != kOk) return s;
  const auto* t = static_cast<const uint8_t*>(top);
  const auto* b = static_cast<const uint8_t*>(bottom);
  auto* d = static_cast<uint8_t*>(dst);
  OverRows(t, top_stride, b, bottom_stride, d, dst_stride, width, height, premultiplied);
  return kOk;
}

Status Premultiply8x4(const void* src, int src_stride, void* dst, int dst_stride, int width,
                      int height) {
  if (Status s = CheckImage(src, src_stride, width, height); s != kOk) return s;
  if (Status s = CheckImage(dst, dst_stride, width, height); s != kOk) return s;
  PremultiplyRows(static_cast<const uint8_t*>(src), src_stride, static_cast<uint8_t*>(dst),
                  dst_stride, width, height);
  return kOk;
}

}  // namespace kit
