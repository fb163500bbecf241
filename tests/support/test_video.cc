#include "tests/support/test_video.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cstdio>
#include <memory>
#include <vector>

namespace test_support {
namespace {

constexpr int kBits = 8;
constexpr uint8_t kLight = 220;
constexpr uint8_t kDark = 30;

struct Writer {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scaler = nullptr;
  ~Writer() {
    sws_freeContext(scaler);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    if (format != nullptr) {
      if (format->pb != nullptr) avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }
};

bool Fail(const std::string& why, const TestVideo& video) {
  std::fprintf(stderr, "test video %s: %s\n", video.path.c_str(), why.c_str());
  return false;
}

// Sends frame (null: flush) and writes the packets that come out.
bool Drain(Writer& w, AVStream* stream, const AVFrame* frame) {
  if (avcodec_send_frame(w.codec, frame) < 0) return false;
  for (;;) {
    const int status = avcodec_receive_packet(w.codec, w.packet);
    if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return true;
    if (status < 0) return false;
    av_packet_rescale_ts(w.packet, w.codec->time_base, stream->time_base);
    w.packet->stream_index = stream->index;
    if (av_interleaved_write_frame(w.format, w.packet) < 0) return false;
  }
}

void DrawFrame(const TestVideo& video, int index, std::vector<uint8_t>* bgra) {
  const int w = video.width, h = video.height;
  bgra->resize(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int bit = x * kBits / w;
      int value = (index >> bit) & 1 ? kLight : kDark;
      if (video.texture) value += ((x * 7 + y * 13 + index * 3) % 23) - 11;
      uint8_t* p = bgra->data() + (static_cast<size_t>(y) * w + x) * 4;
      p[0] = p[1] = p[2] = static_cast<uint8_t>(value);
      p[3] = video.alpha ? AlphaOfFrame(index) : 255;
    }
  }
}

}  // namespace

uint8_t AlphaOfFrame(int index) {
  return static_cast<uint8_t>(40 + index % 200);
}

bool WriteTestVideo(const TestVideo& video) {
  // The encoders' statistics and the decoders' complaints about the tests' broken files
  // are of no interest.
  av_log_set_level(AV_LOG_QUIET);
  Writer w;
  if (avformat_alloc_output_context2(&w.format, nullptr, nullptr, video.path.c_str()) < 0)
    return Fail("no container for the extension", video);
  const AVCodec* encoder = nullptr;
  AVPixelFormat pixel_format = AV_PIX_FMT_YUV420P;
  switch (video.codec) {
    case VideoCodec::kLossless:
      encoder = avcodec_find_encoder(AV_CODEC_ID_FFV1);
      pixel_format = video.alpha ? AV_PIX_FMT_RGB32 : AV_PIX_FMT_0RGB32;
      break;
    case VideoCodec::kH264:
      encoder = avcodec_find_encoder_by_name("libx264");
      if (encoder != nullptr) break;
      [[fallthrough]];
    case VideoCodec::kMpeg4:
      encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
      break;
  }
  if (encoder == nullptr) return Fail("no encoder", video);
  AVStream* stream = avformat_new_stream(w.format, nullptr);
  w.codec = avcodec_alloc_context3(encoder);
  w.frame = av_frame_alloc();
  w.packet = av_packet_alloc();
  if (stream == nullptr || w.codec == nullptr || w.frame == nullptr || w.packet == nullptr)
    return Fail("out of memory", video);
  const AVRational rate{video.rate_num, video.rate_den};
  w.codec->width = video.width;
  w.codec->height = video.height;
  w.codec->pix_fmt = pixel_format;
  w.codec->time_base = av_inv_q(rate);
  w.codec->framerate = rate;
  w.codec->thread_count = 1;
  if (video.codec != VideoCodec::kLossless) {
    w.codec->gop_size = 12;
    w.codec->max_b_frames = 2;
    w.codec->bit_rate = static_cast<int64_t>(video.width) * video.height * 8;
    av_opt_set(w.codec->priv_data, "preset", "veryfast", 0);
  }
  if (w.format->oformat->flags & AVFMT_GLOBALHEADER) w.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(w.codec, encoder, nullptr) < 0) return Fail("cannot open the encoder", video);
  if (avcodec_parameters_from_context(stream->codecpar, w.codec) < 0)
    return Fail("cannot describe the stream", video);
  stream->time_base = w.codec->time_base;
  stream->avg_frame_rate = rate;
  if (avio_open(&w.format->pb, video.path.c_str(), AVIO_FLAG_WRITE) < 0)
    return Fail("cannot create the file", video);
  if (avformat_write_header(w.format, nullptr) < 0) return Fail("cannot write the header", video);

  w.frame->format = pixel_format;
  w.frame->width = video.width;
  w.frame->height = video.height;
  if (av_frame_get_buffer(w.frame, 0) < 0) return Fail("out of memory", video);
  w.scaler = sws_getContext(video.width, video.height, AV_PIX_FMT_BGRA, video.width, video.height,
                            pixel_format, SWS_POINT, nullptr, nullptr, nullptr);
  if (w.scaler == nullptr) return Fail("no converter", video);
  std::vector<uint8_t> bgra;
  for (int i = 0; i < video.frames; ++i) {
    DrawFrame(video, i, &bgra);
    if (av_frame_make_writable(w.frame) < 0) return Fail("out of memory", video);
    const uint8_t* planes[1] = {bgra.data()};
    const int strides[1] = {video.width * 4};
    sws_scale(w.scaler, planes, strides, 0, video.height, w.frame->data, w.frame->linesize);
    w.frame->pts = i;
    if (!Drain(w, stream, w.frame)) return Fail("cannot encode", video);
  }
  if (!Drain(w, stream, nullptr) || av_write_trailer(w.format) < 0)
    return Fail("cannot finish the file", video);
  return true;
}

int FrameIndexOf(const uint8_t* pixels, int width, int height, int stride) {
  int index = 0;
  const uint8_t* row = pixels + static_cast<size_t>(height / 2) * stride;
  for (int bit = 0; bit < kBits; ++bit) {
    const int x = (2 * bit + 1) * width / (2 * kBits);
    const uint8_t green = row[x * 4 + 1];
    if (green >= 170) {
      index |= 1 << bit;
    } else if (green > 80) {
      return -1;
    }
  }
  return index;
}

}  // namespace test_support
