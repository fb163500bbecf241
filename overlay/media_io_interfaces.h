#pragma once
// The contract between the media cache and the media I/O library, the separately built
// module "IOController.so" that reads video files. The library exports one function,
// CreateZorvaneReadObj, which makes reader objects; a reader opens one file and hands out
// its frames at the times asked for. Slot orders and record layouts are binding: the
// cache and the library are built apart and meet only here.

#include <cstddef>
#include <cstdint>

#include "framework/effect_contract.h"
#include "platform/win_types.h"

// Statuses of the reader and frame operations; 0 is success.
constexpr int32_t kMediaOk = 0;
constexpr int32_t kMediaNotImplemented = static_cast<int32_t>(0x80004001u);
constexpr int32_t kMediaNullPointer = static_cast<int32_t>(0x80004003u);
constexpr int32_t kMediaFailed = static_cast<int32_t>(0x80004005u);
constexpr int32_t kMediaNotOpen = static_cast<int32_t>(0x8000FFFFu);
constexpr int32_t kMediaBadArgument = static_cast<int32_t>(0x80070057u);
constexpr int32_t kMediaNoMemory = static_cast<int32_t>(0x8007000Eu);

// Arguments of IMediaReader::Open: the first video stream of the file, decoded to frames
// of four 8-bit channels B, G, R, A; no flags.
constexpr int32_t kMediaFirstVideoStream = 0;
constexpr int32_t kMediaDecodeBGRA = 1;
constexpr int32_t kMediaNoFlags = 0;

// What kind of picture the opened stream holds.
enum MediaPictureKind : uint32_t {
  kMediaMovingPicture = 0,
  kMediaAttachedPicture = 1,  // one still picture stored in the file (cover art)
};

// What a reader tells of its open file. Fields the cache does not read are zero.
struct MediaReaderInfo {
  uint32_t width;
  uint32_t height;
  uint8_t unused0[16];
  double frame_rate;  // frames per second
  double duration;    // seconds
  uint8_t unused1[8];
  uint32_t picture_kind;  // MediaPictureKind; the cache takes only moving pictures
  uint32_t has_alpha;     // non-zero: channel 3 of the frames carries alpha
  uint8_t unused2[8];
};
static_assert(sizeof(MediaReaderInfo) == 64);
static_assert(offsetof(MediaReaderInfo, frame_rate) == 24);
static_assert(offsetof(MediaReaderInfo, duration) == 32);
static_assert(offsetof(MediaReaderInfo, picture_kind) == 48);
static_assert(offsetof(MediaReaderInfo, has_alpha) == 52);

inline constexpr IID IID_IMediaReader = {
    0x0C38F0C6, 0x2E89, 0x4359, {0xAA, 0x24, 0x12, 0x37, 0x28, 0x46, 0x70, 0x80}};
inline constexpr IID IID_IMediaFrame = {
    0x6A5196BD, 0xB406, 0x414E, {0xA6, 0xD8, 0xC0, 0xF4, 0x07, 0x6B, 0x15, 0x8F}};

// One decoded frame. Its pixels belong to the reader that made it and stay valid after
// the frame is released, until that reader's next Seek, ReadFrame or final Release.
class IMediaFrame : public IUnknown {
 public:
  // Slots the cache does not use; they answer kMediaNotImplemented.
  virtual int32_t ReservedSlot3() = 0;
  virtual int32_t ReservedSlot4() = 0;
  // Describes the pixels: four bytes per pixel in format 0, the top row first, a stride
  // of at least 4 x width bytes.
  virtual int32_t GetBuffer(HostFrame* out) = 0;

 protected:
  ~IMediaFrame() = default;
};

// A reader of one file. Seek sets the time of the next ReadFrame; without a Seek,
// ReadFrame gives the frame after the last one read (the first one after Open). The
// last Release closes the file.
class IMediaReader : public IUnknown {
 public:
  // path is UTF-8; stream is kMediaFirstVideoStream, mode kMediaDecodeBGRA and flags
  // kMediaNoFlags, other values are refused.
  virtual int32_t Open(const char* path, int32_t stream, int32_t mode, int32_t flags) = 0;
  virtual int32_t ReservedSlot4() = 0;
  virtual int32_t ReservedSlot5() = 0;
  virtual int32_t ReadFrame(IMediaFrame** out) = 0;
  virtual int32_t ReservedSlot7() = 0;
  virtual int32_t GetInfo(MediaReaderInfo* out) = 0;
  virtual int32_t ReservedSlot9() = 0;
  // seconds from the start of the video; a negative or non-finite time is refused.
  virtual int32_t Seek(double seconds) = 0;

 protected:
  ~IMediaReader() = default;
};

// The library's one export: a new reader with one reference for the caller.
using CreateZorvaneReadObjFunction = int32_t (*)(IMediaReader** out);
inline constexpr char kCreateZorvaneReadObjName[] = "CreateZorvaneReadObj";

// The file name the library is looked for under.
inline constexpr char kMediaIOLibraryName[] = "IOController.so";
