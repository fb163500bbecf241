// The media I/O library as the plug-in meets it: the module, its one export and the
// reader and frame objects behind it.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>

#include "overlay/media_io_interfaces.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/test_video.h"

namespace {

struct ModuleCloser {
  void operator()(void* module) const { dlclose(module); }
};

class MediaReaderObject : public testing::Test {
 protected:
  void SetUp() override {
    // RTLD_NOW makes an unresolved symbol fail here rather than at a later call, and RTLD_LOCAL
    // keeps the module's symbols out of the global lookup.
    module_.reset(dlopen(KESTROVA_MEDIA_LIBRARY, RTLD_NOW | RTLD_LOCAL));
    ASSERT_NE(module_, nullptr) << dlerror();
    auto create = reinterpret_cast<CreateZorvaneReadObjFunction>(
        dlsym(module_.get(), kCreateZorvaneReadObjName));
    ASSERT_NE(create, nullptr);
    IMediaReader* reader = nullptr;
    ASSERT_EQ(create(&reader), 0);
    ASSERT_NE(reader, nullptr);
    reader_.reset(reader);
    EXPECT_EQ(create(nullptr), kMediaNullPointer);
  }

  std::string WriteClip() {
    test_support::TestVideo video;
    video.path = folder_.File("clip.mkv");
    // EXPECT, because ASSERT cannot return from a function that yields a value.
    EXPECT_TRUE(WriteTestVideo(video));
    return video.path;
  }

  test_support::TemporaryFolder folder_;
  // Members are destroyed in reverse order: the reader is released while the module holding its
  // code is still loaded.
  std::unique_ptr<void, ModuleCloser> module_;
  std::unique_ptr<IMediaReader, ReleaseInterface> reader_;
};

TEST_F(MediaReaderObject, ExportsOnlyItsFactory) {
  EXPECT_EQ(dlsym(module_.get(), "_ZN11MediaReader4OpenEPKciii"), nullptr);
  // A lookup through the handle also searches the module's dependencies, so a hit is fine as long
  // as it is the process's own av_malloc and not a second one in the module.
  EXPECT_EQ(dlsym(module_.get(), "av_malloc"), dlsym(RTLD_DEFAULT, "av_malloc"));
}

TEST_F(MediaReaderObject, RefusesCallsBeforeOpenAndBadArguments) {
  MediaReaderInfo info{};
  IMediaFrame* frame = nullptr;
  EXPECT_EQ(reader_->GetInfo(&info), kMediaNotOpen);
  EXPECT_EQ(reader_->ReadFrame(&frame), kMediaNotOpen);
  EXPECT_EQ(frame, nullptr);
  EXPECT_EQ(reader_->Seek(0.0), kMediaNotOpen);
  // Null arguments are reported ahead of the missing Open: the same two calls returned
  // kMediaNotOpen above.
  EXPECT_EQ(reader_->GetInfo(nullptr), kMediaNullPointer);
  EXPECT_EQ(reader_->ReadFrame(nullptr), kMediaNullPointer);
  EXPECT_EQ(reader_->Open(nullptr, 0, 1, 0), kMediaNullPointer);
  const std::string clip = WriteClip();
  EXPECT_EQ(reader_->Open(clip.c_str(), 1, 1, 0), kMediaBadArgument);
  EXPECT_EQ(reader_->Open(clip.c_str(), 0, 0, 0), kMediaBadArgument);
  EXPECT_EQ(reader_->Open(clip.c_str(), 0, 1, 1), kMediaBadArgument);
  EXPECT_EQ(reader_->Open(folder_.File("none.mkv").c_str(), 0, 1, 0), kMediaFailed);
  EXPECT_EQ(reader_->ReservedSlot4(), kMediaNotImplemented);

  void* out = nullptr;
  EXPECT_EQ(reader_->QueryInterface(IID_IMediaReader, &out), S_OK);
  EXPECT_EQ(out, reader_.get());
  // The successful query added a reference, which has to be given back here; reader_ keeps its
  // own.
  reader_->Release();
  EXPECT_EQ(reader_->QueryInterface(IID_IMediaFrame, &out), E_NOINTERFACE);
  // The failed query clears out, which still held the reader's address.
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(reader_->QueryInterface(IID_IMediaReader, nullptr), E_POINTER);
}

TEST_F(MediaReaderObject, FramePixelsOutliveTheFrameObject) {
  const std::string clip = WriteClip();
  ASSERT_EQ(reader_->Open(clip.c_str(), kMediaFirstVideoStream, kMediaDecodeBGRA, kMediaNoFlags),
            0);
  EXPECT_NE(reader_->Open(clip.c_str(), 0, 1, 0), 0);  // once per reader
  MediaReaderInfo info{};
  ASSERT_EQ(reader_->GetInfo(&info), 0);
  EXPECT_EQ(info.width, 64u);
  // At 25 frames a second 0.4 s is frame 10; the refused seek below must leave that target in
  // place.
  ASSERT_EQ(reader_->Seek(0.4), 0);
  EXPECT_EQ(reader_->Seek(-1.0), kMediaBadArgument);
  IMediaFrame* frame = nullptr;
  ASSERT_EQ(reader_->ReadFrame(&frame), 0);
  ASSERT_NE(frame, nullptr);
  HostFrame pixels{};
  EXPECT_EQ(frame->GetBuffer(nullptr), kMediaNullPointer);
  ASSERT_EQ(frame->GetBuffer(&pixels), 0);
  // Released before the pixels are looked at, so they must stay readable without the frame object,
  // here with the reader still alive.
  frame->Release();
  EXPECT_EQ(test_support::FrameIndexOf(pixels.pixels, pixels.width, pixels.height, pixels.stride),
            10);
}

}  // namespace
