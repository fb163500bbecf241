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
  return static_cast<uint8_t>(x * 37 + y * 101 + c * 59);
}

void Fill(const Frame& frame) {
  for (int y = 0; y < frame.height(); ++y) {
    uint8_t* row = frame.PictureRow(y);
    for (int x = 0; x < frame.width(); ++x)
      for (int c = 0; c < 4; ++c) {
        const uint8_t value = Pattern(x, y, c);
        if (frame.bytes_per_pixel() == 16) {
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
  if (frame.bytes_per_pixel() == 16)
    return static_cast<int>(std::lround(reinterpret_cast<const float*>(row)[x * 4 + c] * 255));
  return row[x * 4 + c];
}

// The file's pixels as R, G, B, A bytes, read by the PNG library itself.
std::vector<uint8_t> ReadRgba(const std::string& path, png_uint_32* width) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  *width = image.width;
  return pixels;
}

TEST(Png, RoundTripIsExactForEveryFormatAndRowOrder) {
  const TempDir dir;
  const std::string path = dir.File("frame.png");
  for (uint32_t format : {0u, 1u, 3u, 4u})
    for (RowOrder order : {RowOrder::kTopDown, RowOrder::kBottomUp})
      for (bool negative_stride : {false, true}) {
        SCOPED_TRACE(testing::Message()
                     << "format " << format << " bottom-up " << (order == RowOrder::kBottomUp)
                     << " negative " << negative_stride);
        Frame frame;
        ASSERT_TRUE(frame.Allocate(29, 11, format, order));
        Fill(frame);
        std::string error;
        ASSERT_TRUE(host::WritePng(path, frame.ToHostFrame(negative_stride), &error)) << error;
        // Read back in the other row order: the picture is the same.
        Frame back;
        const RowOrder other =
            order == RowOrder::kTopDown ? RowOrder::kBottomUp : RowOrder::kTopDown;
        ASSERT_TRUE(host::ReadPng(path, format, other, &back, &error)) << error;
        ASSERT_EQ(back.width(), 29);
        ASSERT_EQ(back.height(), 11);
        EXPECT_EQ(back.order(), other);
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
  const float samples[] = {-1.0f, nan, 0.0f, 0.5f, 0.498f, 1.0f, 2.0f, 1.0f / 255.0f};
  const int expected[] = {0, 0, 0, 128, 127, 255, 255, 1};
  Frame frame;
  ASSERT_TRUE(frame.Allocate(2, 1, kFormatBGRAF, RowOrder::kTopDown));
  std::memcpy(frame.PictureRow(0), samples, sizeof samples);
  std::string error;
  ASSERT_TRUE(host::WritePng(path, frame.ToHostFrame(), &error)) << error;
  Frame bytes;
  ASSERT_TRUE(host::ReadPng(path, kFormatBGRA8, RowOrder::kTopDown, &bytes, &error));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(bytes.PictureRow(0)[i], expected[i]) << samples[i];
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
  test_support::WriteFile(dir.File("truncated.png"), content.substr(0, content.size() / 2));
  test_support::WriteFile(dir.File("empty.png"), "");

  struct Case {
    std::string path;
    uint32_t format;
    const char* reason;
  };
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
  HostFrame bad_format = frame.ToHostFrame();
  bad_format.format = 2;
  HostFrame short_stride = frame.ToHostFrame();
  short_stride.stride = 15;
  HostFrame no_pixels = frame.ToHostFrame();
  no_pixels.pixels = nullptr;
  HostFrame wrong_size = frame.ToHostFrame();
  wrong_size.bytes_per_pixel = 16;
  for (const HostFrame& bad : {bad_format, short_stride, no_pixels, wrong_size}) {
    std::string error;
    EXPECT_FALSE(host::WritePng(target, bad, &error));
    EXPECT_FALSE(error.empty());
  }
  EXPECT_EQ(test_support::ReadFile(target), "old content");

  // A target that cannot be replaced, and a folder that does not exist.
  std::filesystem::create_directory(dir.File("folder"));
  std::string error;
  EXPECT_FALSE(host::WritePng(dir.File("folder"), frame.ToHostFrame(), &error));
  EXPECT_FALSE(host::WritePng(dir.File("missing/out.png"), frame.ToHostFrame(), &error));
  EXPECT_NE(error.find("missing/out.png"), std::string::npos) << error;
  // Nothing half-written is left beside the targets.
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    ++entries;
    EXPECT_TRUE(entry.path().filename() == "kept.png" || entry.path().filename() == "folder")
        << entry.path();
  }
  EXPECT_EQ(entries, 2);
}

TEST(Png, WritesThroughLinksKeepsModesAndWritesDevicesInPlace) {
  const TempDir dir;
  Frame frame;
  ASSERT_TRUE(frame.Allocate(3, 2, kFormatBGRA8, RowOrder::kTopDown));
  Fill(frame);
  const std::string target = dir.File("private.png");
  test_support::WriteFile(target, "old content");
  ASSERT_EQ(chmod(target.c_str(), 0600), 0);
  std::filesystem::create_symlink("private.png", dir.File("link.png"));
  std::string error;
  ASSERT_TRUE(host::WritePng(dir.File("link.png"), frame.ToHostFrame(), &error)) << error;
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.png")));
  png_uint_32 width = 0;
  EXPECT_EQ(ReadRgba(target, &width).size(), 3u * 2 * 4);
  struct stat info {};
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);

  // A character device (a null device of our own as root) stays one.
  std::string device = "/dev/null";
  if (geteuid() == 0) {
    device = dir.File("null");
    ASSERT_EQ(mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  }
  ASSERT_TRUE(host::WritePng(device, frame.ToHostFrame(), &error)) << error;
  ASSERT_EQ(stat(device.c_str(), &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST(Frame, RefusesFormatsAndSizesItCannotHold) {
  struct Case {
    int32_t width, height;
    uint32_t format;
  };
  const Case cases[] = {{0, 1, 0},         {1, 0, 0}, {-1, 5, 0},
                        {4, 4, 2},         {4, 4, 5}, {4, 4, 6},
                        {4, 4, 7},         {4, 4, 9}, {1 << 16, 1 << 16, 0},
                        {0x7FFFFFFF, 1, 3}};
  for (const Case& c : cases) {
    Frame frame;
    EXPECT_FALSE(frame.Allocate(c.width, c.height, c.format, RowOrder::kTopDown))
        << c.width << " x " << c.height << " format " << c.format;
    EXPECT_TRUE(frame.empty());
  }
}

}  // namespace
