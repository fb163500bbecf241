/*
 * Plays a video file through reader objects made by the loaded I/O library. Open accepts a file
 * only after a trial read of its first frame, ReadFrame maps a time onto the loop, seeks and hands
 * out a view of the reader's pixels, and Close drops the reader object. Each instance registers
 * itself in a process-wide list, which CloseAllVideoReaders walks before it unloads the library.
 */
#include "overlay/media_video_reader.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/static_init_order.h"
#include "imageops/image_copies.h"
#include "overlay/zorvane_io_dll.h"

namespace {

// The reader list as the plug-in's load builds it: empty.
std::vector<MediaVideoReader*> InitVideoReaderList() {
  return {};
}

// The readers alive in the process, in the order they were made. Changed only where
// readers are made and destroyed, which the media cache does under its lock.
__attribute__((init_priority(kInitMediaReaders))) std::vector<MediaVideoReader*> video_readers =
    InitVideoReaderList();

// The smallest side a video may have.
constexpr uint32_t kMinVideoSide = 9;

// Releases a frame on every way out of the scope. The pixels outlive it by the reader's contract,
// so ReadFrame may return a view after this has run.
struct FrameOwner {
  IMediaFrame* frame = nullptr;
  ~FrameOwner() {
    if (frame != nullptr) frame->Release();
  }
};

}  // namespace

MediaVideoReader::MediaVideoReader() {
  video_readers.push_back(this);
}

MediaVideoReader::~MediaVideoReader() {
  Close();
  video_readers.erase(std::remove(video_readers.begin(), video_readers.end(), this),
                      video_readers.end());
}

bool MediaVideoReader::Open(const char* path) {
  const std::lock_guard<std::recursive_mutex> hold(lock_);
  Close();
  if (path == nullptr || !CZorvaneIODll::Global().IsLoaded()) return false;
  reader_.reset(CreateVideoReaderObject());
  if (reader_ == nullptr) return false;
  bool taken = reader_->Open(path, kMediaFirstVideoStream, kMediaDecodeBGRA, kMediaNoFlags) == 0;
  if (taken) {
    path_ = ZVString(path);
    taken = reader_->GetInfo(&info_) == 0 && info_.picture_kind == kMediaMovingPicture &&
            info_.duration > 0.0 && info_.height >= kMinVideoSide && info_.width >= kMinVideoSide &&
            info_.frame_rate > 1.0;
  }
  // The trial read proves that the file decodes, and the frame's own size replaces the declared
  // one, because ReadFrame later compares every frame with it.
  if (taken) {
    FrameOwner first;
    HostFrame frame{};
    taken = reader_->ReadFrame(&first.frame) == 0 && first.frame != nullptr &&
            first.frame->GetBuffer(&frame) == 0;
    if (taken) {
      info_.width = static_cast<uint32_t>(frame.width);
      info_.height = static_cast<uint32_t>(frame.height);
    }
  }
  // The trial read moved the reader on by one frame, so it is put back to the start.
  taken = taken && reader_->Seek(0.0) == 0;
  if (!taken) {
    Close();
    return false;
  }
  open_ = true;
  return true;
}

// Rounds the time to the nearest frame, then takes off whole loops. With rate 4 and duration 3 the
// period is 0.25 and the loop 2.75 s: time 6 is frame 24, loops is trunc(-6000 / 2750) = -2, and
// the result is 6 - 5.5 = 0.5. Time 2.75 already wraps to 0. Negative times give 0, which matters
// because Seek refuses negative values.
double MediaVideoReader::LoopPosition(double time, double rate, double duration) {
  // Frame numbers and milliseconds are whole numbers as the looping rule counts them;
  // they are kept in doubles so that no time is out of range.
  const double frame = rate > 1.0 ? std::trunc(rate * time + 0.5) : 0.0;
  const double period = 1.0 / rate;
  const double frame_time = std::max(0.0, frame * period);
  const double loop = duration - period;
  const double loop_ms = std::trunc(loop * 1000.0);
  // Written as a negated comparison so that a NaN ends here too, as does a loop too short to
  // divide by.
  if (!(loop_ms >= 1.0)) return 0.0;
  const double loops = std::trunc(std::trunc(-1000.0 * frame_time) / loop_ms);
  return std::max(0.0, frame_time + loops * loop);
}

bool MediaVideoReader::ReadFrame(double time, ImageBuffer* out) {
  const std::lock_guard<std::recursive_mutex> hold(lock_);
  if (!open_ || out == nullptr || !std::isfinite(time)) return false;
  reader_->Seek(LoopPosition(time, info_.frame_rate, info_.duration));
  FrameOwner read;
  HostFrame frame{};
  if (reader_->ReadFrame(&read.frame) != 0 || read.frame == nullptr ||
      read.frame->GetBuffer(&frame) != 0) {
    return false;
  }
  // The view is handed out only when it has the recorded size and layout. The stride is compared
  // in 64 bits, so width x 4 cannot overflow.
  if (frame.pixels == nullptr || frame.width != static_cast<int32_t>(info_.width) ||
      frame.height != static_cast<int32_t>(info_.height) || frame.bytes_per_pixel != 4 ||
      frame.format != kFormatBGRA8 || int64_t{frame.stride} < int64_t{frame.width} * 4) {
    return false;
  }
  out->AttachHostFrame(&frame);
  // This writes through the view into the reader's own pixels.
  if (info_.has_alpha == 0) SetChannel(out, 3, 255);
  return true;
}

void MediaVideoReader::Close() {
  const std::lock_guard<std::recursive_mutex> hold(lock_);
  reader_.reset();
  open_ = false;
  info_ = MediaReaderInfo{};
}

bool MediaVideoReader::IsOpen() {
  const std::lock_guard<std::recursive_mutex> hold(lock_);
  return open_;
}

MediaReaderInfo MediaVideoReader::info() {
  const std::lock_guard<std::recursive_mutex> hold(lock_);
  return info_;
}

bool LoadMediaIOLibrary() {
  CZorvaneIODll& loader = CZorvaneIODll::Global();
  if (loader.IsLoaded()) return false;
  // The loader is global and a failed first search leaves this switch at 1, so it is set back
  // before the normal search.
  loader.SetUseOwnFolder(0);
  if (loader.Load(kMediaIOLibraryName) != kLoadDllOk) {
    loader.SetUseOwnFolder(1);
    loader.Load(kMediaIOLibraryName);
  }
  return loader.IsLoaded();
}

void CloseAllVideoReaders() {
  // Close leaves the list unchanged, so walking it here is sound. The reader objects run the
  // library's code and must be gone before Unload.
  for (MediaVideoReader* reader : video_readers) reader->Close();
  CZorvaneIODll::Global().Unload();
}
