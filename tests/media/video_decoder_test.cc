// The media I/O library's decoder over videos the tests write: exact frames on forward,
// random and looping access, alpha, and every kind of file it must refuse.

#include "media/video_decoder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <numeric>
#include <random>

#include "tests/support/temporary_folder.h"
#include "tests/support/test_video.h"

namespace {

using test_support::FrameIndexOf;
using test_support::TemporaryFolder;
using test_support::TestVideo;
using test_support::VideoCodec;

int IndexOf(const HostFrame& frame) {
  return FrameIndexOf(frame.pixels, frame.width, frame.height, frame.stride);
}

struct Clip {
  const char* name;
  VideoCodec codec;
  bool alpha;
};

// Each test gets a newly written file and a fresh decoder, so decoded_frames() counts that test's
// work alone. A failed ASSERT in SetUp keeps the test body from running.
class VideoDecoderClips : public testing::TestWithParam<Clip> {
 protected:
  void SetUp() override {
    video_.path = folder_.File(GetParam().name);
    video_.codec = GetParam().codec;
    video_.alpha = GetParam().alpha;
    ASSERT_TRUE(WriteTestVideo(video_));
    ASSERT_TRUE(decoder_.Open(video_.path.c_str()));
  }

  // The conversion to double comes before the division, which would otherwise cut fractions: at 25
  // frames a second frame 17 starts at 17 / 25 = 0.68 s.
  double TimeOf(int frame) const { return frame * double(video_.rate_den) / video_.rate_num; }

  TemporaryFolder folder_;
  TestVideo video_;
  VideoDecoder decoder_;
};

TEST_P(VideoDecoderClips, DescribesTheVideo) {
  const MediaReaderInfo& info = decoder_.info();
  EXPECT_EQ(info.width, 64u);
  EXPECT_EQ(info.height, 48u);
  EXPECT_DOUBLE_EQ(info.frame_rate, 25.0);
  // The tolerance is a little over one frame period (0.04 s), so a container that counts one frame
  // more or less still passes.
  EXPECT_NEAR(info.duration, 2.0, 0.05);
  EXPECT_EQ(info.picture_kind, kMediaMovingPicture);
  EXPECT_EQ(info.has_alpha != 0, GetParam().alpha);
}

TEST_P(VideoDecoderClips, PlayedForwardEachFrameIsDecodedOnce) {
  for (int i = 0; i < video_.frames; ++i) {
    ASSERT_TRUE(decoder_.Seek(TimeOf(i)));
    HostFrame frame{};
    ASSERT_TRUE(decoder_.Read(&frame)) << i;
    EXPECT_EQ(IndexOf(frame), i);
    EXPECT_EQ(frame.format, kFormatBGRA8);
    EXPECT_EQ(frame.bytes_per_pixel, 4);
    EXPECT_GE(frame.stride, frame.width * 4);
    EXPECT_EQ(frame.top_down, 1);
    // Alpha is the fourth byte of a BGRA pixel. The first and last pixels are checked, the last at
    // 47 * stride + 63 * 4 + 3 for a 64 x 48 frame; clips without alpha must read 255.
    const uint8_t alpha = GetParam().alpha ? test_support::AlphaOfFrame(i) : 255;
    EXPECT_EQ(frame.pixels[3], alpha);
    EXPECT_EQ(frame.pixels[(frame.height - 1) * frame.stride + (frame.width - 1) * 4 + 3], alpha);
  }
  // The seek before each read must cost no decoding: a restart from an earlier frame would push
  // the count past the number of frames.
  EXPECT_EQ(decoder_.decoded_frames(), video_.frames);
}

TEST_P(VideoDecoderClips, RandomAccessLandsOnTheExactFrame) {
  std::vector<int> order(video_.frames);
  std::iota(order.begin(), order.end(), 0);
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  for (int i : order) {
    ASSERT_TRUE(decoder_.Seek(TimeOf(i)));
    HostFrame frame{};
    ASSERT_TRUE(decoder_.Read(&frame)) << i;
    EXPECT_EQ(IndexOf(frame), i);
  }
  // A time inside a frame's period shows that frame; the same frame twice is not decoded
  // again.
  ASSERT_TRUE(decoder_.Seek(TimeOf(17) + 0.03));
  HostFrame frame{};
  ASSERT_TRUE(decoder_.Read(&frame));
  // 0.68 + 0.03 = 0.71 s lies before the start of frame 18 at 0.72 s.
  EXPECT_EQ(IndexOf(frame), 17);
  // Taken after frame 17 was read, so any further decoding for the same frame would raise it.
  const int64_t decoded = decoder_.decoded_frames();
  ASSERT_TRUE(decoder_.Seek(TimeOf(17)));
  ASSERT_TRUE(decoder_.Read(&frame));
  EXPECT_EQ(IndexOf(frame), 17);
  EXPECT_EQ(decoder_.decoded_frames(), decoded);
}

TEST_P(VideoDecoderClips, ReadsOnWithoutSeekAndStopsAtTheEnd) {
  HostFrame frame{};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(decoder_.Read(&frame));
    EXPECT_EQ(IndexOf(frame), i);
  }
  ASSERT_TRUE(decoder_.Seek(TimeOf(video_.frames - 1)));
  ASSERT_TRUE(decoder_.Read(&frame));
  EXPECT_EQ(IndexOf(frame), video_.frames - 1);
  EXPECT_FALSE(decoder_.Read(&frame));
  // Seeking past the end succeeds; it is the read that reports there is no frame.
  ASSERT_TRUE(decoder_.Seek(TimeOf(video_.frames + 5)));
  EXPECT_FALSE(decoder_.Read(&frame));
  // Back to the start after the end.
  ASSERT_TRUE(decoder_.Seek(0.0));
  ASSERT_TRUE(decoder_.Read(&frame));
  EXPECT_EQ(IndexOf(frame), 0);
  // Negative, not a number, infinite, and finite but far too large for a 64-bit timestamp.
  for (double bad : {-0.04, std::nan(""), HUGE_VAL, 1e300}) EXPECT_FALSE(decoder_.Seek(bad));
}

INSTANTIATE_TEST_SUITE_P(Codecs, VideoDecoderClips,
                         testing::Values(Clip{"lossless.mkv", VideoCodec::kLossless, false},
                                         Clip{"alpha.mkv", VideoCodec::kLossless, true},
                                         Clip{"bframes.mp4", VideoCodec::kMpeg4, false},
                                         Clip{"bframes.avi", VideoCodec::kMpeg4, false},
                                         Clip{"h264.mp4", VideoCodec::kH264, false}),
                         [](const auto& info) {
                           // GoogleTest allows no dots in test names. Keeping the extension tells
                           // bframes.mp4 from bframes.avi, since names must be unique.
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), '.', '_');
                           return name;
                         });

class VideoDecoderRefuses : public testing::Test {
 protected:
  bool Opens(const std::string& path) {
    VideoDecoder decoder;
    return decoder.Open(path.c_str());
  }
  std::string WriteBytes(const std::string& name, const std::string& bytes) {
    return folder_.Write(name, bytes);
  }

  TemporaryFolder folder_;
};

TEST_F(VideoDecoderRefuses, FilesThatAreNoVideos) {
  EXPECT_FALSE(Opens(folder_.File("missing.mkv")));
  EXPECT_FALSE(Opens(""));
  EXPECT_FALSE(Opens(folder_.path()));
  EXPECT_FALSE(Opens(WriteBytes("empty.mkv", "")));
  EXPECT_FALSE(Opens(WriteBytes("text.mkv", std::string(5000, 'x'))));
  const std::string fifo = folder_.File("fifo.mkv");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(Opens(fifo));  // without blocking on the missing writer
}

TEST_F(VideoDecoderRefuses, PathsAsAddresses) {
  TestVideo video;
  video.path = folder_.File("clip.mkv");
  ASSERT_TRUE(WriteTestVideo(video));
  // The same file must open by its plain path, so that the refusals below come from the prefix and
  // the playlist rather than from the clip.
  EXPECT_TRUE(Opens(video.path));
  // A path is a file name, never a protocol of the container library.
  EXPECT_FALSE(Opens("file:" + video.path));
  EXPECT_FALSE(Opens("concat:" + video.path + "|" + video.path));
  // A playlist names other files; none of them is opened.
  const std::string list =
      WriteBytes("list.ffconcat", "ffconcat version 1.0\nfile '" + video.path + "'\n");
  EXPECT_FALSE(Opens(list));
}

TEST_F(VideoDecoderRefuses, UnreadableFiles) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  TestVideo video;
  video.path = folder_.File("locked.mkv");
  ASSERT_TRUE(WriteTestVideo(video));
  // Mode 0 is set after the writing; removing the file later depends on the folder's permissions,
  // not on its own.
  ASSERT_EQ(chmod(video.path.c_str(), 0), 0);
  EXPECT_FALSE(Opens(video.path));
}

TEST_F(VideoDecoderRefuses, HugeDeclaredPictures) {
  // A few bytes of stream header that declare 100000 x 100000 pixels.
  EXPECT_FALSE(Opens(WriteBytes("huge.y4m",
                                "YUV4MPEG2 W100000 H100000 F25:1 Ip A1:1 C420\n"
                                "FRAME\n" +
                                    std::string(64, '\x80'))));
  EXPECT_FALSE(Opens(WriteBytes("wide.y4m", "YUV4MPEG2 W20000 H8 F25:1 Ip A1:1 C420\nFRAME\n")));
  // A valid picture of the same format opens, with 16 * 16 * 3 / 2 = 384 bytes: 256 of luma and
  // two 8 x 8 chroma planes.
  EXPECT_TRUE(Opens(WriteBytes("small.y4m", "YUV4MPEG2 W16 H16 F25:1 Ip A1:1 C420\nFRAME\n" +
                                                std::string(16 * 16 * 3 / 2, '\x80'))));
}

// Refusing to open, seek or read is acceptable here; a frame that is delivered must still have the
// clip's size. Its index is not checked, as damaged data may decode to another picture.
TEST_F(VideoDecoderRefuses, BrokenFilesWithoutCrashing) {
  for (VideoCodec codec : {VideoCodec::kLossless, VideoCodec::kMpeg4}) {
    TestVideo video;
    video.path = folder_.File(codec == VideoCodec::kLossless ? "good.mkv" : "good.mp4");
    video.codec = codec;
    ASSERT_TRUE(WriteTestVideo(video));
    const std::string bytes = test_support::ReadText(video.path);
    std::string damaged = bytes;
    std::mt19937 random(3);
    // The first third stays intact, and after it one byte in 97 is overwritten: a file of 3000
    // bytes gets 21 new bytes, the first at offset 1000.
    for (size_t i = bytes.size() / 3; i < bytes.size(); i += 97) damaged[i] = char(random());
    const std::string truncated = bytes.substr(0, bytes.size() / 2);
    for (const std::string& broken : {damaged, truncated}) {
      const std::string path =
          WriteBytes("broken" + video.path.substr(video.path.size() - 4), broken);
      // Keeps the extension, so good.mkv gives broken.mkv. The truncated copy then takes the same
      // name as the damaged one.
      VideoDecoder decoder;
      if (!decoder.Open(path.c_str())) continue;
      HostFrame frame{};
      for (int i = 0; i < video.frames + 5; i += 3) {
        if (decoder.Seek(i * 0.04) && decoder.Read(&frame)) {
          EXPECT_EQ(frame.width, 64);
          EXPECT_EQ(frame.height, 48);
        }
      }
    }
  }
}

}  // namespace
