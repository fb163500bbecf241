#pragma once
// MediaVideoReader: one video file opened through the media I/O library, read at the
// times of the frames asked for and looped over the video's length. Every reader is in a
// process-wide list, so that all of them can be closed before the library is unloaded.

#include <cstdint>
#include <memory>
#include <mutex>

#include "framework/image_buffer.h"
#include "framework/zv_string.h"
#include "overlay/media_io_interfaces.h"

class MediaVideoReader {
 public:
  MediaVideoReader();
  // Closes and leaves the process-wide list.
  ~MediaVideoReader();
  MediaVideoReader(const MediaVideoReader&) = delete;
  MediaVideoReader& operator=(const MediaVideoReader&) = delete;

  // Opens path (the media I/O library's narrow text) through the global loader's library.
  // The video is taken when its size is at least 9 x 9, its rate above 1 frame per second,
  // its duration above 0, it is a moving picture and its first frame can be read; its
  // size is that of the first frame. False, and closed, otherwise.
  bool Open(const char* path);

  // Makes out a view of the reader's frame at time seconds, valid until the next read of
  // this reader. Times past the end loop: the loop lasts the duration less one frame
  // period. When that leaves less than a millisecond, every time shows the first frame.
  // Without alpha in the video, channel 3 of the frame is set to 255. False when the
  // reader is not open, time is not finite or the frame cannot be read.
  bool ReadFrame(double time, ImageBuffer* out);

  void Close();
  bool IsOpen();

  // The open video's record (zero when closed).
  MediaReaderInfo info();

  // Where ReadFrame seeks for the time, by the reader's rate and duration.
  static double LoopPosition(double time, double rate, double duration);

 private:
  std::recursive_mutex lock_;
  std::unique_ptr<IMediaReader, ReleaseInterface> reader_;
  bool open_ = false;
  MediaReaderInfo info_{};
  ZVString path_;
};

// Loads the media I/O library into the global loader: by the loader's normal search,
// then from this module's folder. False when it was ready already; otherwise whether it
// is ready now.
bool LoadMediaIOLibrary();

// Closes every reader, then unloads the media I/O library.
void CloseAllVideoReaders();
