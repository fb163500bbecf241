#include "media/video_decoder.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include "overlay/media_limits.h"

namespace {

// An enumerated field of a decoded frame as the number stored in it: decoders store what
// the file says, which may lie outside the enumeration, so the field is not read as one.
template <class Enum>
std::underlying_type_t<Enum> StoredValue(const Enum& field) {
  std::underlying_type_t<Enum> value;
  std::memcpy(&value, &field, sizeof value);
  return value;
}

// Rows of the picture buffer start on this boundary, as the converter's vector code likes.
constexpr int32_t kRowAlignment = 64;

// Files that name other files or addresses (playlists, concatenations, image sequences)
// open nothing beyond the file given.
int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
  return AVERROR(EPERM);
}

bool RateValid(AVRational rate) {
  return rate.num > 0 && rate.den > 0;
}

// Timestamps come from the file, so sums of them saturate instead of overflowing.
int64_t Add(int64_t a, int64_t b) {
  int64_t sum;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? INT64_MAX : INT64_MIN;
}

int64_t Subtract(int64_t a, int64_t b) {
  int64_t difference;
  if (!__builtin_sub_overflow(a, b, &difference)) return difference;
  return b < 0 ? INT64_MAX : INT64_MIN;
}

}  // namespace

void VideoDecoder::FormatCloser::operator()(AVFormatContext* context) const {
  avformat_close_input(&context);
}
void VideoDecoder::CodecFreer::operator()(AVCodecContext* context) const {
  avcodec_free_context(&context);
}
void VideoDecoder::FrameFreer::operator()(AVFrame* frame) const {
  av_frame_free(&frame);
}
void VideoDecoder::PacketFreer::operator()(AVPacket* packet) const {
  av_packet_free(&packet);
}
void VideoDecoder::ScalerFreer::operator()(SwsContext* context) const {
  sws_freeContext(context);
}
void VideoDecoder::PixelFreer::operator()(uint8_t* pixels) const {
  av_free(pixels);
}

VideoDecoder::VideoDecoder()
    : packet_(av_packet_alloc()),
      decoded_(av_frame_alloc()),
      candidate_(av_frame_alloc()),
      lookahead_(av_frame_alloc()) {}

VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::Open(const char* path) {
  if (format_ != nullptr || packet_ == nullptr || decoded_ == nullptr || candidate_ == nullptr ||
      lookahead_ == nullptr || !input_.Open(path)) {
    return false;
  }
  AVFormatContext* format = avformat_alloc_context();
  if (format == nullptr) return false;
  format->pb = input_.context();
  format->flags |= AVFMT_FLAG_CUSTOM_IO;
  format->io_open = RefuseNestedOpen;
  // The path names the input for the format probe (its extension) and nothing else: the
  // bytes come from the custom input. On failure the context is freed by the call.
  if (avformat_open_input(&format, path, nullptr, nullptr) < 0) return false;
  format_.reset(format);
  if (avformat_find_stream_info(format_.get(), nullptr) < 0) return false;
  return OpenStream();
}

bool VideoDecoder::OpenStream() {
  const AVCodec* decoder = nullptr;
  stream_index_ = av_find_best_stream(format_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (stream_index_ < 0 || decoder == nullptr) return false;
  const AVStream* stream = format_->streams[stream_index_];
  const AVCodecParameters* parameters = stream->codecpar;
  if (!MediaSizeAllowed(parameters->width, parameters->height)) return false;
  time_base_ = stream->time_base;
  if (!RateValid(time_base_)) return false;

  AVCodecContext* codec = avcodec_alloc_context3(decoder);
  if (codec == nullptr) return false;
  codec_.reset(codec);
  if (avcodec_parameters_to_context(codec, parameters) < 0) return false;
  codec->thread_count = 1;
  codec->max_pixels = kMaxMediaPixels;
  codec->pkt_timebase = time_base_;
  if (avcodec_open2(codec, decoder, nullptr) < 0) return false;
  // Every stream but the one decoded is skipped by the demuxer.
  for (unsigned i = 0; i < format_->nb_streams; ++i) {
    if (static_cast<int>(i) != stream_index_) format_->streams[i]->discard = AVDISCARD_ALL;
  }
  FillInfo();
  return FindOrigin();
}

bool VideoDecoder::FindOrigin() {
  // Time 0 is the first frame's time. Containers that keep no presentation times give
  // the frames times late by the decoder's delay, while the stream claims to start at 0;
  // the first frame is where the video starts in every case. It is kept for the first
  // read.
  if (DecodeNext(lookahead_.get()) != 0) return false;
  const int64_t first = TimestampOf(lookahead_.get());
  end_ts_ = Add(end_ts_, Subtract(first, start_ts_));
  start_ts_ = first;
  has_lookahead_ = true;
  lookahead_ts_ = first;
  last_ts_ = AV_NOPTS_VALUE;
  return true;
}

void VideoDecoder::FillInfo() {
  const AVStream* stream = format_->streams[stream_index_];
  const AVCodecParameters* parameters = stream->codecpar;
  info_ = MediaReaderInfo{};
  info_.width = static_cast<uint32_t>(parameters->width);
  info_.height = static_cast<uint32_t>(parameters->height);
  AVRational rate = stream->avg_frame_rate;
  if (!RateValid(rate)) rate = stream->r_frame_rate;
  if (RateValid(rate)) info_.frame_rate = av_q2d(rate);
  start_ts_ = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
  if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
    info_.duration = static_cast<double>(stream->duration) * av_q2d(time_base_);
  } else if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0) {
    info_.duration = static_cast<double>(format_->duration) / AV_TIME_BASE;
  }
  if (RateValid(rate))
    frame_ticks_ = std::max<int64_t>(1, av_rescale_q(1, av_inv_q(rate), time_base_));
  const double end = std::round(info_.duration / av_q2d(time_base_));
  end_ts_ = Add(start_ts_, end < 4e18 ? static_cast<int64_t>(end) : int64_t{4} << 60);
  info_.picture_kind = (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0
                           ? kMediaAttachedPicture
                           : kMediaMovingPicture;
  const AVPixFmtDescriptor* pixel_format =
      av_pix_fmt_desc_get(static_cast<AVPixelFormat>(parameters->format));
  info_.has_alpha =
      pixel_format != nullptr && (pixel_format->flags & AV_PIX_FMT_FLAG_ALPHA) ? 1 : 0;
}

bool VideoDecoder::Seek(double seconds) {
  if (format_ == nullptr || !std::isfinite(seconds) || seconds < 0.0) return false;
  // The tick at or before the time; a time that lands on a tick by its value but just
  // short of it by rounding (a frame time n / rate) counts as that tick.
  const double exact = seconds / av_q2d(time_base_);
  const double ticks = std::floor(exact + 1e-6 + exact * 1e-12);
  if (ticks > 4e18) return false;
  target_ts_ = Add(start_ts_, static_cast<int64_t>(ticks));
  pending_ = true;
  return true;
}

int64_t VideoDecoder::TimestampOf(const AVFrame* frame) {
  int64_t ts = frame->best_effort_timestamp;
  if (ts == AV_NOPTS_VALUE)
    ts = last_ts_ == AV_NOPTS_VALUE ? start_ts_ : Add(last_ts_, frame_ticks_);
  last_ts_ = ts;
  return ts;
}

int64_t VideoDecoder::DurationOf(const AVFrame* frame) const {
  return frame->pkt_duration > 0 ? frame->pkt_duration : frame_ticks_;
}

int VideoDecoder::DecodeNext(AVFrame* into) {
  if (has_lookahead_) {
    has_lookahead_ = false;
    av_frame_move_ref(into, lookahead_.get());
    return 0;
  }
  if (decoder_ended_) return AVERROR_EOF;
  for (;;) {
    const int received = avcodec_receive_frame(codec_.get(), into);
    if (received == 0) {
      ++decoded_frames_;
      return 0;
    }
    if (received == AVERROR_EOF) {
      decoder_ended_ = true;
      return AVERROR_EOF;
    }
    if (received != AVERROR(EAGAIN)) return received;
    if (input_ended_) {
      // The decoder asks for input after its flush: nothing more will come.
      decoder_ended_ = true;
      return AVERROR_EOF;
    }
    const int read = av_read_frame(format_.get(), packet_.get());
    if (read < 0) {
      // The end of the file (or a read error, which ends it too): flush what the decoder
      // still holds.
      input_ended_ = true;
      avcodec_send_packet(codec_.get(), nullptr);
      continue;
    }
    if (packet_->stream_index == stream_index_) {
      if (packet_->dts != AV_NOPTS_VALUE) last_packet_dts_ = packet_->dts;
      // A broken packet is dropped; the decoder goes on with the next one.
      avcodec_send_packet(codec_.get(), packet_.get());
    }
    av_packet_unref(packet_.get());
  }
}

bool VideoDecoder::KeyFrameRead(int64_t target) {
  AVStream* stream = format_->streams[stream_index_];
  const int entry = av_index_search_timestamp(stream, target, AVSEEK_FLAG_BACKWARD);
  const AVIndexEntry* key = entry >= 0 ? avformat_index_get_entry(stream, entry) : nullptr;
  return key != nullptr && last_packet_dts_ != AV_NOPTS_VALUE && key->timestamp <= last_packet_dts_;
}

bool VideoDecoder::SeekTo(int64_t target) {
  has_picture_ = false;
  has_lookahead_ = false;
  av_frame_unref(lookahead_.get());
  if (av_seek_frame(format_.get(), stream_index_, target, AVSEEK_FLAG_BACKWARD) < 0 &&
      av_seek_frame(format_.get(), stream_index_, start_ts_,
                    AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) < 0) {
    return false;
  }
  avcodec_flush_buffers(codec_.get());
  last_packet_dts_ = AV_NOPTS_VALUE;
  input_ended_ = false;
  decoder_ended_ = false;
  last_ts_ = AV_NOPTS_VALUE;
  return true;
}

VideoDecoder::Outcome VideoDecoder::DecodeForwardTo(int64_t target, bool after_seek) {
  bool has_candidate = false;
  int64_t candidate_ts = 0;
  for (;;) {
    const int status = DecodeNext(decoded_.get());
    if (status == AVERROR_EOF) {
      // The last frame stays on screen until the end of the video.
      if (has_candidate && target < end_ts_) return Presented(candidate_.get(), candidate_ts);
      return Outcome::kFailed;
    }
    if (status < 0) return Outcome::kFailed;
    const int64_t ts = TimestampOf(decoded_.get());
    if (ts > target) {
      if (!has_candidate) {
        // Nothing decoded lies at or before the target. The first frame of the video is
        // shown from time 0; otherwise the seek went too far (containers may seek by
        // decoding time) or the target was passed.
        if (after_seek && ts <= start_ts_) return Presented(decoded_.get(), ts);
        av_frame_unref(decoded_.get());
        return after_seek ? Outcome::kTooLate : Outcome::kFailed;
      }
      // The frame decoded ends the candidate's time on screen; the next read starts
      // with it.
      av_frame_move_ref(lookahead_.get(), decoded_.get());
      has_lookahead_ = true;
      lookahead_ts_ = ts;
      last_ts_ = candidate_ts;
      return Presented(candidate_.get(), candidate_ts);
    }
    if (target < Add(ts, DurationOf(decoded_.get()))) return Presented(decoded_.get(), ts);
    av_frame_unref(candidate_.get());
    av_frame_move_ref(candidate_.get(), decoded_.get());
    candidate_ts = ts;
    has_candidate = true;
  }
}

VideoDecoder::Outcome VideoDecoder::Presented(AVFrame* frame, int64_t timestamp) {
  return Present(frame, timestamp) ? Outcome::kPresented : Outcome::kFailed;
}

bool VideoDecoder::SeekAndDecodeTo(int64_t target) {
  // Each retry starts further back, the last one at the start of the video.
  constexpr int kRetries = 8;
  int64_t back = 0;
  for (int attempt = 0; attempt <= kRetries; ++attempt) {
    const int64_t position = attempt < kRetries ? Subtract(target, back) : start_ts_;
    if (!SeekTo(std::max(position, start_ts_))) return false;
    const Outcome outcome = DecodeForwardTo(target, true);
    if (outcome != Outcome::kTooLate) return outcome == Outcome::kPresented;
    if (position <= start_ts_) return false;
    back = back == 0 ? Add(frame_ticks_, frame_ticks_) : Add(back, back);
  }
  return false;
}

bool VideoDecoder::Read(HostFrame* out) {
  if (format_ == nullptr || out == nullptr) return false;
  if (!pending_) {
    has_picture_ = false;
    if (DecodeNext(decoded_.get()) != 0) return false;
    const int64_t ts = TimestampOf(decoded_.get());
    if (!Present(decoded_.get(), ts)) return false;
    Describe(out);
    return true;
  }
  pending_ = false;
  const int64_t target = target_ts_;
  if (has_picture_ && picture_ts_ <= target && target < picture_end_) {
    Describe(out);
    return true;
  }
  // Decoding on from the frame on screen reaches the target exactly as a seek would. It
  // is the cheaper way for the next frame, and whenever the key frame a seek would go
  // back to has been read already.
  bool forward = false;
  if (has_picture_ && target > picture_ts_) {
    forward = target < Add(picture_end_, frame_ticks_) || KeyFrameRead(target);
  } else if (!has_picture_ && has_lookahead_ && target >= lookahead_ts_) {
    forward = target < Add(lookahead_ts_, frame_ticks_) || KeyFrameRead(target);
  }
  has_picture_ = false;
  const bool found =
      forward ? DecodeForwardTo(target, false) == Outcome::kPresented : SeekAndDecodeTo(target);
  if (!found) return false;
  Describe(out);
  return true;
}

bool VideoDecoder::Present(AVFrame* frame, int64_t timestamp) {
  const int64_t duration = DurationOf(frame);
  const int width = frame->width;
  const int height = frame->height;
  if (!MediaSizeAllowed(width, height) || frame->format < 0) {
    av_frame_unref(frame);
    return false;
  }
  if (width != picture_width_ || height != picture_height_) {
    pixels_.reset();
    picture_width_ = picture_height_ = picture_stride_ = 0;
    const int32_t stride = (width * 4 + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
    const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(height);
    pixels_.reset(static_cast<uint8_t*>(av_malloc(bytes)));
    if (pixels_ == nullptr) {
      av_frame_unref(frame);
      return false;
    }
    picture_width_ = width;
    picture_height_ = height;
    picture_stride_ = stride;
  }
  const auto source_format = static_cast<AVPixelFormat>(frame->format);
  SwsContext* previous = scaler_.get();
  scaler_.reset(sws_getCachedContext(scaler_.release(), width, height, source_format, width, height,
                                     AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr));
  bool converted = false;
  if (scaler_ != nullptr) {
    // The colour matrix and range of the frame; set only when they change, since the
    // converter rebuilds its tables for it.
    const int matrix =
        StoredValue(frame->colorspace) == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT;
    const int full_range = StoredValue(frame->color_range) == AVCOL_RANGE_JPEG ? 1 : 0;
    if (scaler_.get() != previous || matrix != scaler_matrix_ || full_range != scaler_range_) {
      const int* table = sws_getCoefficients(matrix);
      sws_setColorspaceDetails(scaler_.get(), table, full_range, table, 1, 0, 1 << 16, 1 << 16);
      scaler_matrix_ = matrix;
      scaler_range_ = full_range;
    }
    uint8_t* planes[4] = {pixels_.get(), nullptr, nullptr, nullptr};
    const int strides[4] = {picture_stride_, 0, 0, 0};
    converted = sws_scale(scaler_.get(), frame->data, frame->linesize, 0, height, planes,
                          strides) == height;
  }
  av_frame_unref(frame);
  if (!converted) return false;
  has_picture_ = true;
  picture_ts_ = timestamp;
  picture_end_ = Add(timestamp, duration);
  return true;
}

void VideoDecoder::Describe(HostFrame* out) const {
  std::memset(out, 0, sizeof *out);
  out->pixels = pixels_.get();
  out->width = picture_width_;
  out->height = picture_height_;
  out->stride = picture_stride_;
  out->bytes_per_pixel = 4;
  out->format = kFormatBGRA8;
  out->top_down = 1;
}
