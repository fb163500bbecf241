#pragma once
// One video stream of a file decoded to frames of four 8-bit channels B, G, R, A, at the
// frame a time asks for. A seek lands on the exact frame: the decoder goes back to the
// key frame before it and decodes forward; when the frame asked for lies ahead and no
// key frame stands between, it decodes forward from where it is, so a video played
// forward decodes each frame once.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <memory>

#include "framework/effect_contract.h"
#include "media/file_input.h"
#include "overlay/media_io_interfaces.h"

class VideoDecoder {
 public:
  VideoDecoder();
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  // Opens the first video stream of the file at path (UTF-8). False when the file cannot
  // be read, holds no video stream that can be decoded, or declares a picture larger
  // than the media limits. Only once per decoder.
  bool Open(const char* path);

  // Valid after a successful Open.
  const MediaReaderInfo& info() const { return info_; }

  // The next Read gives the frame shown at seconds from the start of the video. False
  // for a time that is negative, not finite or too large for the stream's clock.
  bool Seek(double seconds);

  // Decodes the frame asked for by the last Seek, or the one after the last frame read,
  // and describes it in out (top row first). The pixels stay valid until the next Seek
  // or Read or the end of the decoder. False at the end of the video or when no frame
  // can be decoded there.
  bool Read(HostFrame* out);

  // How many frames the codec has decoded so far.
  int64_t decoded_frames() const { return decoded_frames_; }

 private:
  struct FormatCloser {
    void operator()(AVFormatContext* context) const;
  };
  struct CodecFreer {
    void operator()(AVCodecContext* context) const;
  };
  struct FrameFreer {
    void operator()(AVFrame* frame) const;
  };
  struct PacketFreer {
    void operator()(AVPacket* packet) const;
  };
  struct ScalerFreer {
    void operator()(SwsContext* context) const;
  };
  struct PixelFreer {
    void operator()(uint8_t* pixels) const;
  };
  using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;

  bool OpenStream();
  bool FindOrigin();
  void FillInfo();
  // The next frame in display order into into: 0, AVERROR_EOF at the end, or an error.
  int DecodeNext(AVFrame* into);
  int64_t TimestampOf(const AVFrame* frame);
  int64_t DurationOf(const AVFrame* frame) const;
  enum class Outcome { kPresented, kFailed, kTooLate };
  // Decodes on to the frame shown at target and presents it. kTooLate: right after a
  // seek, the first frame decoded lies after target.
  Outcome DecodeForwardTo(int64_t target, bool after_seek);
  Outcome Presented(AVFrame* frame, int64_t timestamp);
  bool SeekAndDecodeTo(int64_t target);
  // Whether the key frame a seek to target would go back to has been read already.
  bool KeyFrameRead(int64_t target);
  bool SeekTo(int64_t target);
  // Converts frame into the picture buffer.
  bool Present(AVFrame* frame, int64_t timestamp);
  void Describe(HostFrame* out) const;

  FileInput input_;
  std::unique_ptr<AVFormatContext, FormatCloser> format_;
  std::unique_ptr<AVCodecContext, CodecFreer> codec_;
  std::unique_ptr<AVPacket, PacketFreer> packet_;
  FramePtr decoded_;
  FramePtr candidate_;
  FramePtr lookahead_;
  bool has_lookahead_ = false;
  int64_t lookahead_ts_ = 0;
  std::unique_ptr<SwsContext, ScalerFreer> scaler_;
  int scaler_matrix_ = -1;
  int scaler_range_ = -1;
  std::unique_ptr<uint8_t, PixelFreer> pixels_;

  MediaReaderInfo info_{};
  int stream_index_ = -1;
  AVRational time_base_{0, 1};
  int64_t start_ts_ = 0;
  int64_t end_ts_ = 0;
  int64_t frame_ticks_ = 1;
  int64_t last_ts_ = AV_NOPTS_VALUE;
  int64_t last_packet_dts_ = AV_NOPTS_VALUE;
  bool input_ended_ = false;  // the demuxer is drained and the decoder was flushed
  bool decoder_ended_ = false;

  int32_t picture_width_ = 0;
  int32_t picture_height_ = 0;
  int32_t picture_stride_ = 0;
  bool has_picture_ = false;
  int64_t picture_ts_ = 0;
  int64_t picture_end_ = 0;

  bool pending_ = false;
  int64_t target_ts_ = 0;
  int64_t decoded_frames_ = 0;
};
