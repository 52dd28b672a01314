// torvane-author capture: a recording made by a scripted run becomes a video that reads back with
// the expected size, frame count and duration; bad input is one line and exit 2; an interrupted
// export leaves nothing at the target.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include "tests/app/run_command.h"
#include "tests/common/gl.h"
#include "tests/common/param_name.h"
#include "tests/common/scratch_dir.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A content folder of links to the shipped one, the test's own, removed with it.
struct Scratch {
  // The links let a run take dir as its content folder, while the scripts and videos a test writes
  // beside them stay out of the shipped folders.
  Scratch() : dir(tmp.path()) {
    for (const char* sub : {"Scenes", "Templates", "Data", "Resources"})
      fs::create_directory_symlink(fs::path(TORVANE_SOURCE_DIR) / "content" / sub, dir / sub);
  }
  // Declared before dir because members are built in declaration order and dir is initialised from
  // this one's path.
  const torvane_test::ScratchDir tmp;
  const fs::path dir;
};

struct Result {
  int status;
  std::string err;
};

// Runs the capture command with stdout thrown away and stderr sent to a file in dir, which is then
// read back whole. That file stays in dir, so the tests that list the folder meet it too.
Result Author(const std::string& args, const fs::path& dir) {
  const std::string errFile = (dir / "stderr.txt").string();
  const auto r = torvane_test::RunCommand(std::string(TORVANE_AUTHOR_BIN) + " capture " + args +
                                          " >/dev/null 2>" + errFile);
  std::ifstream in(errFile);
  return {r.status, std::string(std::istreambuf_iterator<char>(in), {})};
}

// Records Q, two taps, Q on the shipped stage and returns the record file's path.
std::string Record(const fs::path& content) {
  // The stream is a temporary, closed at the end of this statement, so the script is complete on
  // disk before the game starts.
  std::ofstream(content / "script.json") << R"({"steps": [{"frame": 2, "key": "Q"},
      {"frame": 10, "tap": "Stage/Layer0/PlateA/Piece0"},
      {"frame": 25, "tap": "Stage/Layer0/PlateA/Piece1"}, {"frame": 62, "key": "Q"}]})";
  // Seventy frames reach past the second Q at frame 62, so the state is dumped after that key. The
  // dump goes to stdout and is what r.out holds; stderr is dropped to keep it out of the JSON.
  const auto r = torvane_test::RunCommand(
      std::string(TORVANE_BIN) + " --headless --authoring --frames 70 --content " +
      content.string() + " --script " + (content / "script.json").string() +
      " --dump-state - 2>/dev/null");
  // Output that is not JSON makes the parse throw, which fails the calling test here rather than
  // later with an odd path.
  return json::parse(r.out)["recorder"]["lastFile"].get<std::string>();
}

// The defaults double as the answer for a file that cannot be opened or has no video stream, so
// such a file fails the caller's expectations.
struct VideoInfo {
  int width = 0, height = 0, frames = 0;
  double seconds = 0;
  std::string codec;
  // The sound track, decoded: its codec, length and loudest sample.
  std::string audioCodec;
  double audioSeconds = 0;
  float audioPeak = 0;
};

// Decodes an audio packet and raises the peak (planar or packed float samples).
void Listen(AVCodecContext* dec, const AVPacket* p, AVFrame* f, VideoInfo& v) {
  // A null packet tells the decoder that the stream has ended, and the loop below then collects
  // the frames it still held back. An ordinary packet may yield no frame yet, or several.
  if (avcodec_send_packet(dec, p) < 0) return;
  while (avcodec_receive_frame(dec, f) == 0) {
    const int ch = f->ch_layout.nb_channels;
    const bool planar = av_sample_fmt_is_planar(static_cast<AVSampleFormat>(f->format));
    // Planar audio keeps each channel in its own data[c]; packed audio interleaves them all in
    // data[0]. A stereo frame of 1024 samples is therefore read as two passes of 1024 or one pass
    // of 2048. Other sample formats leave the peak untouched.
    if (f->format == AV_SAMPLE_FMT_FLTP || f->format == AV_SAMPLE_FMT_FLT)
      for (int c = 0; c < (planar ? ch : 1); ++c) {
        const auto* x = reinterpret_cast<const float*>(f->data[c]);
        for (int i = 0; i < f->nb_samples * (planar ? 1 : ch); ++i)
          v.audioPeak = std::max(v.audioPeak, std::fabs(x[i]));
      }
    // nb_samples counts per channel, so 1024 samples at 48000 Hz add about 0.021 s in mono and
    // stereo alike.
    v.audioSeconds += static_cast<double>(f->nb_samples) / f->sample_rate;
  }
}

// Reads the file packet by packet, counting the video packets without decoding them and decoding
// the sound. Size, codec and video length come from the stream's header data, while the sound's
// length and peak are measured from what was decoded.
VideoInfo Probe(const std::string& file) {
  VideoInfo v;
  AVFormatContext* fmt = nullptr;
  if (avformat_open_input(&fmt, file.c_str(), nullptr, nullptr) < 0) return v;
  avformat_find_stream_info(fmt, nullptr);
  const int s = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (s >= 0) {
    const AVStream* st = fmt->streams[s];
    v.width = st->codecpar->width;
    v.height = st->codecpar->height;
    v.codec = avcodec_get_name(st->codecpar->codec_id);
    // The duration is in ticks of the stream's time base: 31 ticks of 1/30 s make about 1.033 s.
    v.seconds = st->duration * av_q2d(st->time_base);
    const int a = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    AVCodecContext* dec = nullptr;
    if (a >= 0) {
      v.audioCodec = avcodec_get_name(fmt->streams[a]->codecpar->codec_id);
      const AVCodec* codec = avcodec_find_decoder(fmt->streams[a]->codecpar->codec_id);
      dec = codec ? avcodec_alloc_context3(codec) : nullptr;
      // Freeing the context also sets dec to null, so a decoder that fails to open skips the
      // decoding below. The codec name is still reported, with a length and peak of 0.
      if (dec && (avcodec_parameters_to_context(dec, fmt->streams[a]->codecpar) < 0 ||
                  avcodec_open2(dec, codec, nullptr) < 0))
        avcodec_free_context(&dec);
    }
    AVPacket* p = av_packet_alloc();
    AVFrame* f = av_frame_alloc();
    while (av_read_frame(fmt, p) >= 0) {
      // av_read_frame returns one video frame per packet, so counting packets counts frames.
      if (p->stream_index == s) ++v.frames;
      if (dec && p->stream_index == a) Listen(dec, p, f, v);
      // Each read hands over a reference to the packet's data, which has to be released before the
      // packet is used again.
      av_packet_unref(p);
    }
    if (dec) {
      // Drains the decoder before it is freed; without this the last buffered frames would be
      // missing from audioSeconds.
      Listen(dec, nullptr, f, v);
      avcodec_free_context(&dec);
    }
    av_frame_free(&f);
    av_packet_free(&p);
  }
  avformat_close_input(&fmt);
  return v;
}

TEST(CaptureTest, ARecordingBecomesAVideoOfTheExpectedSizeFramesAndDuration) {
  const Scratch scratch;
  const fs::path& dir = scratch.dir;
  const std::string record = Record(dir);
  const fs::path out = dir / "out.mp4";
  const Result r =
      Author(record + " --out " + out.string() + " --screen 180x320 --fps 30 " + "--content " +
                 dir.string() + " --frames-dir " + (dir / "frames").string(),
             dir);
  // Only this message together with status 1 counts as a machine without offscreen rendering;
  // another failure goes on to the assertion below.
  if (r.status == 1 && r.err.find("cannot render offscreen") != std::string::npos)
    TORVANE_NO_GL(r.err);
  ASSERT_EQ(r.status, 0) << r.err;
  // 60 samples (frames 2 to 61) span 59/60 s; at 30 fps the replay needs 31 frames, the last
  // of which sees the last sample.
  const VideoInfo v = Probe(out.string());
  // The codec is noted but not required, since the size, frame count and length have to hold for
  // whichever encoder was used.
  if (v.codec != "h264")
    std::fprintf(stderr, "note: no H.264 encoder, the video is %s\n", v.codec.c_str());
  EXPECT_EQ(v.width, 180);
  EXPECT_EQ(v.height, 320);
  EXPECT_EQ(v.frames, 31);
  EXPECT_NEAR(v.seconds, 31.0 / 30, 1.0 / 30);
  // The stage's music and the two picks, mixed in: a sound track as long as the video.
  EXPECT_EQ(v.audioCodec, "aac");
  EXPECT_NEAR(v.audioSeconds, 31.0 / 30, 0.05);
  EXPECT_GT(v.audioPeak, 0.05f);
  int pngs = 0;
  for (const auto& e : fs::directory_iterator(dir / "frames"))
    pngs += e.path().extension() == ".png";
  EXPECT_EQ(pngs, 31);
  // With 31 pictures, a last number of 31 means numbering from 1; from 0 it would end at 30.
  EXPECT_TRUE(fs::exists(dir / "frames" / "frame_000031.png"));
  // The summary names the file, duration, frame count and speed.
  const std::string last = r.err.substr(r.err.rfind("capture: wrote"));
  EXPECT_NE(last.find(out.string()), std::string::npos) << last;
  // 31 / 30 is 1.0333, shown with two decimals.
  EXPECT_NE(last.find("1.03 s, 31 frames at 30 fps"), std::string::npos) << last;
  EXPECT_NE(last.find("x real time"), std::string::npos) << last;
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".part-"), std::string::npos) << e.path();
}

struct BadCapture {
  const char* name;
  const char* args;  // after the record file; RECORD and DIR are replaced
  const char* says;
};
TORVANE_PRINT_CASE_AS_NAME(BadCapture)

class BadCaptureInput : public ::testing::TestWithParam<BadCapture> {};

TEST_P(BadCaptureInput, ExitsTwoWithOneLine) {
  const Scratch scratch;
  const fs::path& dir = scratch.dir;
  // One click sample and one move sample form a usable record, so the cases built on this file
  // fail for the option or scene they name.
  std::ofstream(dir / "good.json") << R"({"ClickRecords": [{"Time": 0, "IsLeftDown": false}],
                                        "MoveRecords": [{"Time": 0, "Viewport": {"x": 0, "y": 0}}]})";
  std::ofstream(dir / "bad.json") << R"({"ClickRecords": [{"Time": 0}], "MoveRecords": []})";
  std::ofstream(dir / "empty.json") << R"({"ClickRecords": [], "MoveRecords": []})";
  std::string args = GetParam().args;
  for (std::string key : {"DIR"})
    for (size_t p; (p = args.find(key)) != std::string::npos;)
      args.replace(p, key.size(), dir.string());
  const Result r = Author(args, dir);
  EXPECT_EQ(r.status, 2) << r.err;
  // Exactly one newline means a single, finished line: both a second message and a missing line
  // end fail.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir / "out.mp4"));
}

// The lambda makes each row's name the test's suffix, so names have to be unique and limited to
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, BadCaptureInput,
    ::testing::Values(
        BadCapture{"NoOut", "DIR/good.json --content DIR", "needs --out"},
        BadCapture{"NoRecord", "--out DIR/out.mp4", "needs a record file"},
        BadCapture{"OddScreen", "DIR/good.json --out DIR/out.mp4 --screen 181x320", "even"},
        BadCapture{"BadFps", "DIR/good.json --out DIR/out.mp4 --fps 0", "--fps expects"},
        BadCapture{"Unknown", "DIR/good.json --out DIR/out.mp4 --loud", "unknown option"},
        BadCapture{"Format", "DIR/good.json --out DIR/out.nothing", "video format"},
        BadCapture{"Missing", "DIR/none.json --out DIR/out.mp4 --content DIR",
                   "none.json: /: cannot be opened"},
        BadCapture{"BadRecord", "DIR/bad.json --out DIR/out.mp4 --content DIR",
                   "bad.json: /ClickRecords/0: missing member \"IsLeftDown\""},
        BadCapture{"EmptyRecord", "DIR/empty.json --out DIR/out.mp4 --content DIR",
                   "holds no samples"},
        BadCapture{"NoScene", "DIR/good.json --out DIR/out.mp4 --content DIR --scene Nowhere",
                   "Nowhere"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CaptureTest, AnInterruptedExportLeavesNothingAtTheTarget) {
  const Scratch scratch;
  const fs::path& dir = scratch.dir;
  // A minute of samples: far longer than the second before the interrupt.
  json clicks = json::array(), moves = json::array();
  // 3600 samples at 60 a second, the last at 3599 / 60 = 59.98 s.
  for (int i = 0; i < 3600; ++i) {
    clicks.push_back({{"Time", i / 60.0}, {"IsLeftDown", false}});
    moves.push_back({{"Time", i / 60.0}, {"Viewport", {{"x", 0.5}, {"y", 0.5}}}});
  }
  std::ofstream(dir / "long.json") << json{{"ClickRecords", clicks}, {"MoveRecords", moves}}.dump();
  const fs::path out = dir / "out.mp4";
  // timeout sends SIGINT after one second, and --preserve-status passes on the command's own exit
  // status instead of timeout's 124. The order of the redirections matters: stderr joins the
  // captured pipe first, then stdout alone is dropped, so r.out holds the messages.
  const auto r = torvane_test::RunCommand(
      "timeout --preserve-status -s INT 1 " + std::string(TORVANE_AUTHOR_BIN) + " capture " +
      (dir / "long.json").string() + " --out " + out.string() + " --screen 360x640 --content " +
      dir.string() + " 2>&1 >/dev/null");
  if (r.status == 1 && r.out.find("cannot render offscreen") != std::string::npos)
    TORVANE_NO_GL(r.out);
  // 130 is 128 plus 2, the number of SIGINT. An export that finished within the second would
  // return another status and fail here.
  EXPECT_EQ(r.status, 130) << r.out;
  EXPECT_NE(r.out.find("interrupted"), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(out));
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".part-"), std::string::npos) << e.path();
}

}  // namespace
