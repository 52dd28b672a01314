/*
 * Turns bottom-up RGBA pictures and interleaved float stereo into one compressed file. The
 * constructor opens the encoders, then the output, and writes the container header, so that
 * encoding can start at once. From then on each picture or full block of sound goes into its
 * encoder, and the packets that are ready move straight on to the container through Drain, which
 * serves both tracks with one shared packet. Finish must come last: it empties the encoders and
 * writes the trailer. FFmpeg's negative result codes become VideoError through Check.
 */
#include "app/video_encoder.h"

#include <algorithm>
#include <thread>
#include <vector>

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

// FFmpeg reports failure as a negative code; zero and positive results both pass.
void Check(int code, const std::string& what) {
  if (code < 0) throw VideoError(what + ": " + AvError(code));
}

}  // namespace

// Owns the FFmpeg objects. The pointers start null, so when the constructor throws halfway the
// destructor frees just what was made. The two streams belong to the format context and go with
// it.
struct VideoEncoder::Impl {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* audio_stream = nullptr;
  AVFrame* audio_frame = nullptr;
  std::vector<float> audio_pending;  // interleaved stereo, less than one encoder frame
  // Counted in samples per channel, the unit of the 1/audioRate time base: blocks of 1024 start at
  // 0, 1024, 2048.
  int64_t audio_pts = 0;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* sws = nullptr;
  int width = 0, height = 0;
  int64_t next_pts = 0;
  bool file_open = false, header_written = false, finished = false;
  std::string codec_name;
  bool fallback = false;

  // Releases without writing a trailer; that is left to Finish. The output is closed before the
  // context that holds its handle is freed.
  ~Impl() {
    if (sws) sws_freeContext(sws);
    if (packet) av_packet_free(&packet);
    if (frame) av_frame_free(&frame);
    if (codec) avcodec_free_context(&codec);
    if (audio_frame) av_frame_free(&audio_frame);
    if (audio) avcodec_free_context(&audio);
    if (format) {
      if (file_open) avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }

  // Takes packets until the encoder wants more input (EAGAIN) or has been flushed to its end
  // (EOF). One call may write no packet or several, since an encoder can hold frames back.
  void Drain(AVCodecContext* c, AVStream* st) {
    for (;;) {
      const int r = avcodec_receive_packet(c, packet);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
      Check(r, "cannot encode a frame");
      // The container may pick its own time base when the header is written. Frame 3 at 1/60
      // becomes 768 in a stream at 1/15360.
      av_packet_rescale_ts(packet, c->time_base, st->time_base);
      packet->stream_index = st->index;
      // Orders the packets of both tracks by time and takes over the packet's data, leaving it
      // blank for the next round.
      Check(av_interleaved_write_frame(format, packet), "cannot write a frame");
    }
  }
  void Drain() { Drain(codec, stream); }

  // Encodes whole encoder frames of the pending samples; with pad, the rest too, padded with
  // silence.
  void EncodePendingAudio(bool pad) {
    // A frame size of 0 means that the encoder takes any length; 1024 then matches the buffer
    // allocated in the constructor.
    const int n = audio->frame_size > 0 ? audio->frame_size : 1024;
    // Sizes here count floats, two per sample. With n = 1024 and 5000 floats pending, two rounds
    // leave 904 for the next call; with pad, a third round adds 1144 zeros and empties the queue.
    while (audio_pending.size() >= static_cast<size_t>(n) * 2 || (pad && !audio_pending.empty())) {
      audio_pending.resize(std::max(audio_pending.size(), static_cast<size_t>(n) * 2), 0.0f);
      // The encoder may still hold the previous block; this gives the frame a fresh buffer in that
      // case, so queued sound is not overwritten.
      Check(av_frame_make_writable(audio_frame), "cannot reuse a sound frame");
      float* left = reinterpret_cast<float*>(audio_frame->data[0]);
      float* right = reinterpret_cast<float*>(audio_frame->data[1]);
      for (int i = 0; i < n; ++i) {
        left[i] = audio_pending[2 * i];
        right[i] = audio_pending[2 * i + 1];
      }
      audio_pending.erase(audio_pending.begin(), audio_pending.begin() + 2 * n);
      audio_frame->pts = audio_pts;
      audio_pts += n;
      Check(avcodec_send_frame(audio, audio_frame), "cannot encode the sound");
      Drain(audio, audio_stream);
    }
  }
};

// Makes the same lookup as the constructor, from the name alone, without touching a file.
bool VideoEncoder::KnowsFormat(const std::string& formatOf) {
  return av_guess_format(nullptr, formatOf.c_str(), nullptr) != nullptr;
}

VideoEncoder::VideoEncoder(const std::string& path, const std::string& formatOf, int width,
                           int height, int fps, int audioRate)
    : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  // The encoder's own chatter would break the progress bar; errors still show.
  av_log_set_level(AV_LOG_ERROR);
  // YUV 4:2:0 keeps one colour sample for each 2 x 2 block of pixels.
  if (width <= 0 || height <= 0 || width % 2 || height % 2)
    throw VideoError("the video size must be even in both directions, got " +
                     std::to_string(width) + "x" + std::to_string(height));
  m.width = width;
  m.height = height;
  const AVOutputFormat* of = av_guess_format(nullptr, formatOf.c_str(), nullptr);
  if (!of) throw VideoError(formatOf + ": cannot tell the video format from the name");
  // The container comes from formatOf, not from path, so the output may carry a temporary name.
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
  // hardware_concurrency may return 0 when the count is unknown; the clamp makes that one thread.
  m.codec->thread_count = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
  if (m.fallback) {
    // An eighth of a bit per pixel: 720 x 1280 at 60 fps gives 6,912,000 bits a second. The cast
    // keeps the product in 64 bits.
    m.codec->bit_rate = static_cast<int64_t>(width) * height * fps / 8;
  } else {
    // Fast presets keep an export well ahead of real time; the rate factor keeps it crisp.
    av_opt_set(m.codec->priv_data, "preset", "veryfast", 0);
    av_opt_set(m.codec->priv_data, "crf", "20", 0);
  }
  // Such containers keep the codec's setup data in their header, so the flag must be set before
  // the encoder is opened.
  if (m.format->oformat->flags & AVFMT_GLOBALHEADER) m.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  Check(avcodec_open2(m.codec, enc, nullptr), "cannot open the " + m.codec_name + " encoder");
  Check(avcodec_parameters_from_context(m.stream->codecpar, m.codec), "cannot set the stream");
  m.stream->time_base = m.codec->time_base;
  m.stream->avg_frame_rate = m.codec->framerate;

  if (audioRate > 0) {
    const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!aac) throw VideoError("no AAC encoder in this FFmpeg");
    m.audio_stream = avformat_new_stream(m.format, nullptr);
    m.audio = avcodec_alloc_context3(aac);
    if (!m.audio_stream || !m.audio) throw VideoError("out of memory");
    m.audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
    m.audio->sample_rate = audioRate;
    av_channel_layout_default(&m.audio->ch_layout, 2);
    m.audio->bit_rate = 160000;
    m.audio->time_base = AVRational{1, audioRate};
    if (m.format->oformat->flags & AVFMT_GLOBALHEADER)
      m.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    Check(avcodec_open2(m.audio, aac, nullptr), "cannot open the AAC encoder");
    Check(avcodec_parameters_from_context(m.audio_stream->codecpar, m.audio),
          "cannot set the sound stream");
    m.audio_stream->time_base = m.audio->time_base;
    m.audio_frame = av_frame_alloc();
    if (!m.audio_frame) throw VideoError("out of memory");
    m.audio_frame->format = AV_SAMPLE_FMT_FLTP;
    m.audio_frame->sample_rate = audioRate;
    m.audio_frame->nb_samples = m.audio->frame_size > 0 ? m.audio->frame_size : 1024;
    Check(av_channel_layout_copy(&m.audio_frame->ch_layout, &m.audio->ch_layout),
          "cannot set the sound channels");
    Check(av_frame_get_buffer(m.audio_frame, 0), "cannot make a sound frame");
  }

  // Opened only after the encoders have accepted their settings, so an unsuitable size or a
  // missing encoder leaves an existing file untouched.
  Check(avio_open(&m.format->pb, path.c_str(), AVIO_FLAG_WRITE), path + ": cannot be written");
  m.file_open = true;
  AVDictionary* opts = nullptr;
  if (std::string(of->name).find("mp4") != std::string::npos)
    av_dict_set(&opts, "movflags", "+faststart", 0);
  // The result is checked after the options are freed, because Check may throw.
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

// Defined here because unique_ptr needs the complete Impl to delete it.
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
  // For a 4 x 2 picture a row is 16 bytes: reading starts at byte 16, then steps back to 0.
  const uint8_t* src[1] = {rgba + static_cast<size_t>(row) * (m.height - 1)};
  const int stride[1] = {-row};
  sws_scale(m.sws, src, stride, 0, m.height, m.frame->data, m.frame->linesize);
  m.frame->pts = m.next_pts++;
  Check(avcodec_send_frame(m.codec, m.frame), "cannot encode a frame");
  m.Drain();
}

bool VideoEncoder::hasAudio() const {
  return impl_->audio != nullptr;
}

// samples counts per channel, so twice as many floats are read. Without a sound track the call
// does nothing.
void VideoEncoder::EncodeAudio(const float* stereo, int samples) {
  Impl& m = *impl_;
  if (!m.audio || samples <= 0) return;
  m.audio_pending.insert(m.audio_pending.end(), stereo, stereo + 2 * samples);
  m.EncodePendingAudio(false);
}

// A null frame tells an encoder that no more input follows. The leftover sound must be padded and
// sent before that, and the trailer needs both tracks drained. The flag is set first, so a second
// call does nothing, even after a failure.
void VideoEncoder::Finish() {
  Impl& m = *impl_;
  if (m.finished) return;
  m.finished = true;
  Check(avcodec_send_frame(m.codec, nullptr), "cannot finish the video");
  m.Drain();
  if (m.audio) {
    m.EncodePendingAudio(true);
    Check(avcodec_send_frame(m.audio, nullptr), "cannot finish the sound");
    m.Drain(m.audio, m.audio_stream);
  }
  Check(av_write_trailer(m.format), "cannot finish the file");
  Check(avio_closep(&m.format->pb), "cannot close the file");
  m.file_open = false;
}

}  // namespace torvane::app
