// The curved four-corner matte and its passes on the real GL stack, against the CPU
// matte operations. Bounds:
// - hard-edged mattes: the GPU fills the polygon by pixel centres, the CPU removes the
//   pixels its outline is drawn on, so the two may differ only within two pixels of the
//   CPU matte's edge; everywhere else they agree exactly;
// - feathered mattes: the GPU's box passes stand for the CPU's tents of the same width (a
//   box blurs wider) and the edge may sit up to two pixels apart, so each GPU value lies
//   within 0.2 of the range of the CPU values over the 5 x 5 pixels around it, and the
//   two differ by at most 0.08 on average over the frame;
// - the blur pass against a box blur with a constant border: 1/255 (8-bit, one rounding
//   per pass) or 1e-5 (float);
// - composites against ApplyMask and ShowMaskView, 1e-5 on float frames; on 8-bit frames
//   2/255 against ApplyMask (the CPU scales 8-bit samples by 255/256) and 3/255 against
//   ShowMaskView (which also dims by the byte factor 76/255 and rounds three times).

#include "gpu/matte_passes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "framework/image_buffer.h"
#include "imageops/curved_quad_mask.h"
#include "imageops/mattes.h"
#include "tests/gpu/gl_test_env.h"

namespace gputest {
namespace {

// One level of an 8-bit sample, as a fraction.
constexpr float kByteStep = 1.0f / 255.0f;
// Four x, y pairs in fractions of the frame. They run row by row, (0,0), (1,0), (0,1), (1,1), and
// not around the outline; the other corner lists here keep the same order.
const float kFrameCorners[8] = {0, 0, 1, 0, 0, 1, 1, 1};

// A keep matte (1 stays, 0 goes) in memory rows.
struct Matte {
  int32_t width, height;
  std::vector<float> keep;
  // The cast comes before the multiplication so that the index is computed in size_t. There is no
  // range check, so callers clamp.
  float at(int32_t x, int32_t y) const { return keep[static_cast<size_t>(y) * width + x]; }
};

// One set of matte arguments; top_down is the row order given to both the CPU and the GPU side.
struct MatteCase {
  const char* name;
  float corners[8];
  float curve;
  bool keep_inside;
  uint8_t top_down;
};

// Runs the CPU operation on tightly packed buffers and converts its one-channel result to floats
// from 0 to 1. The checks are EXPECT because gtest's fatal ones need a function that returns void.
Matte CpuMatte(int32_t w, int32_t h, bool is_float, uint8_t top_down, const FrameInfo* info,
               const float corners[8], float curve, float feather, bool keep_inside) {
  // Bytes per sample, not per pixel: the four-channel frame takes 16 or 4 bytes a pixel, the matte
  // 4 or 1.
  const int32_t bpp = is_float ? 4 : 1;
  std::vector<uint8_t> frame(static_cast<size_t>(w) * h * 4 * bpp);
  std::vector<uint8_t> matte(static_cast<size_t>(w) * h * bpp);
  ImageBuffer src, mask;
  EXPECT_TRUE(src.Attach(frame.data(), w, h, w * 4 * bpp, 4 * bpp,
                         is_float ? kFormatBGRAF : kFormatBGRA8, top_down));
  EXPECT_TRUE(mask.Attach(matte.data(), w, h, w * bpp, bpp, is_float ? kFormatGrayF : kFormatGray8,
                          top_down));
  EXPECT_TRUE(
      BuildCurvedQuadMask(&src, &mask, nullptr, info, corners, curve, feather, keep_inside));
  Matte out{w, h, std::vector<float>(static_cast<size_t>(w) * h)};
  for (size_t i = 0; i < out.keep.size(); ++i) {
    if (is_float) {
      // Copied bytewise because the buffer is an array of bytes and not of floats.
      std::memcpy(&out.keep[i], &matte[i * 4], 4);
    } else {
      // 0 and 255 become exactly 0 and 1, which the exact comparison of hard mattes relies on.
      out.keep[i] = matte[i] / 255.0f;
    }
  }
  return out;
}

// Pixels of a and b that differ lie within two pixels of a's edge.
void ExpectSameAwayFromTheEdge(const Matte& a, const Matte& b) {
  for (int32_t y = 0; y < a.height; ++y) {
    for (int32_t x = 0; x < a.width; ++x) {
      // An exact comparison, meant for hard mattes whose values are 0 or 1.
      if (a.at(x, y) == b.at(x, y)) continue;
      bool near_edge = false;
      for (int32_t dy = -2; dy <= 2 && !near_edge; ++dy) {
        for (int32_t dx = -2; dx <= 2; ++dx) {
          // Clamping repeats the border pixels, so the frame's border does not count as an edge:
          // at x = 0 an offset of -2 looks at pixel 0 again.
          const int32_t nx = std::clamp(x + dx, 0, a.width - 1);
          const int32_t ny = std::clamp(y + dy, 0, a.height - 1);
          // An edge is a different value in a within the 5 x 5 pixels around. If a is uniform
          // there is no edge, and no difference at all is allowed.
          if (a.at(nx, ny) != a.at(x, y)) near_edge = true;
        }
      }
      // Leaves this function at the first bad pixel; the calling test goes on with its next case.
      ASSERT_TRUE(near_edge) << "pixel (" << x << ", " << y << ") differs away from the edge: "
                             << a.at(x, y) << " against " << b.at(x, y);
    }
  }
}

FrameInfo Info(uint32_t flags, double aspect, int16_t field_code) {
  // Zeroed first, so fields that are not set here are zero and not random.
  FrameInfo info{};
  info.flags = flags;
  info.pixel_aspect = aspect;
  info.field_code = field_code;
  return info;
}

class MattePassTest : public GLTest {
 protected:
  // Draws the matte on the GPU and gives its keep amounts.
  Matte GpuMatte(int32_t w, int32_t h, bool is_float, uint8_t top_down, const FrameInfo* info,
                 const float corners[8], float curve, float feather, bool keep_inside) {
    // A kept texture, which ExtraTextures does not count; that is why 0 can be expected below
    // while the matte still exists.
    GPUFrame* matte = EmptyKept(w, h, is_float ? kFormatBGRAF : kFormatBGRA8);
    // Has to be set before drawing, so that the rows come out in the same order as in the CPU
    // matte.
    matte->orientation = top_down;
    helper_.SetupView(10.0f, 10.0f);
    EXPECT_TRUE(
        DrawMatteGPU(helper_, matte, info, corners, curve, feather, keep_inside, nullptr));
    EXPECT_EQ(ExtraTextures(), 0) << "a working texture was not released";
    const Image image = Download(*matte);
    Matte out{w, h, std::vector<float>(static_cast<size_t>(w) * h)};
    // The texture holds the amount removed, the reverse of the CPU matte: a sample of 0 becomes a
    // keep of 1. Index 2 of the four samples is red in BGRA order.
    for (size_t i = 0; i < out.keep.size(); ++i) out.keep[i] = 1.0f - image.samples[i * 4 + 2];
    return out;
  }

  // Points at the fixture's helper, which belongs to the base class and therefore exists before
  // this member.
  GPUPassHelper passes_{&helper_};
};

// The skewed corners return with different curves, with the outside kept and with bottom-up rows,
// so a failure in one of them points at what changed. The last two cases enclose no area, and
// corners outside 0 to 1 check that the drawing is clipped to the frame.
const MatteCase kHardCases[] = {
    {"inset rectangle", {0.2f, 0.8f, 0.8f, 0.8f, 0.2f, 0.2f, 0.8f, 0.2f}, 0.0f, true, 1},
    {"skewed, curved", {0.1f, 0.9f, 0.7f, 0.95f, 0.25f, 0.05f, 0.95f, 0.3f}, 0.3f, true, 1},
    {"full curve", {0.15f, 0.85f, 0.85f, 0.85f, 0.15f, 0.15f, 0.85f, 0.15f}, 1.0f, true, 1},
    {"outside removed", {0.1f, 0.9f, 0.7f, 0.95f, 0.25f, 0.05f, 0.95f, 0.3f}, 0.6f, false, 1},
    {"bottom-up rows", {0.1f, 0.9f, 0.7f, 0.95f, 0.25f, 0.05f, 0.95f, 0.3f}, 0.5f, true, 0},
    {"corners beyond the frame", {-0.5f, 1.5f, 0.8f, 2.0f, 0.3f, -1.0f, 3.0f, 0.1f}, 0.2f, true, 1},
    {"all corners equal", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, 0.5f, true, 1},
    {"collinear corners", {0.1f, 0.5f, 0.5f, 0.5f, 0.3f, 0.5f, 0.9f, 0.5f}, 0.0f, false, 1},
};

TEST_F(MattePassTest, HardEdgedMattesMatchTheCpuMatteAwayFromTheEdge) {
  for (const bool is_float : {false, true}) {
    for (const MatteCase& c : kHardCases) {
      SCOPED_TRACE(std::string(c.name) + (is_float ? ", float" : ", 8-bit"));
      const Matte cpu = CpuMatte(77, 53, is_float, c.top_down, nullptr, c.corners, c.curve, 0.0f,
                                 c.keep_inside);
      const Matte gpu = GpuMatte(77, 53, is_float, c.top_down, nullptr, c.corners, c.curve, 0.0f,
                                 c.keep_inside);
      // Checked before the comparison: a blended value would differ from the CPU's 0 or 1 and be
      // excused near an edge.
      for (float v : gpu.keep) ASSERT_TRUE(v == 0.0f || v == 1.0f) << "a hard edge has no blend";
      ExpectSameAwayFromTheEdge(cpu, gpu);
    }
  }
}

TEST_F(MattePassTest, FrameCornersKeepOrRemoveTheWholeFrame) {
  for (const bool keep_inside : {true, false}) {
    const Matte gpu = GpuMatte(31, 17, false, 1, nullptr, kFrameCorners, 0.0f, 0.0f, keep_inside);
    // Exact and without an edge allowance, since every pixel centre lies inside the polygon. A
    // single uncovered row or column fails here.
    for (float v : gpu.keep) ASSERT_EQ(v, keep_inside ? 1.0f : 0.0f);
  }
}

TEST_F(MattePassTest, FeatheredMattesFollowTheCpuFeather) {
  // The first has non-square pixels and no field flag, the second is field-based without the
  // aspect flag, so the two influences are tested apart.
  const FrameInfo wide = Info(kFramePixelAspectValid, 1.5, 3);
  const FrameInfo fields = Info(kFrameFieldBased, 1.0, 1);
  struct Case {
    const char* name;
    int32_t width, height;
    const FrameInfo* info;
    float feather;
    bool keep_inside;
  };
  // The last case's blur size is above 250, so it is blurred at 200 x 160 and scaled back.
  const Case cases[] = {
      {"smallest blur", 96, 64, nullptr, 0.02f, true},
      {"wide blur", 96, 64, nullptr, 0.3f, true},
      {"outside removed", 96, 64, nullptr, 0.3f, false},
      {"wide pixels", 96, 64, &wide, 0.2f, true},
      {"field-based", 96, 64, &fields, 0.2f, false},
      {"reduced", 400, 320, &fields, 1.0f, true},
  };
  // The skewed corners again, with no two sides parallel to each other, so an exchange of width
  // and height would not go unnoticed.
  const float corners[8] = {0.1f, 0.9f, 0.7f, 0.95f, 0.25f, 0.05f, 0.95f, 0.3f};
  for (const bool is_float : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (is_float ? ", float" : ", 8-bit"));
      const Matte cpu = CpuMatte(c.width, c.height, is_float, 1, c.info, corners, 0.4f, c.feather,
                                 c.keep_inside);
      const Matte gpu = GpuMatte(c.width, c.height, is_float, 1, c.info, corners, 0.4f, c.feather,
                                 c.keep_inside);
      // Radius 2 means the 5 x 5 pixels around. If the CPU values there run from 0.3 to 0.5, a GPU
      // value of 0.65 lies 0.15 outside and passes, while 0.75 fails.
      EXPECT_LE(ShiftedDifference(cpu.keep, gpu.keep, c.width, c.height, 2), 0.2f);
      // Catches a matte that is slightly off nearly everywhere, which the bound for single pixels
      // would let through.
      EXPECT_LE(MeanDifference(cpu.keep, gpu.keep), 0.08f);
    }
  }
}

TEST_F(MattePassTest, DrawMatteRefusesUnusableFrames) {
  // All zero, so it has no texture.
  GPUFrame empty{};
  GPUFrame* matte = EmptyKept(8, 8, kFormatBGRA8);
  helper_.SetupView(10.0f, 10.0f);
  // One argument is spoiled per call: an empty matte, no matte, no corners, and an empty frame as
  // the last argument.
  EXPECT_FALSE(DrawMatteGPU(helper_, &empty, nullptr, kFrameCorners, 0, 0, true, nullptr));
  EXPECT_FALSE(DrawMatteGPU(helper_, nullptr, nullptr, kFrameCorners, 0, 0, true, nullptr));
  EXPECT_FALSE(DrawMatteGPU(helper_, matte, nullptr, nullptr, 0, 0, true, nullptr));
  EXPECT_FALSE(DrawMatteGPU(helper_, matte, nullptr, kFrameCorners, 0, 0, true, &empty));
  // A refused call must not leave a working texture behind.
  EXPECT_EQ(ExtraTextures(), 0);
}

// The box blur of the matte passes: columns of ry, then rows of rx, constant border.
Image CpuMatteBlur(const Image& in, int32_t rx, int32_t ry, float border) {
  auto pass = [border](const Image& from, int32_t n, bool vertical) {
    // The result is a separate copy, so the pass reads samples it has not yet changed.
    Image out = from;
    // A size of 0 averages one sample, the pixel itself, and so leaves the image as it was.
    const int32_t count = std::max(n, 1);
    // Odd sizes are centred: 5 covers -2 to 2. Even ones reach one further forward: 4 starts at 1
    // - 2 = -1 and covers -1 to 2.
    const int32_t first = n / 2 == 0 ? 0 : (n % 2 == 1 ? -(n / 2) : 1 - n / 2);
    for (int32_t y = 0; y < from.height; ++y) {
      for (int32_t x = 0; x < from.width; ++x) {
        for (int c = 0; c < 4; ++c) {
          double sum = 0;
          for (int32_t i = 0; i < count; ++i) {
            const int32_t sx = vertical ? x : x + first + i;
            const int32_t sy = vertical ? y + first + i : y;
            const bool inside = sx >= 0 && sy >= 0 && sx < from.width && sy < from.height;
            // Samples outside still count in the mean. With a size of 5 at the first pixel, two of
            // the five are the border value.
            sum += inside ? from.at(sx, sy, c) : border;
          }
          const float mean = static_cast<float>(sum / count);
          // An 8-bit texture rounds what each pass stores, so the reference rounds after each pass
          // too.
          out.at(x, y, c) = IsFloatFormat(from.format) ? mean : std::round(mean * 255) / 255;
        }
      }
    }
    return out;
  };
  // Columns first: with the rounding in between, the other order could give different 8-bit
  // values.
  return pass(pass(in, ry, true), rx, false);
}

TEST_F(MattePassTest, MatteBlurIsABoxBlurWithTheOutsideAsBorder) {
  struct Case {
    int32_t rx, ry;
  };
  for (const uint32_t format : {kFormatBGRA8, kFormatBGRAF}) {
    const Image image = RandomImage(37, 23, format, 11);
    GPUFrame* source = UploadKept(image);
    GPUFrame* destination = EmptyKept(37, 23, format);
    // Odd with even, no blur at all, two odd sizes, and a blur in one direction only, since a size
    // of 1 changes nothing.
    for (const Case c : {Case{5, 4}, Case{0, 0}, Case{3, 9}, Case{12, 1}}) {
      for (const bool keep_inside : {true, false}) {
        SCOPED_TRACE(testing::Message() << "format " << format << ", rx " << c.rx << ", ry "
                                        << c.ry << ", keep inside " << keep_inside);
        // The destination is reused from round to round, so pixels that a pass failed to write
        // would keep an older result and show up as a difference.
        ASSERT_TRUE(
            MatteBlurPass(passes_, source, destination, c.rx, c.ry, nullptr, keep_inside));
        EXPECT_EQ(ExtraTextures(), 0);
        // The images stand for removal amounts. When the inside is kept, the area beyond the frame
        // counts as removed and the border is 1; otherwise it is 0.
        const Image expected = CpuMatteBlur(image, c.rx, c.ry, keep_inside ? 1.0f : 0.0f);
        // The extra 1e-6 absorbs float error in values that are exactly one level apart.
        EXPECT_LE(MaxDifference(Download(*destination), expected),
                  IsFloatFormat(format) ? 1e-5f : kByteStep + 1e-6f);
      }
    }
  }
}

TEST_F(MattePassTest, MatteBlurRefusesBadArguments) {
  GPUFrame* a = EmptyKept(8, 8, kFormatBGRA8);
  GPUFrame* b = EmptyKept(8, 8, kFormatBGRA8);
  GPUFrame* other_size = EmptyKept(9, 8, kFormatBGRA8);
  GPUFrame* other_kind = EmptyKept(8, 8, kFormatBGRAF);
  GPUFrame empty{};
  EXPECT_FALSE(MatteBlurPass(passes_, a, b, -1, 3, nullptr, true));
  EXPECT_FALSE(MatteBlurPass(passes_, a, b, 3, -1, nullptr, true));
  EXPECT_FALSE(MatteBlurPass(passes_, a, other_size, 3, 3, nullptr, true));
  EXPECT_FALSE(MatteBlurPass(passes_, a, other_kind, 3, 3, nullptr, true));
  // The sixth argument is an optional frame, null elsewhere; when given, its size has to match
  // too.
  EXPECT_FALSE(MatteBlurPass(passes_, a, b, 3, 3, other_size, true));
  EXPECT_FALSE(MatteBlurPass(passes_, &empty, b, 3, 3, nullptr, true));
  // A pass helper that wraps no GPU helper.
  GPUPassHelper without_helper(nullptr);
  EXPECT_FALSE(MatteBlurPass(without_helper, a, b, 3, 3, nullptr, true));
  // The same frames with nothing wrong are accepted, so the refusals above came from the argument
  // that was changed.
  EXPECT_TRUE(MatteBlurPass(passes_, a, b, 3, 3, nullptr, true));
  EXPECT_EQ(ExtraTextures(), 0);
}

TEST_F(MattePassTest, ProgramsCanBeMade) {
  EXPECT_TRUE(CheckMatteBlurPrograms(passes_));
  EXPECT_TRUE(CheckGarbageMattePrograms(helper_));
}

// A CPU keep matte of random values and the GPU matte (removal) texture of it.
struct MattePair {
  std::vector<uint8_t> bytes;  // one sample per pixel, the CPU matte's type
  Image removal;               // in every colour channel
};

MattePair RandomMatte(int32_t w, int32_t h, bool is_float, uint32_t seed) {
  const Image keep = RandomImage(w, h, is_float ? kFormatBGRAF : kFormatBGRA8, seed);
  // The copy supplies size and format; its samples are overwritten below.
  MattePair pair{{}, keep};
  const size_t pixels = static_cast<size_t>(w) * h;
  pair.bytes.resize(pixels * (is_float ? 4 : 1));
  for (size_t p = 0; p < pixels; ++p) {
    // The first channel of the random pixel alone decides the keep amount.
    const float k = keep.samples[p * 4];
    if (is_float) {
      std::memcpy(&pair.bytes[p * 4], &k, 4);
    } else {
      // Rounded, not cut: a product just below a whole level, through float error, would otherwise
      // land one level lower.
      pair.bytes[p] = static_cast<uint8_t>(std::lround(k * 255));
    }
    // A keep of 0.25 gives 0.75 in the three colour channels. Alpha is 1 throughout.
    for (int c = 0; c < 4; ++c) pair.removal.samples[p * 4 + c] = c == 3 ? 1.0f : 1.0f - k;
  }
  return pair;
}

// A CPU matte operation over the source and the matte, its result in alpha-last order.
template <typename Operation>
Image CpuComposite(const Image& source, MattePair& matte, Operation operation) {
  const bool is_float = IsFloatFormat(source.format);
  std::vector<uint8_t> in = source.Bytes(), out(in.size());
  const int32_t bpp = BytesPerPixel(source.format);
  ImageBuffer src, mask, dst;
  // All three buffers get the same row order, so row n of the matte belongs to row n of the
  // source.
  EXPECT_TRUE(src.Attach(in.data(), source.width, source.height, source.width * bpp, bpp,
                         source.format, 0));
  EXPECT_TRUE(dst.Attach(out.data(), source.width, source.height, source.width * bpp, bpp,
                         source.format, 0));
  const int32_t mbpp = is_float ? 4 : 1;
  EXPECT_TRUE(mask.Attach(matte.bytes.data(), source.width, source.height, source.width * mbpp,
                          mbpp, is_float ? kFormatGrayF : kFormatGray8, 0));
  // Writes into out through dst, so the image has to be built after this call.
  EXPECT_TRUE(operation(&src, &mask, &dst));
  Image result = Image::FromBytes(out, source.width, source.height, source.format);
  // Swapped formats store alpha first. Reversing the four samples turns A, R, G, B into B, G, R,
  // A, the order of the GPU target.
  if (IsSwappedFormat(source.format)) {
    for (size_t p = 0; p < result.samples.size(); p += 4) {
      std::reverse(result.samples.begin() + p, result.samples.begin() + p + 4);
    }
  }
  // The format has to follow the samples, or the result would still be labelled as alpha-first.
  result.format = UnswappedFormat(source.format);
  return result;
}

TEST_F(MattePassTest, CompositesMatchApplyMaskAndShowMaskView) {
  for (const uint32_t format : {kFormatBGRA8, kFormatARGB8, kFormatBGRAF, kFormatARGBF}) {
    SCOPED_TRACE(testing::Message() << "format " << format);
    const bool is_float = IsFloatFormat(format);
    const Image image = RandomImage(29, 19, format, 21);
    // A seed different from the image's, so the matte does not simply repeat the picture's values.
    MattePair matte = RandomMatte(29, 19, is_float, 22);
    GPUFrame* source = UploadKept(image);
    GPUFrame* matte_texture = UploadKept(matte.removal);
    // The passes write alpha-last output even for a swapped source, so these cases also test the
    // reordering.
    GPUFrame* target = EmptyKept(29, 19, UnswappedFormat(format));
    const float tolerance = is_float ? 1e-5f : 2 * kByteStep + 1e-6f;
    const float view_tolerance = is_float ? 1e-5f : 3 * kByteStep + 1e-6f;

    ASSERT_TRUE(MatteCompositePass(helper_, source, matte_texture, target));
    EXPECT_LE(MaxDifference(Download(*target),
                            CpuComposite(image, matte,
                                         [](ImageBuffer* s, ImageBuffer* m, ImageBuffer* d) {
                                           return ApplyMask(s, m, d, nullptr);
                                         })),
              tolerance);

    // Draws over the previous composite; anything left of it would count as a difference.
    ASSERT_TRUE(MatteCompositeInvertedPass(helper_, source, matte_texture, target));
    EXPECT_LE(MaxDifference(Download(*target),
                            CpuComposite(image, matte,
                                         [](ImageBuffer* s, ImageBuffer* m, ImageBuffer* d) {
                                           return ShowMaskView(s, m, d, nullptr);
                                         })),
              view_tolerance);
    EXPECT_EQ(ExtraTextures(), 0);
  }
}

TEST_F(MattePassTest, FrameCornerMattesKeepOrRemoveTheFrameInTheComposite) {
  const Image image = RandomImage(21, 13, kFormatBGRAF, 31);
  GPUFrame* source = UploadKept(image);
  GPUFrame* matte = EmptyKept(21, 13, kFormatBGRAF);
  GPUFrame* target = EmptyKept(21, 13, kFormatBGRAF);
  for (const bool keep_inside : {true, false}) {
    // Set up anew in each round, because a composite pass has run since the last matte was drawn.
    helper_.SetupView(10.0f, 10.0f);
    ASSERT_TRUE(DrawMatteGPU(helper_, matte, nullptr, kFrameCorners, 0, 0, keep_inside, nullptr));
    ASSERT_TRUE(MatteCompositePass(helper_, source, matte, target));
    Image expected = image;
    if (!keep_inside) {
      // Removing the frame clears alpha, at index 3 of each pixel, and leaves the colours as they
      // were.
      for (size_t p = 3; p < expected.samples.size(); p += 4) expected.samples[p] = 0;
    }
    EXPECT_LE(MaxDifference(Download(*target), expected), 1e-6f) << "keep inside " << keep_inside;
  }
}

TEST_F(MattePassTest, CompositesRefuseUnusableFrames) {
  GPUFrame* a = EmptyKept(8, 8, kFormatBGRA8);
  GPUFrame empty{};
  // The same valid frame fills the other places, so just the empty or null one can cause the
  // refusal.
  EXPECT_FALSE(MatteCompositePass(helper_, &empty, a, a));
  EXPECT_FALSE(MatteCompositePass(helper_, a, nullptr, a));
  EXPECT_FALSE(MatteCompositeInvertedPass(helper_, a, a, &empty));
  EXPECT_FALSE(MatteCompositeInvertedPass(helper_, nullptr, a, a));
}

}  // namespace
}  // namespace gputest
