#include "app/video_encoder.h"

#include <algorithm>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace torvane::app {

namespace {

std::string AvError(int code) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, buf, sizeof buf);
  return buf;
}

void Check(int code, const std::string& what) {
  if (code < 0) throw VideoError(what + ": " + AvError(code));
}

}  // namespace

struct VideoEncoder::Impl {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* sws = nullptr;
  int width = 0, height = 0;
  int64_t next_pts = 0;
  bool file_open = false, header_written = false, finished = false;
  std::string codec_name;
  bool fallback = false;

  ~Impl() {
    if (sws) sws_freeContext(sws);
    if (packet) av_packet_free(&packet);
    if (frame) av_frame_free(&frame);
    if (codec) avcodec_free_context(&codec);
    if (format) {
      if (file_open) avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }

  void Drain() {
    for (;;) {
      const int r = avcodec_receive_packet(codec, packet);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
      Check(r, "cannot encode a frame");
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      Check(av_interleaved_write_frame(format, packet), "cannot write a frame");
    }
  }
};

bool VideoEncoder::KnowsFormat(const std::string& formatOf) {
  return av_guess_format(nullptr, formatOf.c_str(), nullptr) != nullptr;
}

VideoEncoder::VideoEncoder(const std::string& path, const std::string& formatOf, int width,
                           int height, int fps)
    : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  // The encoder's own chatter would break the progress bar; errors still show.
  av_log_set_level(AV_LOG_ERROR);
  if (width <= 0 || height <= 0 || width % 2 || height % 2)
    throw VideoError("the video size must be even in both directions, got " +
                     std::to_string(width) + "x" + std::to_string(height));
  m.width = width;
  m.height = height;
  const AVOutputFormat* of = av_guess_format(nullptr, formatOf.c_str(), nullptr);
  if (!of) throw VideoError(formatOf + ": cannot tell the video format from the name");
  Check(avformat_alloc_output_context2(&m.format, of, nullptr, path.c_str()),
        "cannot make the container");

  const AVCodec* enc = avcodec_find_encoder(AV_CODEC_ID_H264);
  m.codec_name = "H.264";
  if (!enc) {
    enc = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    m.codec_name = "MPEG-4 Part 2";
    m.fallback = true;
  }
  if (!enc) throw VideoError("no H.264 or MPEG-4 encoder in this FFmpeg");
  m.stream = avformat_new_stream(m.format, nullptr);
  m.codec = avcodec_alloc_context3(enc);
  if (!m.stream || !m.codec) throw VideoError("out of memory");
  m.codec->width = width;
  m.codec->height = height;
  m.codec->time_base = AVRational{1, fps};
  m.codec->framerate = AVRational{fps, 1};
  m.codec->pix_fmt = AV_PIX_FMT_YUV420P;
  m.codec->gop_size = 2 * fps;
  m.codec->thread_count = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
  if (m.fallback) {
    m.codec->bit_rate = static_cast<int64_t>(width) * height * fps / 8;
  } else {
    // Fast presets keep an export well ahead of real time; the rate factor keeps it crisp.
    av_opt_set(m.codec->priv_data, "preset", "veryfast", 0);
    av_opt_set(m.codec->priv_data, "crf", "20", 0);
  }
  if (m.format->oformat->flags & AVFMT_GLOBALHEADER) m.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  Check(avcodec_open2(m.codec, enc, nullptr), "cannot open the " + m.codec_name + " encoder");
  Check(avcodec_parameters_from_context(m.stream->codecpar, m.codec), "cannot set the stream");
  m.stream->time_base = m.codec->time_base;
  m.stream->avg_frame_rate = m.codec->framerate;

  Check(avio_open(&m.format->pb, path.c_str(), AVIO_FLAG_WRITE), path + ": cannot be written");
  m.file_open = true;
  AVDictionary* opts = nullptr;
  if (std::string(of->name).find("mp4") != std::string::npos)
    av_dict_set(&opts, "movflags", "+faststart", 0);
  const int r = avformat_write_header(m.format, &opts);
  av_dict_free(&opts);
  Check(r, path + ": cannot write the header");
  m.header_written = true;

  m.frame = av_frame_alloc();
  m.packet = av_packet_alloc();
  if (!m.frame || !m.packet) throw VideoError("out of memory");
  m.frame->format = m.codec->pix_fmt;
  m.frame->width = width;
  m.frame->height = height;
  Check(av_frame_get_buffer(m.frame, 0), "cannot make a frame");
  m.sws = sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, AV_PIX_FMT_YUV420P,
                         SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!m.sws) throw VideoError("cannot convert RGBA to YUV 4:2:0");
}

VideoEncoder::~VideoEncoder() = default;

const std::string& VideoEncoder::codecName() const {
  return impl_->codec_name;
}
bool VideoEncoder::fallback() const {
  return impl_->fallback;
}

void VideoEncoder::Encode(const std::uint8_t* rgba) {
  Impl& m = *impl_;
  Check(av_frame_make_writable(m.frame), "cannot reuse a frame");
  // Bottom row first: start at the last row and step backwards to get the picture upright.
  const int row = m.width * 4;
  const uint8_t* src[1] = {rgba + static_cast<size_t>(row) * (m.height - 1)};
  const int stride[1] = {-row};
  sws_scale(m.sws, src, stride, 0, m.height, m.frame->data, m.frame->linesize);
  m.frame->pts = m.next_pts++;
  Check(avcodec_send_frame(m.codec, m.frame), "cannot encode a frame");
  m.Drain();
}

void VideoEncoder::Finish() {
  Impl& m = *impl_;
  if (m.finished) return;
  m.finished = true;
  Check(avcodec_send_frame(m.codec, nullptr), "cannot finish the video");
  m.Drain();
  Check(av_write_trailer(m.format), "cannot finish the file");
  Check(avio_closep(&m.format->pb), "cannot close the file");
  m.file_open = false;
}

}  // namespace torvane::app
