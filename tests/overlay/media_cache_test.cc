// The media cache and its video reader: still pictures decoded once, video frames at the
// time of the frame with the looping rule, the reader's acceptance rules, and the media
// I/O library stand-ins that show what the reader does with what the library reports.

#include "overlay/media_cache.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "overlay/zorvane_io_dll.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/test_video.h"

namespace {

using test_support::FrameIndexOf;
using test_support::TemporaryFolder;
using test_support::TestVideo;

// The cache and ResolveMediaPath take the product's own string type, so the UTF-8 test paths are
// converted here, while MediaVideoReader takes UTF-8 directly.
ZVUnicodeString Path(const std::string& utf8) {
  ZVUnicodeString path;
  path.AssignUTF8(utf8.c_str());
  return path;
}

// Only the third byte of each BGRA pixel is set, so red identifies the picture and its alpha stays
// 0. Every pixel is the same, so a check on Row(0) holds for either row order. Returns the path so
// that the call can be nested.
std::string WritePng(const std::string& path, uint8_t red) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 6;
  image.height = 4;
  image.format = PNG_FORMAT_BGRA;
  std::vector<uint8_t> pixels(6 * 4 * 4, 0);
  for (size_t i = 0; i < pixels.size(); i += 4) pixels[i + 2] = red;
  EXPECT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr));
  return path;
}

FrameInfo AtTime(double time) {
  FrameInfo info{};
  info.time = time;
  return info;
}

int IndexOf(const ImageBuffer& frame) {
  return FrameIndexOf(frame.data, frame.width, frame.height, frame.stride);
}

// The cache is one instance for the whole process and its entries outlive a test, so each test
// works with file names of its own.
TEST(MediaCache, StillIsDecodedOnceAndHandedOutAsAView) {
  TemporaryFolder folder;
  const std::string file = WritePng(folder.File("still.png"), 77);
  MediaCache* cache = MediaCache::Instance();
  EXPECT_EQ(cache, MediaCache::Instance());
  const FrameInfo info = AtTime(1.0);
  ImageBuffer first;
  ASSERT_TRUE(cache->GetFrame(Path(file), &info, &first));
  EXPECT_EQ(first.width, 6);
  EXPECT_EQ(first.top_down, 0);
  // The buffer borrows the cache's pixels instead of owning them, which is why the second request
  // below can return the same data pointer.
  EXPECT_EQ(first.owned, 0);
  EXPECT_EQ(first.Row(0)[2], 77);
  // Gone from the disk, the picture is still handed out: it is not read again.
  std::filesystem::remove(file);
  const FrameInfo later = AtTime(7.0);
  ImageBuffer second;
  ASSERT_TRUE(cache->GetFrame(Path(file), &later, &second));
  EXPECT_EQ(second.data, first.data);
  EXPECT_EQ(second.Row(0)[2], 77);
  // A missing frame record or output is refused even though the picture is already cached.
  EXPECT_FALSE(cache->GetFrame(Path(file), nullptr, &second));
  EXPECT_FALSE(cache->GetFrame(Path(file), &info, nullptr));
}

TEST(MediaCache, EntriesAreKeyedByThePathTextAndFailuresAreRetried) {
  TemporaryFolder folder;
  MediaCache* cache = MediaCache::Instance();
  const std::string file = WritePng(folder.File("a.png"), 10);
  // The doubled slash names the same file on disk but is a different text, so it gets its own
  // entry and its own decoded pixels.
  const std::string other_text = folder.path() + "//a.png";
  const FrameInfo info = AtTime(0.0);
  ImageBuffer a, b;
  ASSERT_TRUE(cache->GetFrame(Path(file), &info, &a));
  ASSERT_TRUE(cache->GetFrame(Path(other_text), &info, &b));
  EXPECT_NE(cache->Find(Path(file)), cache->Find(Path(other_text)));
  EXPECT_NE(a.data, b.data);

  const std::string later = folder.File("later.png");
  EXPECT_EQ(cache->Find(Path(later)), -1);
  EXPECT_FALSE(cache->GetFrame(Path(later), &info, &a));
  // The failed request still leaves an entry behind. Once the file exists, the next request fills
  // that same entry, so the index must not change.
  const int32_t index = cache->Find(Path(later));
  EXPECT_GE(index, 0);
  WritePng(later, 20);
  ASSERT_TRUE(cache->GetFrame(Path(later), &info, &a));
  EXPECT_EQ(cache->Find(Path(later)), index);
  EXPECT_EQ(a.Row(0)[2], 20);
}

TEST(MediaCache, FindsTheFileNameBesideThisModule) {
  // The process id keeps test runs that share the binary folder from overwriting each other's
  // picture.
  const std::string name = "media-cache-beside-" + std::to_string(getpid()) + ".png";
  const std::string beside = std::string(KESTROVA_BIN_DIR) + "/" + name;
  WritePng(beside, 55);
  const ZVUnicodeString elsewhere = Path("/nonexistent/folder/" + name);
  EXPECT_EQ(std::string(ResolveMediaPath(elsewhere).ToUTF8().c_str()), beside);
  const FrameInfo info = AtTime(0.0);
  ImageBuffer image;
  const bool loaded = MediaCache::Instance()->GetFrame(elsewhere, &info, &image);
  // Removed before the assertion, because a failed ASSERT leaves the test at once and the picture
  // would stay in the binary folder.
  std::filesystem::remove(beside);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(image.Row(0)[2], 55);
}

TEST(MediaCache, VideoFramesAtTheFrameTimeLoopingOverTheLength) {
  TemporaryFolder folder;
  TestVideo video;
  video.path = folder.File("clip \xC3\xA9t\xC3\xA9.mkv");  // a name beyond ASCII too
  video.frames = 250;                                      // 10 s at 25 frames per second
  ASSERT_TRUE(WriteTestVideo(video));
  MediaCache* cache = MediaCache::Instance();
  ASSERT_TRUE(CZorvaneIODll::Global().IsLoaded());
  // Times go to the nearest frame: 0.019 s x 25 = 0.475 gives frame 0 and 0.021 s x 25 = 0.525
  // gives frame 1. 9.95 s x 25 = 248.75 rounds to frame 249, at 9.96 s, which is where the loop
  // starts again.
  const struct {
    double time;
    int frame;
  } cases[] = {
      {0.0, 0},
      {0.019, 0},
      {0.021, 1},
      {3.0, 75},
      {9.92, 248},
      // The loop lasts 10 s less one frame: 12 s - 9.96 s = 2.04 s, and the last frame's
      // time is the loop's start again.
      {12.0, 51},
      {9.95, 0},
      {-1.0, 0},
  };
  for (const auto& c : cases) {
    const FrameInfo info = AtTime(c.time);
    ImageBuffer frame;
    ASSERT_TRUE(cache->GetFrame(Path(video.path), &info, &frame)) << c.time;
    EXPECT_EQ(IndexOf(frame), c.frame) << c.time;
    // Video frames come top row first, unlike the stills, so a caller has to look at top_down
    // before it combines the two.
    EXPECT_EQ(frame.top_down, 1);
    EXPECT_EQ(frame.Row(0)[3], 255);
  }
  // A NaN has no place in the loop, so the request fails, whereas a negative time shows the first
  // frame.
  const FrameInfo nan = AtTime(std::nan(""));
  ImageBuffer frame;
  EXPECT_FALSE(cache->GetFrame(Path(video.path), &nan, &frame));
}

TEST(MediaCache, VideoAlphaIsKept) {
  TemporaryFolder folder;
  TestVideo video;
  video.path = folder.File("alpha.mkv");
  video.alpha = true;
  ASSERT_TRUE(WriteTestVideo(video));
  const FrameInfo info = AtTime(0.4);
  ImageBuffer frame;
  ASSERT_TRUE(MediaCache::Instance()->GetFrame(Path(video.path), &info, &frame));
  EXPECT_EQ(IndexOf(frame), 10);
  // Byte 7 * 4 + 3 is the alpha of the eighth pixel in the row.
  EXPECT_EQ(frame.Row(5)[7 * 4 + 3], test_support::AlphaOfFrame(10));
}

// Both sides must be larger than 8 pixels and the rate above 1 frame per second: 9x9 is taken but
// 64x8 is not, and 11/10 = 1.1 is taken but 1/1 is not.
TEST(MediaVideoReader, AcceptsVideosByTheirSizeAndRate) {
  // A reader does not load the library itself, and an earlier CloseAllVideoReaders may have left
  // it unloaded.
  LoadMediaIOLibrary();
  TemporaryFolder folder;
  const struct {
    int width, height, rate_num, rate_den;
    bool taken;
  } cases[] = {
      {8, 8, 25, 1, false},  {9, 9, 25, 1, true},  {8, 48, 25, 1, false},  {64, 8, 25, 1, false},
      {64, 48, 1, 1, false}, {64, 48, 2, 1, true}, {64, 48, 11, 10, true},
  };
  for (const auto& c : cases) {
    TestVideo video;
    video.path = folder.File("v.mkv");
    video.width = c.width;
    video.height = c.height;
    video.rate_num = c.rate_num;
    video.rate_den = c.rate_den;
    video.frames = 5;
    ASSERT_TRUE(WriteTestVideo(video));
    MediaVideoReader reader;
    EXPECT_EQ(reader.Open(video.path.c_str()), c.taken)
        << c.width << "x" << c.height << " @ " << c.rate_num << "/" << c.rate_den;
    EXPECT_EQ(reader.IsOpen(), c.taken);
  }
}

TEST(MediaVideoReader, NeedsTheMediaLibrary) {
  TemporaryFolder folder;
  TestVideo video;
  video.path = folder.File("v.mkv");
  ASSERT_TRUE(WriteTestVideo(video));
  // Besides closing readers this leaves the library unusable, so Open fails until
  // LoadMediaIOLibrary is called again.
  CloseAllVideoReaders();
  MediaVideoReader reader;
  EXPECT_FALSE(reader.Open(video.path.c_str()));
  ASSERT_TRUE(LoadMediaIOLibrary());
  EXPECT_TRUE(reader.Open(video.path.c_str()));
  CloseAllVideoReaders();  // closes the open readers too
  EXPECT_FALSE(reader.IsOpen());
  ImageBuffer frame;
  EXPECT_FALSE(reader.ReadFrame(0.0, &frame));
}

// The time is rounded to a frame and then wrapped at the duration less one frame. For 19.93 s at
// 25 per second, 498.25 rounds to 498, or 19.92 s, which is exactly two loops of 9.96 s and gives
// 0. A duration of 0.0405 s leaves a loop of 0.0005 s, too short to wrap.
TEST(MediaVideoReader, LoopPosition) {
  const struct {
    double time, rate, duration, position;
  } cases[] = {
      {3.0, 25, 10, 3.0},
      {12.0, 25, 10, 2.04},
      {0.5, 25, 10, 0.52},  // rounds to a frame
      {-3.0, 25, 10, 0.0},
      {9.96, 25, 10, 0.0},
      {19.93, 25, 10, 0.0},
      {1e12, 25, 10, -1.0},  // far out, still inside the loop
      // A loop shorter than a millisecond, or no loop at all: the first frame.
      {5.0, 25, 0.0405, 0.0},
      {5.0, 25, 0.02, 0.0},
  };
  for (const auto& c : cases) {
    const double position = MediaVideoReader::LoopPosition(c.time, c.rate, c.duration);
    // A negative expectation marks a case where only the range is checked: near 1e12 neighbouring
    // doubles are about 0.0001 apart, too coarse for the 1e-9 comparison.
    if (c.position < 0) {
      EXPECT_GE(position, 0.0);
      EXPECT_LT(position, c.duration);
    } else {
      EXPECT_NEAR(position, c.position, 1e-9) << c.time;
    }
  }
}

// The reader over the scripted stand-in of the media library.
class ScriptedMediaLibrary : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CZorvaneIODll::Global().Load(KESTROVA_FAKE_MEDIA), kLoadDllOk);
    // RTLD_NOLOAD yields a handle only if the library is already loaded, so Load must come first.
    // The handle then refers to the same instance the reader uses, and its recorded seek is the
    // reader's own.
    fake_ = dlopen(KESTROVA_FAKE_MEDIA, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(fake_, nullptr);
    last_seek_ = reinterpret_cast<double (*)()>(dlsym(fake_, "FakeMediaLastSeek"));
    ASSERT_NE(last_seek_, nullptr);
  }
  // Runs even when an assertion in SetUp failed, hence the null check. The handle from dlopen
  // holds a reference of its own and has to be released separately from the reader's library.
  void TearDown() override {
    if (fake_ != nullptr) dlclose(fake_);
    CloseAllVideoReaders();
  }
  // Every script goes to the same file name, so a new one replaces the last; the reader is given
  // the path as if it were a video.
  std::string Script(const std::string& numbers) { return folder_.Write("script", numbers); }

  TemporaryFolder folder_;
  void* fake_ = nullptr;
  double (*last_seek_)() = nullptr;
};

// The rate limit is exclusive here too, 1.01 passing and 1.0 not, and the duration must be above
// 0.
TEST_F(ScriptedMediaLibrary, TakesOnlyWhatTheRulesAllow) {
  // width height rate duration kind alpha frame_width frame_height stride reads
  const struct {
    const char* script;
    bool taken;
  } cases[] = {
      {"64 48 25 10 0 0 64 48 256 9", true},
      {"9 9 1.01 0.5 0 0 9 9 36 9", true},
      {"8 48 25 10 0 0 8 48 32 9", false},
      {"64 8 25 10 0 0 64 8 256 9", false},
      {"64 48 1.0 10 0 0 64 48 256 9", false},
      {"64 48 25 0 0 0 64 48 256 9", false},
      {"64 48 25 -1 0 0 64 48 256 9", false},
      {"64 48 25 10 1 0 64 48 256 9", false},  // one picture stored in the file
      {"64 48 25 10 0 0 64 48 256 0", false},  // no first frame
      {"garbage", false},
  };
  for (const auto& c : cases) {
    MediaVideoReader reader;
    EXPECT_EQ(reader.Open(Script(c.script).c_str()), c.taken) << c.script;
    // A refused file must leave the info cleared. The width is parsed only for accepted scripts,
    // since std::stoul would throw on "garbage".
    EXPECT_EQ(reader.info().width, c.taken ? std::stoul(c.script) : 0u) << c.script;
  }
}

TEST_F(ScriptedMediaLibrary, SeeksByTheLoopAndForcesAlphaOfVideosWithoutIt) {
  for (int alpha : {0, 1}) {
    MediaVideoReader reader;
    ASSERT_TRUE(
        reader.Open(Script("64 48 25 10 0 " + std::to_string(alpha) + " 64 48 256 9").c_str()));
    // Open itself reads a first frame, at time 0, before any ReadFrame.
    EXPECT_DOUBLE_EQ(last_seek_(), 0.0);
    ImageBuffer frame;
    ASSERT_TRUE(reader.ReadFrame(12.0, &frame));
    EXPECT_NEAR(last_seek_(), 2.04, 1e-9);
    EXPECT_EQ(frame.Row(47)[63 * 4 + 3], alpha == 0 ? 255 : 7);
    EXPECT_EQ(frame.Row(0)[0], 7);
    ASSERT_TRUE(reader.ReadFrame(3.0, &frame));
    EXPECT_NEAR(last_seek_(), 3.0, 1e-9);
  }
  // A loop shorter than a millisecond shows the first frame at every time.
  MediaVideoReader reader;
  // One frame lasts 0.04 s, so the loop is 0.0405 - 0.04 = 0.0005 s.
  ASSERT_TRUE(reader.Open(Script("64 48 25 0.0405 0 0 64 48 256 9").c_str()));
  ImageBuffer frame;
  ASSERT_TRUE(reader.ReadFrame(5.0, &frame));
  EXPECT_EQ(last_seek_(), 0.0);
}

TEST_F(ScriptedMediaLibrary, FirstFrameSetsTheSizeAndLaterFramesMustMatch) {
  MediaVideoReader reader;
  // The script announces 64x48 but delivers 32x24 frames, and the delivered size wins. Of its 3
  // reads Open uses one, which leaves two for ReadFrame before the third call fails.
  ASSERT_TRUE(reader.Open(Script("64 48 25 10 0 0 32 24 128 3").c_str()));
  EXPECT_EQ(reader.info().width, 32u);
  EXPECT_EQ(reader.info().height, 24u);
  ImageBuffer frame;
  EXPECT_TRUE(reader.ReadFrame(1.0, &frame));
  EXPECT_EQ(frame.width, 32);
  EXPECT_TRUE(reader.ReadFrame(1.0, &frame));
  EXPECT_FALSE(reader.ReadFrame(1.0, &frame));  // the library has no more frames
  // A failed read does not close the reader.
  EXPECT_TRUE(reader.IsOpen());

  MediaVideoReader narrow;
  // A row of 64 BGRA pixels needs 256 bytes and the stride is 255. Open still accepts the file;
  // the refusal comes when a frame is to be copied out.
  ASSERT_TRUE(narrow.Open(Script("64 48 25 10 0 0 64 48 255 3").c_str()));
  EXPECT_FALSE(narrow.ReadFrame(1.0, &frame));  // rows shorter than the width
  EXPECT_TRUE(narrow.IsOpen());
}

}  // namespace
