// The media I/O library's decoder on arbitrary bytes, opened as a file: whatever the
// file holds, opening, reading, seeking and reading again return without a crash, a leak
// or undefined behaviour, and every frame handed out can be read whole.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" {
#include <libavutil/log.h>
}

#include "media/video_decoder.h"

namespace {

struct MemoryFile {
  MemoryFile() : fd(memfd_create("fuzz-video", MFD_CLOEXEC)) {}
  ~MemoryFile() {
    if (fd >= 0) close(fd);
  }
  int fd;
};

void Check(const HostFrame& frame) {
  if (frame.pixels == nullptr || frame.stride < frame.width * 4 || frame.width < 1 ||
      frame.height < 1) {
    std::abort();
  }
  // The whole picture is readable.
  volatile uint8_t last =
      frame.pixels[static_cast<size_t>(frame.height - 1) * frame.stride + frame.width * 4 - 1];
  (void)last;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  av_log_set_level(AV_LOG_QUIET);
  MemoryFile file;
  if (file.fd < 0 || write(file.fd, data, size) != static_cast<ssize_t>(size)) return 0;
  const std::string path = "/proc/self/fd/" + std::to_string(file.fd);
  VideoDecoder decoder;
  if (!decoder.Open(path.c_str())) return 0;
  const MediaReaderInfo info = decoder.info();
  HostFrame frame{};
  for (int i = 0; i < 3 && decoder.Read(&frame); ++i) Check(frame);
  const double rate = info.frame_rate > 0 ? info.frame_rate : 25.0;
  for (double seconds : {5.0 / rate, 0.0, 1.0 / rate, info.duration / 2}) {
    if (decoder.Seek(seconds) && decoder.Read(&frame)) Check(frame);
  }
  return 0;
}
