/*
 * Checks the copy, channel, fill, flip and matte-spreading operations on small images whose
 * expected pixels are worked out in the tests. Source and destination often differ in size, so
 * that both the common area and the pixels beyond it can be checked. A freshly made destination
 * holds the guard value in its pixels too, which shows where an operation wrote nothing.
 * Operations that work in place are compared with a copy taken beforehand, so those tests also
 * depend on CopyImage.
 */
#include "imageops/image_copies.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/imageops/test_image.h"

namespace {

// The tests that loop over these codes divide the pixel size by 4 to get the bytes per sample: 1
// for the byte formats, 4 for the float ones.
const uint32_t kFourChannelCodes[] = {kFormatBGRA8, kFormatARGB8, kFormatBGRAF, kFormatARGBF};

// The destination is narrower but taller than the source, so the common area is 4 by 5 and row 5
// must keep its guard bytes.
TEST(CopyImage, CopiesTheCommonAreaOfEveryCode) {
  for (uint32_t format :
       {kFormatBGRA8, kFormatARGB8, kFormatBGRAF, kFormatARGBF, kFormatGray8, kFormatGrayF}) {
    SCOPED_TRACE(format);
    TestImage src = MakeImage(7, 5, format), dst = MakeImage(4, 6, format);
    src.Pattern();
    ASSERT_TRUE(CopyImage(&src.view, &dst.view));
    const int bpp = BytesPerPixel(format);
    for (int y = 0; y < 6; ++y)
      for (int i = 0; i < 4 * bpp; ++i)
        EXPECT_EQ(dst.view.Row(y)[i], y < 5 ? src.view.Row(y)[i] : TestImage::kGuard)
            << y << " " << i;
    EXPECT_TRUE(dst.GuardIntact());
  }
}

// The source has code 2 with 4 bytes per pixel. The call still reports success although the first
// destination byte stays as it was; a null source is what makes it fail.
TEST(CopyImage, UnknownCodeIntoWideDestinationCopiesNothing) {
  TestImage src(3, 3, 2, 4), dst = MakeImage(3, 3, kFormatBGRA8);
  src.Pattern();
  EXPECT_TRUE(CopyImage(&src.view, &dst.view));
  EXPECT_EQ(dst.Byte(0, 0), TestImage::kGuard);
  EXPECT_FALSE(CopyImage(nullptr, &dst.view));
}

TEST(CopyImageRect, ClipsInTheGivenOrder) {
  const struct {
    // The first six values are the arguments of the call, in its own order except that the
    // destination image comes before dx and dy.
    int sx, sy, w, h, dx, dy;
    bool result;
    // The expected outcome: copied_w by copied_h pixels, read from (from_x, from_y), land at
    // (to_x, to_y). In the third row a 9 by 9 request from (4, 4) in a 6 by 6 image leaves 6 - 4 =
    // 2 each way. An empty result can still be a success, as the fifth row shows.
    int copied_w, copied_h, from_x, from_y, to_x, to_y;
  } cases[] = {
      {1, 1, 2, 2, 3, 0, true, 2, 2, 1, 1, 3, 0},
      {-5, 0, 3, 2, 2, 1, true, 3, 2, 0, 0, 2, 1},   // negative sx clamps, never shifts dx
      {4, 4, 9, 9, 0, 0, true, 2, 2, 4, 4, 0, 0},    // clipped by the source
      {0, 0, 9, 9, 4, 3, true, 2, 3, 0, 0, 4, 3},    // clipped by the destination
      {9, 0, 2, 2, 0, 0, true, 0, 0, 0, 0, 0, 0},    // wholly outside the source
      {0, 0, -2, 2, 0, 0, false, 0, 0, 0, 0, 0, 0},  // negative width stays negative
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sx);
    TestImage src = MakeImage(6, 6, kFormatARGBF), dst = MakeImage(6, 6, kFormatARGBF);
    src.FloatPattern();
    EXPECT_EQ(CopyImageRect(&src.view, c.sx, c.sy, c.w, c.h, &dst.view, c.dx, c.dy), c.result);
    // Counts samples outside the expected rectangle whose first byte no longer holds the guard
    // value.
    int written = 0;
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 6; ++x) {
        // For rows that copy nothing the rectangle is empty, so the whole destination must be
        // unchanged.
        const bool inside =
            x >= c.to_x && x < c.to_x + c.copied_w && y >= c.to_y && y < c.to_y + c.copied_h;
        for (int ch = 0; ch < 4; ++ch) {
          if (inside)
            EXPECT_EQ(dst.Float(x, y, ch),
                      src.Float(x - c.to_x + c.from_x, y - c.to_y + c.from_y, ch));
          else
            written += dst.Byte(x, y, ch * 4) != TestImage::kGuard;
        }
      }
    EXPECT_EQ(written, 0);
    EXPECT_TRUE(dst.GuardIntact());
  }
}

TEST(CopyImageRect, PixelSizesMustAgree) {
  TestImage src = MakeImage(4, 4, kFormatBGRA8), dst = MakeImage(4, 4, kFormatGray8);
  EXPECT_FALSE(CopyImageRect(&src.view, 0, 0, 2, 2, &dst.view, 0, 0));
}

// Channel 2 of the wide image travels through the narrow one into channel 1 of the other, and
// channel 0 goes straight to channel 3. The order matters, because the second call reads what the
// first one wrote. The sizes 5 by 3 and 3 by 4 share 3 by 3 pixels, which is the area compared.
TEST(CopyChannel, BetweenFourAndOneChannelImages) {
  for (bool floats : {false, true}) {
    SCOPED_TRACE(floats);
    TestImage wide = MakeImage(5, 3, floats ? kFormatBGRAF : kFormatBGRA8);
    TestImage narrow = MakeImage(3, 4, floats ? kFormatGrayF : kFormatGray8);
    TestImage other = MakeImage(5, 3, floats ? kFormatBGRAF : kFormatBGRA8);
    wide.Pattern();
    ASSERT_TRUE(
        CopyChannel(&wide.view, &narrow.view, 2, 3));  // one-channel side: dstChannel unused
    // Here the one-channel image is the source, so the source channel 1 is the argument without
    // effect.
    ASSERT_TRUE(CopyChannel(&narrow.view, &other.view, 1, 1));
    ASSERT_TRUE(CopyChannel(&wide.view, &other.view, 0, 3));
    const int sample = floats ? 4 : 1;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x)
        for (int i = 0; i < sample; ++i) {
          EXPECT_EQ(narrow.Byte(x, y, i), wide.Byte(x, y, 2 * sample + i));
          EXPECT_EQ(other.Byte(x, y, sample + i), wide.Byte(x, y, 2 * sample + i));
          EXPECT_EQ(other.Byte(x, y, 3 * sample + i), wide.Byte(x, y, i));
          // Channel 0 was never a target, so setting one channel must leave its neighbours alone.
          EXPECT_EQ(other.Byte(x, y, i), TestImage::kGuard);
        }
    EXPECT_TRUE(narrow.GuardIntact());
    EXPECT_TRUE(other.GuardIntact());
  }
  // Byte and float images do not mix, even with equal size and channel order.
  TestImage a = MakeImage(2, 2, kFormatBGRA8), b = MakeImage(2, 2, kFormatBGRAF);
  EXPECT_FALSE(CopyChannel(&a.view, &b.view, 0, 0));
  EXPECT_TRUE(b.GuardIntact());
}

// The value is given as a byte for both kinds of image; in a float image it is stored divided by
// 255, so 128 becomes 0.50196081. Channels run from 0 to 3, so 4 is refused, and so is a
// one-channel image, even for channel 0.
TEST(SetChannel, BytesAndConvertedFloats) {
  TestImage bytes = MakeImage(3, 2, kFormatARGB8), floats = MakeImage(3, 2, kFormatBGRAF);
  bytes.Fill<uint8_t>(7);
  floats.Fill(0.25f);
  ASSERT_TRUE(SetChannel(&bytes.view, 0, 200));
  ASSERT_TRUE(SetChannel(&floats.view, 3, 128));
  EXPECT_EQ(bytes.Byte(2, 1, 0), 200);
  EXPECT_EQ(bytes.Byte(2, 1, 1), 7);
  EXPECT_EQ(floats.Float(2, 1, 3), 0.50196081f);
  EXPECT_EQ(floats.Float(2, 1, 0), 0.25f);
  EXPECT_TRUE(bytes.GuardIntact() && floats.GuardIntact());
  EXPECT_FALSE(SetChannel(&bytes.view, 4, 1));
  TestImage mask = MakeImage(3, 2, kFormatGray8);
  EXPECT_FALSE(SetChannel(&mask.view, 0, 1));
}

TEST(FillImage, WritesTheColourInTheFormatsOrder) {
  const uint32_t colour = 0x80FF0040;  // alpha 0x80, red 0xFF, green 0, blue 0x40
  const struct {
    uint32_t format;
    int bpp;
    // Listed in memory order, one byte per channel, for float formats as well, where each is
    // divided by 255 before comparing. The one-channel formats take the lowest byte of the colour,
    // 0x40. The last two rows are refused: one has code 2, the other a pixel size of 8 where its
    // format has 4.
    uint8_t expected[4];
    bool result;
  } cases[] = {
      {kFormatBGRA8, 4, {0x40, 0, 0xFF, 0x80}, true},
      {kFormatARGB8, 4, {0x80, 0xFF, 0, 0x40}, true},
      {kFormatBGRAF, 16, {0x40, 0, 0xFF, 0x80}, true},
      {kFormatARGBF, 16, {0x80, 0xFF, 0, 0x40}, true},
      {kFormatGray8, 1, {0x40}, true},
      {kFormatGrayF, 4, {0x40}, true},
      {2, 4, {}, false},
      {kFormatGrayF, 8, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    TestImage img(3, 3, c.format, c.bpp);
    ASSERT_EQ(FillImage(&img.view, colour), c.result);
    const bool floats =
        c.format == kFormatBGRAF || c.format == kFormatARGBF || c.format == kFormatGrayF;
    // 16 bytes of floats make 4 channels and 4 bytes make 1, while for byte formats the pixel size
    // is the channel count.
    const int channels = c.bpp / (floats ? 4 : 1);
    // A refused fill has no expected pixels, so the loop is skipped and only the guard check
    // remains.
    for (int y = 0; y < 3 && c.result; ++y)
      for (int x = 0; x < 3; ++x)
        for (int ch = 0; ch < channels; ++ch) {
          if (floats)
            EXPECT_EQ(img.Float(x, y, ch), c.expected[ch] / 255.0f);
          else
            EXPECT_EQ(img.Byte(x, y, ch), c.expected[ch]);
        }
    EXPECT_TRUE(img.GuardIntact());
  }
}

TEST(ReverseChannelOrder, ReversesBytesAndFloatsAlsoInPlace) {
  for (uint32_t format : kFourChannelCodes) {
    SCOPED_TRACE(format);
    const int sample = BytesPerPixel(format) / 4;
    TestImage src = MakeImage(5, 3, format), dst = MakeImage(4, 4, format);
    src.Pattern();
    // The in-place call works on this duplicate, so src stays available as the reference for both
    // results.
    TestImage copy = MakeImage(5, 3, format);
    ASSERT_TRUE(CopyImage(&src.view, &copy.view));
    ASSERT_TRUE(ReverseChannelOrder(&src.view, &dst.view));
    ASSERT_TRUE(ReverseChannelOrder(&copy.view, &copy.view));
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x)
        for (int c = 0; c < 4; ++c)
          for (int i = 0; i < sample; ++i) {
            // Channels swap ends, c with 3 - c, but the bytes within a sample keep their order;
            // otherwise floats would be corrupted.
            EXPECT_EQ(dst.Byte(x, y, c * sample + i), src.Byte(x, y, (3 - c) * sample + i));
            EXPECT_EQ(copy.Byte(x, y, c * sample + i), src.Byte(x, y, (3 - c) * sample + i));
          }
    // Row 3 lies below the three source rows.
    EXPECT_EQ(dst.Byte(0, 3), TestImage::kGuard);
    EXPECT_TRUE(dst.GuardIntact() && copy.GuardIntact());
  }
  TestImage mask = MakeImage(2, 2, kFormatGray8);
  EXPECT_FALSE(ReverseChannelOrder(&mask.view, &mask.view));
  EXPECT_FALSE(ReverseChannelOrder(nullptr, &mask.view));
}

TEST(ReorderChannels, PermutesInPlaceAndRefusesBadOrders) {
  for (uint32_t format : kFourChannelCodes) {
    SCOPED_TRACE(format);
    const int sample = BytesPerPixel(format) / 4;
    TestImage img = MakeImage(3, 2, format), before = MakeImage(3, 2, format);
    img.Pattern();
    ASSERT_TRUE(CopyImage(&img.view, &before.view));
    // Index 5 is out of range. The refusal must come before any pixel changes, which the
    // comparison with the copy checks.
    const uint32_t bad[4] = {0, 1, 5, 2};
    EXPECT_FALSE(ReorderChannels(&img.view, bad));
    EXPECT_EQ(img.Pixels(), before.Pixels());
    // Output channel c takes input channel order[c], and repeats are allowed: a pixel a, b, c, d
    // becomes c, a, a, d. In place, this works only if the old channel 0 is kept until both later
    // uses are done.
    const uint32_t order[4] = {2, 0, 0, 3};
    ASSERT_TRUE(ReorderChannels(&img.view, order));
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x)
        for (int c = 0; c < 4; ++c)
          for (int i = 0; i < sample; ++i)
            EXPECT_EQ(img.Byte(x, y, c * sample + i), before.Byte(x, y, order[c] * sample + i));
    EXPECT_TRUE(img.GuardIntact());
  }
}

TEST(FlipVertical, MirrorsOddAndEvenHeights) {
  // One row has nothing to swap, four rows swap in pairs, and with five the middle row stays where
  // it is.
  for (int height : {1, 4, 5}) {
    TestImage img = MakeImage(3, height, kFormatBGRAF), before = MakeImage(3, height, kFormatBGRAF);
    img.Pattern();
    ASSERT_TRUE(CopyImage(&img.view, &before.view));
    ASSERT_TRUE(FlipVertical(&img.view));
    for (int y = 0; y < height; ++y)
      for (int i = 0; i < 3 * 16; ++i)
        EXPECT_EQ(img.view.Row(y)[i], before.view.Row(height - 1 - y)[i]);
    EXPECT_TRUE(img.GuardIntact());
  }
  TestImage mask = MakeImage(2, 2, kFormatGray8);
  EXPECT_FALSE(FlipVertical(&mask.view));
}

TEST(AlphaToColor, SpreadsTheMaskAndMakesOpaque) {
  // Wide enough for a whole step of the vector form and a tail.
  TestImage mask = MakeImage(45, 2, kFormatGray8);
  mask.Pattern();
  for (uint32_t format : {kFormatBGRA8, kFormatARGB8}) {
    TestImage dst = MakeImage(45, 2, format);
    ASSERT_TRUE(AlphaToColor(&mask.view, &dst.view));
    // Alpha is the last byte in BGRA and the first in ARGB.
    const int alpha = format == kFormatBGRA8 ? 3 : 0;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 45; ++x)
        for (int c = 0; c < 4; ++c)
          ASSERT_EQ(dst.Byte(x, y, c), c == alpha ? 255 : mask.Byte(x, y)) << x << "," << y;
    EXPECT_TRUE(dst.GuardIntact());
  }
  // A destination larger than the mask: the copies stop at the common area, the alpha
  // set covers the whole destination.
  TestImage wide = MakeImage(4, 3, kFormatBGRA8);
  wide.Fill<uint8_t>(7);
  ASSERT_TRUE(AlphaToColor(&mask.view, &wide.view));
  EXPECT_EQ(wide.Byte(2, 1, 0), mask.Byte(2, 1));
  // Row 2 lies below the two-row mask, so its colour keeps the 7 while its alpha still becomes
  // 255.
  EXPECT_EQ(wide.Byte(3, 2, 0), 7);
  EXPECT_EQ(wide.Byte(3, 2, 3), 255);
  EXPECT_TRUE(wide.GuardIntact());
  // In float images opaque is 1.0, and the mask value reaches the colour channels unchanged.
  TestImage fmask = MakeImage(2, 2, kFormatGrayF), fdst = MakeImage(2, 2, kFormatARGBF);
  fmask.Fill(0.75f);
  ASSERT_TRUE(AlphaToColor(&fmask.view, &fdst.view));
  EXPECT_EQ(fdst.Float(1, 1, 0), 1.0f);
  EXPECT_EQ(fdst.Float(1, 1, 3), 0.75f);
}

}  // namespace
