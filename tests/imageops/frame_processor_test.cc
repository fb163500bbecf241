/*
 * Exercises FrameProcessor through its IFrameProcessor interface, the way a host would call it.
 * FrameOf describes a TestImage's memory as a HostFrame, the service works on that memory through
 * the frame, and the test then reads the result back from the image. Expected values come from the
 * image operations called directly, from formulas written out here, or from the source pixels
 * themselves. One table of operations drives the tests for null and malformed frames. Images must
 * outlive the frames that point into them.
 */
#include "imageops/frame_processor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "framework/effect_library.h"
#include "host/com_ptr.h"
#include "imageops/imageops.h"
#include "tests/imageops/test_image.h"

namespace {

// The service as a host holds it: one reference, released at the end.
host::ComPtr<IFrameProcessor> NewService() {
  // The object's count is 1 once it is held here, which the reference checks below rely on: AddRef
  // then answers 2 and the matching Release 1.
  return host::ComPtr<IFrameProcessor>(new FrameProcessor());
}

// The frame describes the image's memory and holds no copy of it, so an operation that writes
// through the frame changes the image, even though the image is passed as const here.
HostFrame FrameOf(const TestImage& image) {
  HostFrame frame{};
  image.view.ToHostFrame(&frame);
  return frame;
}

// The same memory described from its last row upwards, as some hosts hand frames over.
HostFrame NegativeStrideFrameOf(const TestImage& image) {
  HostFrame frame = FrameOf(image);
  // Frame row r then lies r strides before the image's last row: in a 4-row image, frame row 0 is
  // image row 3 and frame row 3 is image row 0.
  frame.pixels = image.view.Row(image.view.height - 1);
  frame.stride = -frame.stride;
  frame.top_down = 1;
  return frame;
}

TEST(FrameProcessor, QueryInterfaceAnswersItsTwoIdentifiers) {
  const auto service = NewService();
  EXPECT_EQ(service->QueryInterface(IID_IFrameProcessor, nullptr), E_FAIL);
  // Starting from a non-null value shows that the failed query itself stores null.
  void* out = &out;
  EXPECT_EQ(service->QueryInterface(IID_IEffectLibrary, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  for (const IID* iid : {&IID_IUnknown, &IID_IFrameProcessor}) {
    ASSERT_EQ(service->QueryInterface(*iid, &out), S_OK);
    EXPECT_EQ(out, static_cast<void*>(service.get()));
    // Each successful query adds a reference that the caller has to give back; an answer of 1
    // shows both that it was added and that just the service's own is left.
    EXPECT_EQ(service->Release(), 1u);
  }
  EXPECT_EQ(service->AddRef(), 2u);
  EXPECT_EQ(service->Release(), 1u);
}

// ---- Bad frames

// Every operation with its frames taken from a list, so that each can be called with
// one of them replaced by a bad frame.
struct Operation {
  // Shown when a check fails, and also used by GoodFormatFor to pick the pixel format, so the
  // names in both places must agree.
  const char* name;
  int frames;
  // Takes an array of frame pointers whose roles depend on the operation: AlphaComposite writes to
  // f[0], while CopyFrame writes to f[1].
  std::function<bool(IFrameProcessor*, HostFrame**)> call;
};

const uint32_t kOrder[4] = {3, 2, 1, 0};
const float kThreshold[4] = {0.1f, 0.2f, 0.3f, 0.4f};
// Left, top, right and bottom, with the last two inclusive, so this covers all of a 4 x 2 frame.
const int32_t kRect[4] = {0, 0, 3, 1};

// The table is built on the first call and lives until the program ends, so references to its
// entries stay valid. Both bad-frame tests loop over it, so an operation without an entry here is
// not covered by them.
const std::vector<Operation>& Operations() {
  static const std::vector<Operation> operations = {
      {"CopyFrame", 2, [](IFrameProcessor* p, HostFrame** f) { return p->CopyFrame(f[0], f[1]); }},
      {"Resize", 2, [](IFrameProcessor* p, HostFrame** f) { return p->Resize(f[0], f[1], 1); }},
      {"ResizeRect", 2,
       [](IFrameProcessor* p, HostFrame** f) { return p->ResizeRect(f[0], kRect, f[1], 1); }},
      {"ReverseChannelOrder", 2,
       [](IFrameProcessor* p, HostFrame** f) { return p->ReverseChannelOrder(f[0], f[1]); }},
      {"YUV422ToBGRA", 2,
       [](IFrameProcessor* p, HostFrame** f) { return p->YUV422ToBGRA(f[0], f[1], 255); }},
      {"BGRAToYUV422", 2,
       [](IFrameProcessor* p, HostFrame** f) { return p->BGRAToYUV422(f[0], f[1]); }},
      {"SetChannel", 1,
       [](IFrameProcessor* p, HostFrame** f) { return p->SetChannel(f[0], 3, 9); }},
      {"AlphaComposite", 3,
       [](IFrameProcessor* p, HostFrame** f) { return p->AlphaComposite(f[0], f[1], f[2], 0); }},
      {"ReorderChannels", 1,
       [](IFrameProcessor* p, HostFrame** f) { return p->ReorderChannels(f[0], kOrder); }},
      {"Premultiply", 1, [](IFrameProcessor* p, HostFrame** f) { return p->Premultiply(f[0]); }},
      {"YCbCrToRGB", 2,
       [](IFrameProcessor* p, HostFrame** f) { return p->YCbCrToRGB(f[0], f[1]); }},
      {"RGBToYCbCr", 2,
       [](IFrameProcessor* p, HostFrame** f) { return p->RGBToYCbCr(f[0], f[1]); }},
      {"FlipVertical", 1, [](IFrameProcessor* p, HostFrame** f) { return p->FlipVertical(f[0]); }},
      {"CopyFlipVertical", 2,
       [](IFrameProcessor* p, HostFrame** f) { return p->CopyFlipVertical(f[0], f[1]); }},
      {"CopyChannel", 2,
       [](IFrameProcessor* p, HostFrame** f) { return p->CopyChannel(f[0], f[1], 0, 1); }},
      {"InvertChannel", 1,
       [](IFrameProcessor* p, HostFrame** f) { return p->InvertChannel(f[0], 1); }},
      {"Square", 1, [](IFrameProcessor* p, HostFrame** f) { return p->Square(f[0]); }},
      {"SquareRoot", 1, [](IFrameProcessor* p, HostFrame** f) { return p->SquareRoot(f[0]); }},
      {"ClampBelow", 1,
       [](IFrameProcessor* p, HostFrame** f) { return p->ClampBelow(f[0], kThreshold); }},
  };
  return operations;
}

// Frames of the layout that suits each operation, all 4 x 2.
uint32_t GoodFormatFor(const std::string& name) {
  // These five names get float pixels, as they do in the pass-through cases below; any other name
  // gets four-byte pixels.
  if (name == "YCbCrToRGB" || name == "RGBToYCbCr" || name == "Square" || name == "SquareRoot" ||
      name == "ClampBelow")
    return kFormatARGBF;
  return kFormatBGRA8;
}

TEST(FrameProcessor, EveryOperationRefusesANullFrame) {
  const auto service = NewService();
  for (const Operation& op : Operations()) {
    for (int bad = 0; bad < op.frames; ++bad) {
      SCOPED_TRACE(std::string(op.name) + " frame " + std::to_string(bad));
      // A deque adds elements at the end without moving the ones already there, so the images stay
      // in place while more are added.
      std::deque<TestImage> images;
      for (int i = 0; i < op.frames; ++i)
        images.emplace_back(4, 2, GoodFormatFor(op.name), BytesPerPixel(GoodFormatFor(op.name)));
      std::vector<HostFrame> frames;
      for (const TestImage& image : images) frames.push_back(FrameOf(image));
      HostFrame* pointers[3] = {};
      // Pointers are taken only after frames has been filled, since a growing vector can move its
      // elements. Entries from op.frames upwards stay null.
      for (int i = 0; i < op.frames; ++i) pointers[i] = i == bad ? nullptr : &frames[i];
      EXPECT_FALSE(op.call(service.get(), pointers));
      for (const TestImage& image : images) EXPECT_TRUE(image.GuardIntact());
    }
  }
}

// A frame of a refused code, and one whose rows are shorter than its width needs: every
// operation answers false and writes nothing, into that frame or any other.
TEST(FrameProcessor, EveryOperationRefusesCodesTwoAndFiveAndShortStrides) {
  const auto service = NewService();
  // The two stride faults differ in height: with one row the stride is not needed to reach another
  // row, yet it must still cover the width.
  enum Fault { kCodeTwo, kCodeFive, kShortStride, kShortStrideOneRow };
  for (const Operation& op : Operations()) {
    for (Fault fault : {kCodeTwo, kCodeFive, kShortStride, kShortStrideOneRow}) {
      for (int bad = 0; bad < op.frames; ++bad) {
        SCOPED_TRACE(std::string(op.name) + " fault " + std::to_string(fault) + " frame " +
                     std::to_string(bad));
        const uint32_t format = GoodFormatFor(op.name);
        std::deque<TestImage> images;
        for (int i = 0; i < op.frames; ++i) {
          images.emplace_back(4, 2, format, BytesPerPixel(format));
          // Each image gets its own seed, so a stray copy from one frame into another shows up as
          // a change.
          images.back().Pattern(static_cast<uint8_t>(i));
        }
        std::vector<std::vector<uint8_t>> before;
        for (const TestImage& image : images) before.push_back(image.Pixels());
        std::vector<HostFrame> frames;
        for (const TestImage& image : images) frames.push_back(FrameOf(image));
        // Only the frame's description is spoiled, not the image behind it, so the saved pixels
        // remain the right thing to compare with.
        HostFrame& broken = frames[bad];
        if (fault == kCodeTwo) broken.format = 2;
        if (fault == kCodeFive) broken.format = 5;
        // One byte short: 4 pixels of 4 bytes need 16 and the stride is 15, or 63 instead of 64
        // with float pixels.
        if (fault == kShortStride) broken.stride = broken.width * broken.bytes_per_pixel - 1;
        if (fault == kShortStrideOneRow) {
          broken.height = 1;
          broken.stride = broken.bytes_per_pixel;
        }
        HostFrame* pointers[3] = {};
        for (int i = 0; i < op.frames; ++i) pointers[i] = &frames[i];
        EXPECT_FALSE(op.call(service.get(), pointers));
        for (size_t i = 0; i < images.size(); ++i) {
          EXPECT_TRUE(images[i].GuardIntact());
          EXPECT_EQ(images[i].Pixels(), before[i]);
        }
      }
    }
  }
}

// ---- The operations that hand over to an image operation

// Each operation of the service gives what its image operation gives on a copy of the
// same frames.
TEST(FrameProcessor, PassesFramesToTheImageOperations) {
  struct Case {
    const char* name;
    // For operations on a single frame the call sees only dst_format, but src_format still decides
    // whether all three images are filled with floats or bytes, so both must be of the same kind.
    uint32_t src_format, dst_format;
    std::function<bool(IFrameProcessor*, HostFrame*, HostFrame*)> service;
    std::function<bool(ImageBuffer*, ImageBuffer*)> direct;
  };
  const Case cases[] = {
      {"ReverseChannelOrder", kFormatBGRA8, kFormatARGB8,
       [](IFrameProcessor* p, HostFrame* s, HostFrame* d) { return p->ReverseChannelOrder(s, d); },
       [](ImageBuffer* s, ImageBuffer* d) { return ReverseChannelOrder(s, d); }},
      {"SetChannel", kFormatARGBF, kFormatARGBF,
       [](IFrameProcessor* p, HostFrame*, HostFrame* d) { return p->SetChannel(d, 2, 51); },
       [](ImageBuffer*, ImageBuffer* d) { return SetChannel(d, 2, 51); }},
      {"ReorderChannels", kFormatBGRA8, kFormatBGRA8,
       [](IFrameProcessor* p, HostFrame*, HostFrame* d) { return p->ReorderChannels(d, kOrder); },
       [](ImageBuffer*, ImageBuffer* d) { return ReorderChannels(d, kOrder); }},
      {"Premultiply", kFormatARGB8, kFormatARGB8,
       [](IFrameProcessor* p, HostFrame*, HostFrame* d) { return p->Premultiply(d); },
       [](ImageBuffer*, ImageBuffer* d) { return Premultiply(d, d); }},
      {"YCbCrToRGB", kFormatARGBF, kFormatARGBF,
       [](IFrameProcessor* p, HostFrame* s, HostFrame* d) { return p->YCbCrToRGB(s, d); },
       [](ImageBuffer* s, ImageBuffer* d) { return YCbCrToRGB(s, d); }},
      {"RGBToYCbCr", kFormatARGBF, kFormatARGBF,
       [](IFrameProcessor* p, HostFrame* s, HostFrame* d) { return p->RGBToYCbCr(s, d); },
       [](ImageBuffer* s, ImageBuffer* d) { return RGBToYCbCr(s, d); }},
      {"CopyChannel", kFormatBGRA8, kFormatGray8,
       [](IFrameProcessor* p, HostFrame* s, HostFrame* d) { return p->CopyChannel(s, d, 2, 0); },
       [](ImageBuffer* s, ImageBuffer* d) { return CopyChannel(s, d, 2, 0); }},
      {"InvertChannel", kFormatBGRAF, kFormatBGRAF,
       [](IFrameProcessor* p, HostFrame*, HostFrame* d) { return p->InvertChannel(d, 1); },
       [](ImageBuffer*, ImageBuffer* d) { return InvertChannel(d, 1); }},
      {"Square", kFormatBGRAF, kFormatBGRAF,
       [](IFrameProcessor* p, HostFrame*, HostFrame* d) { return p->Square(d); },
       [](ImageBuffer*, ImageBuffer* d) { return SquareImage(d); }},
      {"SquareRoot", kFormatARGBF, kFormatARGBF,
       [](IFrameProcessor* p, HostFrame*, HostFrame* d) { return p->SquareRoot(d); },
       [](ImageBuffer*, ImageBuffer* d) { return SquareRootImage(d); }},
      {"ClampBelow", kFormatBGRAF, kFormatBGRAF,
       [](IFrameProcessor* p, HostFrame*, HostFrame* d) { return p->ClampBelow(d, kThreshold); },
       [](ImageBuffer*, ImageBuffer* d) { return ClampBelow(d, kThreshold); }},
  };
  const auto service = NewService();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestImage src = MakeImage(5, 3, c.src_format), dst = MakeImage(5, 3, c.dst_format);
    // Gets the same pattern as dst, so in-place operations start from equal pixels and the
    // channels they leave alone compare equal too.
    TestImage expected = MakeImage(5, 3, c.dst_format);
    const bool floats = c.src_format == kFormatBGRAF || c.src_format == kFormatARGBF;
    floats ? src.FloatPattern(1) : src.Pattern(1);
    floats ? dst.FloatPattern(2) : dst.Pattern(2);
    floats ? expected.FloatPattern(2) : expected.Pattern(2);
    // The direct call's answer is kept, since the service has to return the same one, and the
    // pixels are compared whichever it is.
    const bool result = c.direct(&src.view, &expected.view);
    HostFrame s = FrameOf(src), d = FrameOf(dst);
    EXPECT_EQ(c.service(service.get(), &s, &d), result);
    EXPECT_EQ(dst.Pixels(), expected.Pixels());
    EXPECT_TRUE(dst.GuardIntact());
  }
}

// The images start from the same pattern; one is converted in place through the service, while
// another is the source of a conversion between separate buffers. Storing one channel of a pixel
// before reading the others it depends on would make the two results differ.
TEST(FrameProcessor, YCbCrToRGBOfOneFrameConvertsInPlace) {
  TestImage image = MakeImage(6, 2, kFormatARGBF), expected = MakeImage(6, 2, kFormatARGBF);
  image.FloatPattern(3);
  expected.FloatPattern(3);
  TestImage source = MakeImage(6, 2, kFormatARGBF);
  source.FloatPattern(3);
  ASSERT_TRUE(YCbCrToRGB(&source.view, &expected.view));
  const auto service = NewService();
  HostFrame frame = FrameOf(image);
  ASSERT_TRUE(service->YCbCrToRGB(&frame, &frame));
  EXPECT_EQ(image.Pixels(), expected.Pixels());
}

TEST(FrameProcessor, AlphaCompositeWritesIntoItsFirstFrame) {
  TestImage out = MakeImage(4, 2, kFormatBGRA8), top = MakeImage(4, 2, kFormatBGRA8),
            bottom = MakeImage(4, 2, kFormatBGRA8), expected = MakeImage(4, 2, kFormatBGRA8);
  top.Pattern(5);
  bottom.Pattern(9);
  out.Fill<uint8_t>(0);
  const std::vector<uint8_t> top_before = top.Pixels(), bottom_before = bottom.Pixels();
  // The image operation takes its output third, while the service takes it first. Mixing up the
  // two orders would overwrite an input, which the comparisons with the saved pixels would show.
  ASSERT_TRUE(AlphaCompositeImages(&top.view, &bottom.view, &expected.view, 0));
  const auto service = NewService();
  HostFrame o = FrameOf(out), t = FrameOf(top), b = FrameOf(bottom);
  ASSERT_TRUE(service->AlphaComposite(&o, &t, &b, 0));
  EXPECT_EQ(out.Pixels(), expected.Pixels());
  EXPECT_EQ(top.Pixels(), top_before);
  EXPECT_EQ(bottom.Pixels(), bottom_before);
}

// ---- Copies and flips

TEST(FrameProcessor, CopyFrameCopiesTheCommonAreaAsBytes) {
  const auto service = NewService();
  // Bytes: four per pixel whatever the codes say.
  TestImage src = MakeImage(5, 3, kFormatBGRA8), dst = MakeImage(3, 4, kFormatARGB8);
  src.Pattern(1);
  dst.Fill<uint8_t>(0);
  HostFrame s = FrameOf(src), d = FrameOf(dst);
  ASSERT_TRUE(service->CopyFrame(&s, &d));
  // The common area is 3 x 3, so the destination's row 3 must keep its zeros.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 3; ++x)
      for (int c = 0; c < 4; ++c)
        EXPECT_EQ(dst.Byte(x, y, c), y < 3 ? src.Byte(x, y, c) : 0) << x << " " << y;
  EXPECT_TRUE(dst.GuardIntact());

  // Floats: whole 16-byte pixels.
  TestImage fsrc = MakeImage(3, 2, kFormatBGRAF), fdst = MakeImage(3, 2, kFormatBGRAF);
  fsrc.FloatPattern(4);
  fdst.Fill<float>(0);
  HostFrame fs = FrameOf(fsrc), fd = FrameOf(fdst);
  ASSERT_TRUE(service->CopyFrame(&fs, &fd));
  EXPECT_EQ(fdst.Pixels(), fsrc.Pixels());

  // One-byte frames would be read as four-byte pixels: refused.
  TestImage gray = MakeImage(4, 2, kFormatGray8), gray_dst = MakeImage(4, 2, kFormatGray8);
  HostFrame g = FrameOf(gray), gd = FrameOf(gray_dst);
  EXPECT_FALSE(service->CopyFrame(&g, &gd));
}

TEST(FrameProcessor, FlipVerticalExchangesRowsInWholeFourByteUnits) {
  const auto service = NewService();
  TestImage image = MakeImage(2, 3, kFormatBGRA8);
  image.Pattern(7);
  TestImage original = MakeImage(2, 3, kFormatBGRA8);
  original.Pattern(7);
  HostFrame frame = FrameOf(image);
  ASSERT_TRUE(service->FlipVertical(&frame));
  // With three rows, rows 0 and 2 change places and row 1 maps to itself.
  for (int y = 0; y < 3; ++y)
    for (int i = 0; i < 8; ++i) EXPECT_EQ(image.view.Row(y)[i], original.view.Row(2 - y)[i]);

  // Rows of 6 bytes: one four-byte unit moves, the last two bytes stay.
  TestImage gray = MakeImage(6, 2, kFormatGray8);
  gray.Pattern(3);
  // Pixels() gives the rows without padding, so row 1 starts at index 6: byte 0 of row 0 is
  // expected from index 6, while byte 4 still comes from index 4.
  const std::vector<uint8_t> before = gray.Pixels();
  HostFrame g = FrameOf(gray);
  ASSERT_TRUE(service->FlipVertical(&g));
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(gray.view.Row(0)[i], before[(i < 4 ? 6 : 0) + i]) << i;
    EXPECT_EQ(gray.view.Row(1)[i], before[(i < 4 ? 0 : 6) + i]) << i;
  }
  EXPECT_TRUE(gray.GuardIntact());

  // No pixels or a single row: nothing to do, and true.
  HostFrame empty{};
  // A zeroed frame succeeds, unlike a null frame pointer, which the operation refuses.
  EXPECT_TRUE(service->FlipVertical(&empty));
}

TEST(FrameProcessor, CopyFlipVerticalReversesTheRowsOfTheCommonPart) {
  const auto service = NewService();
  // The common part is 2 x 3 pixels and the flip goes by its height, not the source's: destination
  // row 0 takes source row 2, and source row 3 is not used.
  TestImage src = MakeImage(3, 4, kFormatBGRA8), dst = MakeImage(2, 3, kFormatBGRA8);
  src.Pattern(2);
  dst.Fill<uint8_t>(0);
  for (const bool negative : {false, true}) {
    SCOPED_TRACE(negative);
    HostFrame s = negative ? NegativeStrideFrameOf(src) : FrameOf(src), d = FrameOf(dst);
    ASSERT_TRUE(service->CopyFlipVertical(&s, &d));
    // Three rows of 8 bytes; a negative stride describes the same rows from the other
    // end, which the view turns around again.
    for (int y = 0; y < 3; ++y)
      for (int i = 0; i < 8; ++i) EXPECT_EQ(dst.view.Row(y)[i], src.view.Row(2 - y)[i]) << y;
    EXPECT_TRUE(dst.GuardIntact());
  }
}

// ---- Packed 4:2:2

TEST(FrameProcessor, YUV422UnpacksStudioRangeWithFlooringFormulas) {
  const auto service = NewService();
  TestImage yuv(2, 1, 0, 2), bgra = MakeImage(2, 1, kFormatBGRA8);
  // The bytes are Y, Cb, Y, Cr. At Y = 16, blue comes to 1220544 + 16919808 - 18140365 = -13,
  // which the shift floors to -1 and the clamp raises to 0. At Y = 235 the sum is 16706183, and
  // the shift gives 254, just short of 255.
  const uint8_t packed[4] = {16, 128, 235, 128};
  std::copy(packed, packed + 4, yuv.view.Row(0));
  HostFrame s = FrameOf(yuv), d = FrameOf(bgra);
  ASSERT_TRUE(service->YUV422ToBGRA(&s, &d, 255));
  const std::vector<uint8_t> expected = {0, 0, 0, 255, 254, 254, 254, 255};
  EXPECT_EQ(bgra.Pixels(), expected);
  EXPECT_TRUE(bgra.GuardIntact());
}

TEST(FrameProcessor, YUV422PacksBlackAndWhiteToStudioRange) {
  const auto service = NewService();
  for (const uint8_t level : {0, 255}) {
    TestImage bgra = MakeImage(2, 1, kFormatBGRA8), yuv(2, 1, 0, 2);
    bgra.Fill<uint8_t>(level);
    HostFrame s = FrameOf(bgra), d = FrameOf(yuv);
    ASSERT_TRUE(service->BGRAToYUV422(&s, &d));
    // Black gives 1081344 >> 16, which is 16.5 floored to 16, and white gives 15436824 >> 16 =
    // 235. The chroma weights cancel out for equal channels, leaving 128.
    const uint8_t y = level == 0 ? 16 : 235;
    EXPECT_EQ(yuv.Pixels(), (std::vector<uint8_t>{y, 128, y, 128}));
    EXPECT_TRUE(yuv.GuardIntact());
  }
}

// The formulas, pixel by pixel, against the kit's row loops on a pattern wide enough for
// their vector paths, with an odd width whose last pixel is its own pair.
struct Yuv {
  int y, cb, cr;
};

// Luma belongs to the pixel chosen by which, while chroma uses sums over both pixels; the shift of
// 17 in place of 16 halves those sums. Two full blue pixels give b = 510 and (28770 * 510 + 16384)
// >> 17 = 112, so Cb is 240. Negative sums must round down: two full yellow pixels give -112 and a
// Cb of 16.
Yuv ReferencePack(const uint8_t* p0, const uint8_t* p1, int which) {
  const uint8_t* p = which == 0 ? p0 : p1;
  const int b = p0[0] + p1[0], g = p0[1] + p1[1], r = p0[2] + p1[2];
  return {(6423 * p[0] + 33030 * p[1] + 16843 * p[2] + 1081344) >> 16,
          (128 + ((28770 * b - 19071 * g - 9699 * r + 16384) >> 17)) & 255,
          (128 + ((28770 * r - 24117 * g - 4653 * b + 16384) >> 17)) & 255};
}

int Clamp(int v) {
  return std::clamp(v, 0, 255);
}

TEST(FrameProcessor, YUV422FollowsTheFormulasOverOddWidths) {
  const auto service = NewService();
  for (const int width : {67, 66}) {
    SCOPED_TRACE(width);
    TestImage bgra = MakeImage(width, 3, kFormatBGRA8), yuv(width, 3, 0, 2);
    bgra.Pattern(11);
    HostFrame s = FrameOf(bgra), d = FrameOf(yuv);
    ASSERT_TRUE(service->BGRAToYUV422(&s, &d));
    EXPECT_TRUE(yuv.GuardIntact());
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < width; ++x) {
        const int pair = x / 2 * 2;
        const uint8_t* p0 = &bgra.Byte(pair, y);
        // At width 67, pixel 66 has no partner and stands in for both, so its chroma sums are
        // twice its own values.
        const uint8_t* p1 = pair + 1 < width ? &bgra.Byte(pair + 1, y) : p0;
        const Yuv e = ReferencePack(p0, p1, x - pair);
        ASSERT_EQ(yuv.Byte(x, y, 0), e.y) << x << " " << y;
        // Even pixels carry Cb and odd ones Cr beside their luma, so an odd width ends on a Cb
        // without a Cr.
        ASSERT_EQ(yuv.Byte(x, y, 1), x % 2 == 0 ? e.cb : e.cr) << x << " " << y;
      }

    TestImage back = MakeImage(width, 3, kFormatBGRA8);
    HostFrame packed = FrameOf(yuv), out = FrameOf(back);
    ASSERT_TRUE(service->YUV422ToBGRA(&packed, &out, 77));
    EXPECT_TRUE(back.GuardIntact());
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < width; ++x) {
        const int luma = 76284 * yuv.Byte(x, y, 0);
        const int cb = x % 2 == 0 ? yuv.Byte(x, y, 1) : yuv.Byte(x - 1, y, 1);
        // The last pixel of an odd row has no Cr in its own pair and takes the one from the pair
        // before: at width 67, pixel 66 reads it from pixel 65.
        const int cr =
            x % 2 == 1 ? yuv.Byte(x, y, 1) : yuv.Byte(x == width - 1 ? x - 1 : x + 1, y, 1);
        ASSERT_EQ(back.Byte(x, y, 0), Clamp((luma + 132186 * cb - 18140365) >> 16)) << x;
        ASSERT_EQ(back.Byte(x, y, 1), Clamp((luma - 25690 * cb - 53281 * cr + 8887730) >> 16));
        ASSERT_EQ(back.Byte(x, y, 2), Clamp((luma + 104595 * cr - 14608761) >> 16)) << x;
        ASSERT_EQ(back.Byte(x, y, 3), 77);
      }
  }
}

TEST(FrameProcessor, YUV422RefusesNarrowFramesAndNegativeStrides) {
  const auto service = NewService();
  // A width of 1 cannot fill even one pair, and both directions refuse it, while the odd width of
  // 67 above is accepted.
  TestImage bgra = MakeImage(1, 2, kFormatBGRA8), yuv(1, 2, 0, 2);
  HostFrame s = FrameOf(yuv), d = FrameOf(bgra);
  EXPECT_FALSE(service->YUV422ToBGRA(&s, &d, 255));
  EXPECT_FALSE(service->BGRAToYUV422(&d, &s));

  TestImage wide = MakeImage(4, 2, kFormatBGRA8), packed(4, 2, 0, 2);
  // Negative strides are tried on the packed side first and then on the BGRA side, each time with
  // an ordinary frame opposite, so one such frame is enough for a refusal.
  HostFrame w = FrameOf(wide), p = NegativeStrideFrameOf(packed);
  EXPECT_FALSE(service->YUV422ToBGRA(&p, &w, 255));
  EXPECT_FALSE(service->BGRAToYUV422(&w, &p));
  w = NegativeStrideFrameOf(wide);
  p = FrameOf(packed);
  EXPECT_FALSE(service->YUV422ToBGRA(&p, &w, 255));
  EXPECT_FALSE(service->BGRAToYUV422(&w, &p));
  // Packed rows of the common width must fit: 4 pixels need 8 bytes.
  p.stride = 7;
  w = FrameOf(wide);
  EXPECT_FALSE(service->YUV422ToBGRA(&p, &w, 255));
  EXPECT_TRUE(wide.GuardIntact());
  EXPECT_TRUE(packed.GuardIntact());
}

// ---- Resizing

TEST(FrameProcessor, ResizeInterpolatesByMode) {
  const auto service = NewService();
  TestImage src = MakeImage(4, 2, kFormatBGRA8);
  src.Pattern(5);
  // Nearest neighbour doubles every pixel.
  TestImage nearest = MakeImage(8, 4, kFormatBGRA8);
  HostFrame s = FrameOf(src), n = FrameOf(nearest);
  ASSERT_TRUE(service->Resize(&s, &n, 0));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x)
      for (int c = 0; c < 4; ++c) ASSERT_EQ(nearest.Byte(x, y, c), src.Byte(x / 2, y / 2, c));
  EXPECT_TRUE(nearest.GuardIntact());

  // Linear halving meets each pair of pixels halfway: their rounded mean, in both
  // directions.
  TestImage half = MakeImage(2, 1, kFormatBGRA8);
  HostFrame h = FrameOf(half);
  ASSERT_TRUE(service->Resize(&s, &h, 1));
  for (int x = 0; x < 2; ++x)
    for (int c = 0; c < 4; ++c) {
      // The four source pixels weigh the same, and adding 2 before dividing by 4 rounds halves up:
      // a sum of 10 has a mean of 2.5 and gives 3.
      const int sum = src.Byte(2 * x, 0, c) + src.Byte(2 * x + 1, 0, c) + src.Byte(2 * x, 1, c) +
                      src.Byte(2 * x + 1, 1, c);
      EXPECT_EQ(half.Byte(x, 0, c), (sum + 2) / 4) << x << " " << c;
    }

  // Any mode past 2 is linear; every mode at the same size copies.
  TestImage big = MakeImage(13, 7, kFormatBGRA8);
  big.Pattern(1);
  for (const uint32_t mode : {0u, 1u, 2u, 7u}) {
    SCOPED_TRACE(mode);
    TestImage same = MakeImage(13, 7, kFormatBGRA8);
    HostFrame b = FrameOf(big), o = FrameOf(same);
    ASSERT_TRUE(service->Resize(&b, &o, mode));
    EXPECT_EQ(same.Pixels(), big.Pixels());
  }
  // The size has to change here, since at equal sizes every mode tried above gives the same copy.
  TestImage linear = MakeImage(9, 5, kFormatBGRA8), seven = MakeImage(9, 5, kFormatBGRA8);
  HostFrame b = FrameOf(big), l = FrameOf(linear), v = FrameOf(seven);
  ASSERT_TRUE(service->Resize(&b, &l, 1));
  ASSERT_TRUE(service->Resize(&b, &v, 7));
  EXPECT_EQ(seven.Pixels(), linear.Pixels());
}

// Cubic interpolation is the one the image operations resize with, for whole frames and
// for blocks of bytes and floats alike.
TEST(FrameProcessor, CubicIsTheImageOperationsCubic) {
  const auto service = NewService();
  for (const uint32_t format : {kFormatBGRA8, kFormatBGRAF}) {
    SCOPED_TRACE(format);
    TestImage src = MakeImage(23, 11, format);
    format == kFormatBGRA8 ? src.Pattern(4) : src.FloatPattern(4);
    TestImage dst = MakeImage(37, 15, format), expected = MakeImage(37, 15, format);
    // The service's rectangle includes its right and bottom edges, while the image operation's
    // excludes them. Columns 2 to 18 are therefore 2 and 19 in src_rect, 17 wide, and rows 3 to 9
    // are 3 and 10, 7 high.
    const int32_t rect[4] = {2, 3, 18, 9};
    const int32_t src_rect[4] = {2, 3, 19, 10}, dst_rect[4] = {0, 0, 37, 15};
    ASSERT_TRUE(ResizeRect(&src.view, &expected.view, src_rect, dst_rect));
    HostFrame s = FrameOf(src), d = FrameOf(dst);
    ASSERT_TRUE(service->ResizeRect(&s, rect, &d, 2));
    EXPECT_EQ(dst.Pixels(), expected.Pixels());
    EXPECT_TRUE(dst.GuardIntact());
    if (format != kFormatBGRA8) continue;
    ASSERT_TRUE(ResizeImage(&src.view, &expected.view));
    ASSERT_TRUE(service->Resize(&s, &d, 2));
    EXPECT_EQ(dst.Pixels(), expected.Pixels());
  }
}

// A patterned source and a destination of one format, and the host frames of the two.
struct ResizeJob {
  // The frames are made last because they point into the memory of src and dst, so a job has to
  // stay alive while s or d is in use.
  ResizeJob(int src_width, int src_height, int dst_width, int dst_height, uint32_t format, int seed)
      : src(MakeImage(src_width, src_height, format)),
        dst(MakeImage(dst_width, dst_height, format)) {
    format == kFormatBGRAF ? src.FloatPattern(seed) : src.Pattern(seed);
    s = FrameOf(src);
    d = FrameOf(dst);
  }
  // The tests unpack a job with a structured binding, which goes by declaration order, so src,
  // dst, s and d must stay in this order.
  TestImage src, dst;
  HostFrame s, d;
};

TEST(FrameProcessor, ResizeRectCutsTheRectangleToTheDestination) {
  const auto service = NewService();
  ResizeJob job(1920, 1080, 200, 100, kFormatBGRA8, 3);
  auto& [src, dst, s, d] = job;
  // A 100 x 50 block scaled by 2.
  const int32_t block[4] = {10, 20, 109, 69};
  ASSERT_TRUE(service->ResizeRect(&s, block, &d, 0));
  // Destination pixel (5, 3) comes from (10 + 2, 20 + 1) = (12, 21), and each four-byte pixel is
  // compared as one 32-bit value.
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x)
      ASSERT_EQ(dst.At<uint32_t>(x, y), src.At<uint32_t>(10 + x / 2, 20 + y / 2)) << x << " " << y;
  // A 400 x 200 rectangle cut to the top-left 200 x 100, copied unscaled.
  const int32_t large[4] = {0, 0, 399, 199};
  // Mode 2 would blend pixels if it scaled; an exact match shows that the rectangle is cut, not
  // shrunk to half its size.
  ASSERT_TRUE(service->ResizeRect(&s, large, &d, 2));
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) ASSERT_EQ(dst.At<uint32_t>(x, y), src.At<uint32_t>(x, y));
  EXPECT_TRUE(dst.GuardIntact());
}

TEST(FrameProcessor, ResizeRectOfFloatsStartsAtWholeFloatPixels) {
  const auto service = NewService();
  ResizeJob job(8, 4, 4, 2, kFormatBGRAF, 1);
  auto& [src, dst, s, d] = job;
  // The block is 4 x 2 like the destination, so linear mode copies it exactly. Its first pixel
  // lies 3 * 16 = 48 bytes into the row; counting 4 bytes per pixel would start at byte 12, inside
  // pixel 0.
  const int32_t rect[4] = {3, 1, 6, 2};
  ASSERT_TRUE(service->ResizeRect(&s, rect, &d, 1));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x)
      for (int c = 0; c < 4; ++c) EXPECT_EQ(dst.Float(x, y, c), src.Float(3 + x, 1 + y, c));
  EXPECT_TRUE(dst.GuardIntact());
}

TEST(FrameProcessor, ResizeRectRefusesRectanglesOutsideTheSourceAndOtherCodes) {
  const auto service = NewService();
  ResizeJob job(8, 4, 4, 2, kFormatBGRA8, 1);
  auto& [src, dst, s, d] = job;
  dst.Fill<uint8_t>(0);
  // The source's last column is 7 and its last row 3. In order, the cases are a left and a top
  // edge below zero, a right edge of 8, a bottom edge of 4, right before left, and bottom above
  // top.
  const int32_t outside[][4] = {{-1, 0, 3, 1}, {0, -1, 3, 1}, {5, 0, 8, 1},
                                {0, 2, 3, 4},  {3, 0, 2, 1},  {0, 3, 3, 2}};
  for (const auto& rect : outside) EXPECT_FALSE(service->ResizeRect(&s, rect, &d, 1));
  EXPECT_FALSE(service->ResizeRect(&s, nullptr, &d, 1));
  TestImage gray = MakeImage(8, 4, kFormatGray8);
  HostFrame g = FrameOf(gray);
  // kRect lies inside this frame, so it is the one-byte format that has to be refused.
  EXPECT_FALSE(service->ResizeRect(&g, kRect, &d, 1));
  EXPECT_EQ(dst.Pixels(), std::vector<uint8_t>(4 * 2 * 4, 0));
  EXPECT_TRUE(dst.GuardIntact());
}

}  // namespace
