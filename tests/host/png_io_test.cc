/*
 * Checks WritePng, ReadPng and the Frame that carries pixels between them. Fill and Byte share
 * Pattern, so a picture can be written, read back and compared sample by sample in any supported
 * format or row order. To keep errors in the reader and the writer from cancelling out, libpng is
 * also used directly: ReadRgba decodes files that WritePng made, and WriteRawPng makes files for
 * ReadPng. Other tests cover refused input, what a failed write leaves on disk, and links, file
 * modes and devices as targets.
 */
#include "host/png_io.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <vector>

#include "tests/support/process.h"

namespace {

using host::Frame;
using host::RowOrder;
using test_support::TempDir;

// Sample value of channel c of pixel (x, y): every byte value turns up.
uint8_t Pattern(int x, int y, int c) {
  // The sum wraps modulo 256: x 2, y 1, c 3 gives 74 + 101 + 177 = 352, stored as 96. The three
  // factors differ, so a shift by one column, row or channel changes the byte.
  return static_cast<uint8_t>(x * 37 + y * 101 + c * 59);
}

// Writes through a const Frame, because PictureRow still hands out writable memory. Rows are
// counted in picture order, so the same picture results for either row order.
void Fill(const Frame& frame) {
  for (int y = 0; y < frame.height(); ++y) {
    uint8_t* row = frame.PictureRow(y);
    for (int x = 0; x < frame.width(); ++x)
      for (int c = 0; c < 4; ++c) {
        // The channel number is a position in memory, not a colour, so the same Pattern call means
        // different colours in different formats.
        const uint8_t value = Pattern(x, y, c);
        if (frame.bytes_per_pixel() == 16) {
          // A 16-byte pixel is four floats, with byte values scaled to 0..1.
          reinterpret_cast<float*>(row)[x * 4 + c] = value / 255.0f;
        } else {
          row[x * 4 + c] = value;
        }
      }
  }
}

// The byte of channel c of pixel (x, y) of a frame, floats turned back into bytes.
int Byte(const Frame& frame, int x, int y, int c) {
  const uint8_t* row = frame.PictureRow(y);
  // Rounds instead of truncating, because value / 255 * 255 in floats may land just below the
  // whole number.
  if (frame.bytes_per_pixel() == 16)
    return static_cast<int>(std::lround(reinterpret_cast<const float*>(row)[x * 4 + c] * 255));
  return row[x * 4 + c];
}

// The file's pixels as R, G, B, A bytes, read by the PNG library itself.
std::vector<uint8_t> ReadRgba(const std::string& path, png_uint_32* width) {
  // Any failure returns an empty vector and leaves width as it was, so callers compare or measure
  // the result instead of checking a flag.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  // Must be set before PNG_IMAGE_SIZE, which works out the buffer size from the format: four bytes
  // a pixel here.
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means tightly packed rows, top row first.
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  *width = image.width;
  return pixels;
}

TEST(Png, RoundTripIsExactForEveryFormatAndRowOrder) {
  const TempDir dir;
  const std::string path = dir.File("frame.png");
  // Four formats, two row orders and two stride signs make 16 round trips, all over the same path,
  // so each write also replaces an earlier file.
  for (uint32_t format : {0u, 1u, 3u, 4u})
    for (RowOrder order : {RowOrder::kTopDown, RowOrder::kBottomUp})
      for (bool negative_stride : {false, true}) {
        SCOPED_TRACE(testing::Message()
                     << "format " << format << " bottom-up " << (order == RowOrder::kBottomUp)
                     << " negative " << negative_stride);
        Frame frame;
        // Width and height differ, so exchanging them could not go unnoticed.
        ASSERT_TRUE(frame.Allocate(29, 11, format, order));
        Fill(frame);
        std::string error;
        ASSERT_TRUE(host::WritePng(path, frame.ToHostFrame(negative_stride), &error)) << error;
        // Read back in the other row order: the picture is the same.
        Frame back;
        const RowOrder other =
            order == RowOrder::kTopDown ? RowOrder::kBottomUp : RowOrder::kTopDown;
        // The format stays the same as in the write, since Byte and Pattern are compared by memory
        // position and another channel order would not match.
        ASSERT_TRUE(host::ReadPng(path, format, other, &back, &error)) << error;
        ASSERT_EQ(back.width(), 29);
        ASSERT_EQ(back.height(), 11);
        EXPECT_EQ(back.order(), other);
        // Counted instead of checked one by one, so a broken format gives one failure and not up
        // to 29 * 11 * 4 = 1276.
        int mismatches = 0;
        for (int y = 0; y < 11; ++y)
          for (int x = 0; x < 29; ++x)
            for (int c = 0; c < 4; ++c) mismatches += Byte(back, x, y, c) != Pattern(x, y, c);
        EXPECT_EQ(mismatches, 0);
      }
}

TEST(Png, ChannelOrderFollowsTheFormat) {
  const TempDir dir;
  const std::string path = dir.File("order.png");
  // One pixel of each four-channel order, holding blue 1, green 2, red 3 and alpha 4.
  struct Case {
    uint32_t format;
    uint8_t memory[4];
  };
  // Format 0 lies in memory as B, G, R, A and format 1 as A, R, G, B. Both must give the file
  // bytes 3, 2, 1, 4 in R, G, B, A order.
  const Case cases[] = {{0, {1, 2, 3, 4}}, {1, {4, 3, 2, 1}}};
  for (const Case& c : cases) {
    Frame frame;
    ASSERT_TRUE(frame.Allocate(1, 1, c.format, RowOrder::kTopDown));
    std::memcpy(frame.PictureRow(0), c.memory, 4);
    std::string error;
    ASSERT_TRUE(host::WritePng(path, frame.ToHostFrame(), &error)) << error;
    png_uint_32 width = 0;
    EXPECT_EQ(ReadRgba(path, &width), (std::vector<uint8_t>{3, 2, 1, 4})) << c.format;
    // Read in the other order, the samples are reversed.
    Frame other;
    ASSERT_TRUE(host::ReadPng(path, c.format == 0 ? 1 : 0, RowOrder::kTopDown, &other, &error));
    const uint8_t* p = other.PictureRow(0);
    EXPECT_EQ((std::vector<uint8_t>{p[0], p[1], p[2], p[3]}),
              (std::vector<uint8_t>{c.memory[3], c.memory[2], c.memory[1], c.memory[0]}));
  }
}

TEST(Png, FloatSamplesRoundToBytes) {
  const TempDir dir;
  const std::string path = dir.File("float.png");
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Samples below 0 and NaN become 0 and those above 1 become 255. In between the nearest byte is
  // taken: 0.5 * 255 = 127.5 gives 128, and 0.498 * 255 = 126.99 gives 127, where truncation would
  // give 126.
  const float samples[] = {-1.0f, nan, 0.0f, 0.5f, 0.498f, 1.0f, 2.0f, 1.0f / 255.0f};
  const int expected[] = {0, 0, 0, 128, 127, 255, 255, 1};
  Frame frame;
  // Two pixels of four floats take 32 bytes, exactly the size of samples.
  ASSERT_TRUE(frame.Allocate(2, 1, kFormatBGRAF, RowOrder::kTopDown));
  std::memcpy(frame.PictureRow(0), samples, sizeof samples);
  std::string error;
  ASSERT_TRUE(host::WritePng(path, frame.ToHostFrame(), &error)) << error;
  Frame bytes;
  ASSERT_TRUE(host::ReadPng(path, kFormatBGRA8, RowOrder::kTopDown, &bytes, &error));
  // Both formats keep their channels in the same order, so byte i belongs to sample i.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(bytes.PictureRow(0)[i], expected[i]) << samples[i];
}

// A PNG file of one row written sample by sample: colour type, bit depth, the samples
// of the row (channels of the colour type, or palette indices), an optional palette
// with its alpha, and the chunks that tell a reader how the samples were encoded.
struct RawPng {
  int colour_type;
  int bit_depth;
  int width;
  // At depths below 8 an entry is not one sample but a whole packed byte of the row: 0x5A at depth
  // 4 holds the pixels 5 and 10.
  std::vector<uint16_t> samples;
  std::vector<png_color> palette = {};
  // Belongs to the first palette entries in order; entries beyond its end are opaque.
  std::vector<png_byte> palette_alpha = {};
  bool srgb = false;
  double gamma = 0.0;  // file gamma, 0 for none
};

// The header, chunks and one row; false when the PNG library fails. No local here may
// need a destructor: a failure jumps back to the setjmp.
bool WriteRawRow(png_structp png, png_infop info, FILE* file, const RawPng& raw, png_bytep row) {
  // When a libpng call below fails, control returns here a second time with a nonzero value. The
  // jump is valid only while this function is running, so the calls it guards have to stay in this
  // function.
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, raw.width, 1, raw.bit_depth, raw.colour_type, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The palette goes in before its alpha, and both before png_write_info, which writes the chunks
  // that must precede the pixels.
  if (!raw.palette.empty())
    png_set_PLTE(png, info, raw.palette.data(), static_cast<int>(raw.palette.size()));
  if (!raw.palette_alpha.empty())
    png_set_tRNS(png, info, raw.palette_alpha.data(), static_cast<int>(raw.palette_alpha.size()),
                 nullptr);
  if (raw.srgb) png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  if (raw.gamma > 0.0) png_set_gAMA(png, info, raw.gamma);
  png_write_info(png, info);
  // The header gives a height of 1, so this single call supplies the whole picture.
  png_write_row(png, row);
  png_write_end(png, nullptr);
  return true;
}

bool WriteRawPng(const std::string& path, const RawPng& raw) {
  // The row lives here and not in WriteRawRow, so a jump out of libpng cannot skip its destructor.
  std::vector<png_byte> row;
  for (const uint16_t sample : raw.samples) {
    // PNG stores 16-bit samples high byte first: 0x1234 becomes 0x12, 0x34. At other depths only
    // the low byte is written.
    if (raw.bit_depth == 16) row.push_back(static_cast<png_byte>(sample >> 8));
    row.push_back(static_cast<png_byte>(sample));
  }
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  // With no error handlers given, libpng prints its message to standard error and jumps to the
  // setjmp in WriteRawRow.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  const bool written = WriteRawRow(png, info, file, raw, row.data());
  // Runs whether or not the row was written, so a failed case leaks neither the libpng structures
  // nor the open file.
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
  return written;
}

TEST(Png, SamplesAreReadAsStoredForEveryColourType) {
  const TempDir dir;
  const std::string path = dir.File("raw.png");
  // 16-bit samples and their 8-bit roundings: 0x8080 is 128 exactly, 0x4000 is 63.75.
  const std::vector<uint16_t> wide = {0x8080, 0x4000, 0x1234, 0xFFFF, 0x0000, 0x00FF};
  // A 16-bit sample is divided by 257 and rounded. 0x00FF shows why the high byte alone will not
  // do: 255 / 257 is 0.99 and rounds to 1, while its high byte is 0.
  const std::vector<int> narrow = {128, 64, 18, 255, 0, 1};
  struct Case {
    const char* name;
    RawPng raw;
    std::vector<int> rgba;  // R, G, B, A of each pixel
  };
  // The sRGB and gamma cases expect the same numbers as the plain ones, so the reader must not
  // convert for gamma. Grey of 4 bits is scaled by 17: 5 becomes 85 and 10 becomes 170. In the
  // palette case the first pixel uses entry 1, which has no alpha of its own and reads as 255, and
  // the second uses entry 0 with alpha 99.
  const Case cases[] = {
      {"grey 16",
       {PNG_COLOR_TYPE_GRAY, 16, 2, {0x8080, 0x4000}},
       {128, 128, 128, 255, 64, 64, 64, 255}},
      {"grey 16, sRGB", {PNG_COLOR_TYPE_GRAY, 16, 1, {0x8080}, {}, {}, true}, {128, 128, 128, 255}},
      {"grey 16, gamma 1",
       {PNG_COLOR_TYPE_GRAY, 16, 1, {0x8080}, {}, {}, false, 1.0},
       {128, 128, 128, 255}},
      {"grey and alpha 16",
       {PNG_COLOR_TYPE_GRAY_ALPHA, 16, 1, {0x8080, 0x4000}},
       {128, 128, 128, 64}},
      {"RGB 16",
       {PNG_COLOR_TYPE_RGB, 16, 2, wide},
       {narrow[0], narrow[1], narrow[2], 255, narrow[3], narrow[4], narrow[5], 255}},
      {"RGBA 16",
       {PNG_COLOR_TYPE_RGB_ALPHA, 16, 1, {0x8080, 0x1234, 0x00FF, 0x4000}},
       {128, 18, 1, 64}},
      {"RGBA 16, gamma 1",
       {PNG_COLOR_TYPE_RGB_ALPHA, 16, 1, {0x8080, 0x1234, 0x00FF, 0x4000}, {}, {}, false, 1.0},
       {128, 18, 1, 64}},
      {"RGB 8, gamma 1",
       {PNG_COLOR_TYPE_RGB, 8, 1, {128, 18, 1}, {}, {}, false, 1.0},
       {128, 18, 1, 255}},
      {"grey 8", {PNG_COLOR_TYPE_GRAY, 8, 1, {77}}, {77, 77, 77, 255}},
      {"grey 4", {PNG_COLOR_TYPE_GRAY, 4, 2, {0x5A}}, {85, 85, 85, 255, 170, 170, 170, 255}},
      {"palette with alpha",
       {PNG_COLOR_TYPE_PALETTE, 8, 2, {1, 0}, {{10, 20, 30}, {40, 50, 60}}, {99}},
       {40, 50, 60, 255, 10, 20, 30, 99}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WriteRawPng(path, c.raw));
    for (const uint32_t format : {kFormatBGRA8, kFormatARGB8, kFormatBGRAF}) {
      Frame frame;
      std::string error;
      ASSERT_TRUE(host::ReadPng(path, format, RowOrder::kTopDown, &frame, &error)) << error;
      // Four expected values per pixel; a wrong width stops the test here, before the loop could
      // index past the end of rgba.
      ASSERT_EQ(frame.width() * 4, static_cast<int>(c.rgba.size()));
      // Where each of R, G, B, A sits in the format's memory order.
      const int at[4] = {format == kFormatARGB8 ? 1 : 2, format == kFormatARGB8 ? 2 : 1,
                         format == kFormatARGB8 ? 3 : 0, format == kFormatARGB8 ? 0 : 3};
      // The expected values are in R, G, B, A order, and at maps each to its place in memory: blue
      // is byte 0 in BGRA and byte 3 in ARGB.
      for (int x = 0; x < frame.width(); ++x)
        for (int k = 0; k < 4; ++k)
          EXPECT_EQ(Byte(frame, x, 0, at[k]), c.rgba[4 * x + k])
              << "format " << format << " pixel " << x << " channel " << k;
    }
  }
}

TEST(Png, ReadingBadFilesFailsWithAReason) {
  const TempDir dir;
  const std::string good = dir.File("good.png");
  Frame frame;
  ASSERT_TRUE(frame.Allocate(64, 64, kFormatBGRA8, RowOrder::kTopDown));
  Fill(frame);
  std::string error;
  ASSERT_TRUE(host::WritePng(good, frame.ToHostFrame(), &error));
  const std::string content = test_support::ReadFile(good);
  test_support::WriteFile(dir.File("text.png"), "not a picture\n");
  // Half of the file still begins with a valid PNG signature but has lost its closing chunk, so
  // the failure has to be noticed while decoding.
  test_support::WriteFile(dir.File("truncated.png"), content.substr(0, content.size() / 2));
  test_support::WriteFile(dir.File("empty.png"), "");

  struct Case {
    std::string path;
    uint32_t format;
    const char* reason;
  };
  // A folder exists and so gets a different reason from a missing file. The last three cases use
  // the good file, so only the requested pixel format can be what is refused.
  const Case cases[] = {
      {dir.File("missing.png"), 0, "cannot open"},
      {dir.path(), 0, "not a readable PNG"},
      {dir.File("text.png"), 0, "not a readable PNG"},
      {dir.File("truncated.png"), 0, "not a readable PNG"},
      {dir.File("empty.png"), 0, "not a readable PNG"},
      {good, 2, "pixel format 2"},
      {good, 5, "pixel format 5"},
      {good, 6, "pixel format 6"},
  };
  for (const Case& c : cases) {
    Frame out;
    error.clear();
    EXPECT_FALSE(host::ReadPng(c.path, c.format, RowOrder::kTopDown, &out, &error)) << c.path;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // The reason has to fit on one line, even where it comes from a failed decode.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_TRUE(out.empty());
  }
}

TEST(Png, FailedWritesLeaveTheTargetAsItWas) {
  const TempDir dir;
  const std::string target = dir.File("kept.png");
  test_support::WriteFile(target, "old content");
  Frame frame;
  ASSERT_TRUE(frame.Allocate(4, 4, kFormatBGRA8, RowOrder::kTopDown));
  // Each bad frame is a copy of a valid description with one field spoiled, so each refusal has a
  // single cause. The copies point at the pixels of frame, which must outlive them.
  HostFrame bad_format = frame.ToHostFrame();
  bad_format.format = 2;
  HostFrame short_stride = frame.ToHostFrame();
  // One byte short of a row: 4 pixels of 4 bytes need 16.
  short_stride.stride = 15;
  HostFrame no_pixels = frame.ToHostFrame();
  no_pixels.pixels = nullptr;
  HostFrame wrong_size = frame.ToHostFrame();
  // Contradicts the format, whose pixels take 4 bytes.
  wrong_size.bytes_per_pixel = 16;
  for (const HostFrame& bad : {bad_format, short_stride, no_pixels, wrong_size}) {
    std::string error;
    EXPECT_FALSE(host::WritePng(target, bad, &error));
    EXPECT_FALSE(error.empty());
  }
  // Checked once after all four attempts, since any of them would have had to disturb the file for
  // this to differ.
  EXPECT_EQ(test_support::ReadFile(target), "old content");

  // A target that cannot be replaced, and a folder that does not exist.
  std::filesystem::create_directory(dir.File("folder"));
  std::string error;
  EXPECT_FALSE(host::WritePng(dir.File("folder"), frame.ToHostFrame(), &error));
  EXPECT_FALSE(host::WritePng(dir.File("missing/out.png"), frame.ToHostFrame(), &error));
  EXPECT_NE(error.find("missing/out.png"), std::string::npos) << error;
  // Nothing half-written is left beside the targets.
  int entries = 0;
  // A temporary file left by any of the failed writes above would appear here under another name.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    ++entries;
    EXPECT_TRUE(entry.path().filename() == "kept.png" || entry.path().filename() == "folder")
        << entry.path();
  }
  // The loop would also pass on an empty folder; the count proves that both the kept file and the
  // directory are still there.
  EXPECT_EQ(entries, 2);
}

TEST(Png, WritesThroughLinksKeepsModesAndWritesDevicesInPlace) {
  const TempDir dir;
  Frame frame;
  ASSERT_TRUE(frame.Allocate(3, 2, kFormatBGRA8, RowOrder::kTopDown));
  Fill(frame);
  const std::string target = dir.File("private.png");
  test_support::WriteFile(target, "old content");
  // Owner-only access is stricter than what a newly created file usually gets, so a replacement
  // that did not carry the mode over would show.
  ASSERT_EQ(chmod(target.c_str(), 0600), 0);
  // The link's text is relative and is resolved from the folder that holds the link, not from the
  // working directory.
  std::filesystem::create_symlink("private.png", dir.File("link.png"));
  std::string error;
  ASSERT_TRUE(host::WritePng(dir.File("link.png"), frame.ToHostFrame(), &error)) << error;
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.png")));
  png_uint_32 width = 0;
  // 3 * 2 pixels of 4 bytes make 24. Reading the target by its own name shows that the picture
  // went through the link, since the old content would give an empty vector.
  EXPECT_EQ(ReadRgba(target, &width).size(), 3u * 2 * 4);
  struct stat info {};
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  // The mask drops the file type bits and keeps the permissions with the set-id and sticky bits.
  EXPECT_EQ(info.st_mode & 07777, 0600u);

  // A character device (a null device of our own as root) stays one.
  std::string device = "/dev/null";
  // An ordinary user cannot replace the system's null device, but root could, so as root the test
  // makes a node of its own in the temporary folder.
  if (geteuid() == 0) {
    device = dir.File("null");
    ASSERT_EQ(mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  }
  ASSERT_TRUE(host::WritePng(device, frame.ToHostFrame(), &error)) << error;
  ASSERT_EQ(stat(device.c_str(), &info), 0);
  // A writer that renamed a finished file over the target would leave a regular file here.
  EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST(Frame, RefusesFormatsAndSizesItCannotHold) {
  struct Case {
    int32_t width, height;
    uint32_t format;
  };
  // Covers empty and negative sizes, unsupported formats, and sizes whose arithmetic overflows:
  // 65536 * 65536 is 2^32, which wraps to 0 in 32 bits, and a row of 0x7FFFFFFF pixels is far
  // beyond int32_t even at 4 bytes a pixel.
  const Case cases[] = {{0, 1, 0},         {1, 0, 0}, {-1, 5, 0},
                        {4, 4, 2},         {4, 4, 5}, {4, 4, 6},
                        {4, 4, 7},         {4, 4, 9}, {1 << 16, 1 << 16, 0},
                        {0x7FFFFFFF, 1, 3}};
  for (const Case& c : cases) {
    Frame frame;
    EXPECT_FALSE(frame.Allocate(c.width, c.height, c.format, RowOrder::kTopDown))
        << c.width << " x " << c.height << " format " << c.format;
    // A refused Allocate has to leave the frame empty, not with a size that has no memory behind
    // it.
    EXPECT_TRUE(frame.empty());
  }
}

}  // namespace
