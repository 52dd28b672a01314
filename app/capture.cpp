// Capture: a record file replayed offscreen and encoded as a video. In order below:
//   helpers                          number flags, a recording's duration, the interrupt flag,
//                                    the progress bar
//   FrameQueue                       frames from the render thread to the encoder, buffers reused
//   ParseCaptureOptions              the capture command's flags
//   CaptureSession                   the runtime, the offscreen window and the decoding mixer;
//                                    StepFrame, MixStep (each source's samples of the frame),
//                                    DrawFrame and the queued readbacks
//   Export and RunCapture            the render and encoder threads; the command's exit status

#include "app/capture.h"

#include <unistd.h>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <utility>

#include <SDL_mixer.h>

#include <unordered_map>

#include "app/video_encoder.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/content/content.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/platform/display.h"
#include "engine/platform/screen.h"
#include "engine/render/graphics.h"
#include "game/capture/user_mouse_recorder.h"

namespace fs = std::filesystem;
using Shared::OrvInput::MouseRecords;

namespace torvane::app {

// Replays recorded mouse input through the game at a fixed time step and turns the rendered frames
// and their sound into a video file. RunCapture reads the flags and calls Export, which steps a
// CaptureSession on the calling thread and passes pixels and sound through a bounded FrameQueue to
// an encoder thread. Either side closes the queue when it fails, so that the other does not wait
// for ever. The encoder writes to a temporary file, which takes the target's name only after both
// sides have ended without an error or an interrupt.
const char* const kCaptureUsage =
    "usage: torvane-author capture RECORD.json --out FILE.mp4 [--screen WxH] [--fps N]\n"
    "                              [--content DIR] [--scene NAME] [--frames-dir DIR]\n"
    "  capture  replay a record file offscreen and encode it as a video, with the finger shown\n";

namespace {

// stoi stops at the first character that is not a digit, so used is compared with the whole
// length: "12x" uses 2 of 3 characters and is refused. Text without a number and numbers too large
// for an int throw, and end in the same message.
int ParsePositive(const std::string& flag, const std::string& v, int max) {
  size_t used = 0;
  int n = 0;
  try {
    n = std::stoi(v, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != v.size() || v.empty() || n <= 0 || n > max)
    throw CaptureInputError(flag + " expects a whole number from 1 to " + std::to_string(max) +
                            ", got \"" + v + "\"");
  return n;
}

// The duration of a recording: its last sample's time.
float Duration(const MouseRecords& r) {
  // Takes the largest time over both lists, so it does not depend on their order. Either list may
  // be absent; with no samples the duration is 0.
  float d = 0;
  if (r.ClickRecords)
    for (const auto& c : *r.ClickRecords) d = std::max(d, c.Time);
  if (r.MoveRecords)
    for (const auto& m : *r.MoveRecords) d = std::max(d, m.Time);
  return d;
}

// Set by the signal handler and polled by Export's loops. Nothing clears it, so once it is set, a
// later Export in the same process ends as interrupted too.
std::atomic<bool> g_interrupted{false};
extern "C" void OnInterrupt(int) {
  g_interrupted = true;
}

std::string Clock(double seconds) {
  // Rounds to whole seconds and counts anything below zero as 0. Minutes are not split into hours:
  // 125.4 gives 2:05 and 3700 gives 61:40.
  const long s = std::lround(std::max(0.0, seconds));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%ld:%02ld", s / 60, s % 60);
  return buf;
}

// frames done of total, frames per second, time left; redrawn in place.
void DrawProgress(int done, int total, double elapsed, bool last) {
  const int width = 30;
  // Whole-number division rounds down, so the bar is full only when done reaches total: 45 of 180
  // frames fill 45 * 30 / 180 = 7 of the 30 places.
  const int filled = total > 0 ? done * width / total : width;
  const double fps = elapsed > 0 ? done / elapsed : 0;
  const double left = fps > 0 ? (total - done) / fps : 0;
  std::string bar(static_cast<size_t>(filled), '#');
  bar.resize(width, '-');
  std::fprintf(stderr, "\rcapture [%s] %d/%d frames  %.0f fps  %s left ", bar.c_str(), done, total,
               fps, Clock(left).c_str());
  if (last) std::fputc('\n', stderr);
  std::fflush(stderr);
}

// A frame's pixels and the sound that goes with it.
struct Frame {
  std::vector<std::uint8_t> px;
  std::vector<float> sound;
};

// Frames handed from the render thread to the encoder, with their buffers reused.
class FrameQueue {
 public:
  explicit FrameQueue(size_t capacity) : capacity_(capacity) {}
  // Hands out a buffer that the encoder has finished with, or an empty vector when none is free
  // yet; the readback then has to size it.
  std::vector<std::uint8_t> Buffer() {
    std::lock_guard lock(m_);
    if (free_.empty()) return {};
    auto b = std::move(free_.back());
    free_.pop_back();
    return b;
  }
  void Recycle(std::vector<std::uint8_t> b) {
    std::lock_guard lock(m_);
    free_.push_back(std::move(b));
  }
  // Blocks while full; false once closed.
  bool Push(Frame f) {
    std::unique_lock lock(m_);
    not_full_.wait(lock, [&] { return q_.size() < capacity_ || closed_; });
    // Tested again after the wait, because closing also wakes a blocked Push. The frame is then
    // dropped and the caller learns to stop.
    if (closed_) return false;
    q_.push_back(std::move(f));
    not_empty_.notify_one();
    return true;
  }
  // Blocks while empty; false when closed and drained.
  bool Pop(Frame& f) {
    std::unique_lock lock(m_);
    not_empty_.wait(lock, [&] { return !q_.empty() || closed_ || done_; });
    // Tests the queue and not done_, so frames queued before Done still come out: with three left,
    // three more calls succeed and the fourth returns false.
    if (q_.empty()) return false;
    f = std::move(q_.front());
    q_.pop_front();
    not_full_.notify_one();
    return true;
  }
  // No more frames: the consumer drains what is queued.
  void Done() {
    std::lock_guard lock(m_);
    done_ = true;
    not_empty_.notify_all();
  }
  // Stop at once (an error on either side).
  void Close() {
    std::lock_guard lock(m_);
    closed_ = true;
    // Emptying the queue is what makes Pop return false at once after a close, instead of handing
    // out the frames that were waiting.
    q_.clear();
    not_empty_.notify_all();
    not_full_.notify_all();
  }

 private:
  std::mutex m_;
  std::condition_variable not_full_, not_empty_;
  std::deque<Frame> q_;
  std::vector<std::vector<std::uint8_t>> free_;
  size_t capacity_;
  bool closed_ = false, done_ = false;
};

}  // namespace

CaptureOptions ParseCaptureOptions(const std::vector<std::string>& args) {
  CaptureOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Advances i past the value, so the loop does not read it again as an argument of its own. The
    // value is taken as it stands, even if it begins with a dash.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw CaptureInputError(a + " needs a value");
      return args[++i];
    };
    if (a == "--out") {
      o.out = value();
    } else if (a == "--screen") {
      const std::string& v = value();
      // Splits at the first x: 1080x1920 gives 1080 and 1920. In 10x20x30 the second part is
      // 20x30, which ParsePositive refuses.
      const size_t x = v.find('x');
      if (x == std::string::npos)
        throw CaptureInputError("--screen expects WxH, got \"" + v + "\"");
      o.width = ParsePositive("--screen", v.substr(0, x), 8192);
      o.height = ParsePositive("--screen", v.substr(x + 1), 8192);
      if (o.width % 2 || o.height % 2)
        throw CaptureInputError("--screen must be even in both directions for video, got \"" + v +
                                "\"");
    } else if (a == "--fps") {
      o.fps = ParsePositive(a, value(), 240);
    } else if (a == "--content") {
      o.content = value();
    } else if (a == "--scene") {
      o.scene = value();
      if (o.scene.empty() || o.scene.find('/') != std::string::npos ||
          o.scene.find("..") != std::string::npos)
        throw CaptureInputError("--scene expects a scene name, got \"" + o.scene + "\"");
    } else if (a == "--frames-dir") {
      o.framesDir = value();
    } else if (!a.empty() && a[0] == '-') {
      throw CaptureInputError("unknown option \"" + a + "\" for capture");
    } else if (o.record.empty()) {
      o.record = a;
    } else {
      throw CaptureInputError("capture takes one record file");
    }
  }
  // Required arguments are checked after the loop because the record file and the flags may come
  // in any order.
  if (o.record.empty()) throw CaptureInputError("capture needs a record file");
  if (o.out.empty()) throw CaptureInputError("capture needs --out FILE.mp4");
  // The format is judged by the target's name, since the file being written has a temporary name
  // with another ending.
  if (!VideoEncoder::KnowsFormat(o.out))
    throw CaptureInputError(o.out + ": cannot tell the video format from the name (use .mp4)");
  return o;
}

struct CaptureSession::Sound {
  // What a source was playing at the end of a frame. The shared pointer keeps the clip alive, so
  // its tail can still be mixed if the source has let go of it.
  struct Playing {
    std::shared_ptr<engine::AudioClip> clip;
    float time = 0, volume = 1;
    bool loop = false;
  };
  // A rate of 0 means no usable mixer: MixStep then adds nothing. Whenever the rate is set,
  // channels is 1 or 2, which Mix relies on.
  int rate = 0, channels = 0;
  std::int64_t frames = 0;
  // The state after the previous frame, by source. The pointers serve only as keys here and are
  // not followed, so an entry may outlast its source.
  std::unordered_map<const engine::AudioSource*, Playing> last;
  std::vector<float> pending;

  // Adds n samples of the clip from `start` seconds at the volume; a looped clip wraps.
  void Mix(float* out, int n, const engine::AudioClip& clip, float start, float volume,
           bool loop) const {
    const Mix_Chunk* c = clip.chunk();
    const auto* pcm = reinterpret_cast<const std::int16_t*>(c->abuf);
    // Turns bytes into sample positions, each holding one 16-bit value per channel: 176400 bytes
    // in stereo are 44100 positions.
    const std::int64_t count = c->alen / (2 * channels);
    if (count <= 0) return;
    std::int64_t pos = std::llround(static_cast<double>(start) * rate);
    for (int i = 0; i < n; ++i, ++pos) {
      if (pos >= count) {
        if (!loop) break;
        // Wraps a looped clip to its beginning: with 1000 positions, 1003 becomes 3. The remainder
        // also handles a start beyond the end.
        pos %= count;
      }
      const float l = pcm[pos * channels] / 32768.0f;
      // A mono clip is copied to both sides, because the output is stereo whatever the mixer's
      // channel count. Values are added to what other sources have already put there.
      const float r = channels > 1 ? pcm[pos * channels + 1] / 32768.0f : l;
      out[2 * i] += l * volume;
      out[2 * i + 1] += r * volume;
    }
  }
};

CaptureSession::CaptureSession(const CaptureOptions& o, MouseRecords records)
    : dt_(1.0f / static_cast<float>(o.fps)), fps_(o.fps), sound_(std::make_unique<Sound>()) {
  // Measured here because the records are moved into the recorder further down.
  const float duration = Duration(records);
  engine::Application::set_contentPath(o.content);
  // The finger shows only in the authoring mode.
  engine::Application::set_isEditor(true);
  engine::Screen::SetSize(o.width, o.height);
  engine::InputFeed::Reset();
  rt_ = std::make_unique<engine::Runtime>();
  engine::InstallInputPhase(*rt_);
  engine::content::InstallSceneResolver();
  try {
    engine::SceneManager::LoadSceneNow(o.scene);
  } catch (const engine::ContentError& e) {
    throw CaptureInputError(e.what());
  }
  auto* recorder = engine::FindFirstObjectByType<UserMouseRecorder>();
  if (!recorder || !recorder->_config)
    throw CaptureInputError(engine::content::ScenePath(o.scene) +
                            ": the scene has no UserMouseRecorder with a configuration");
  const float speed = recorder->_config->MouseSimulateSpeed();
  // The frame count below divides by this speed. Written as a negated test, it also refuses a NaN.
  if (!(speed > 0))
    throw CaptureInputError("the recorder's MouseSimulateSpeed must be positive for a capture");
  UserMouseRecorder::PlayOnStart(std::move(records));
  // The mixer on the silent driver decodes the clips; their samples are what we mix.
  int freq = 0, channels = 0;
  Uint16 format = 0;
  // Mix reads the clips' bytes as signed 16-bit samples in the machine's byte order, so with
  // another format, or more than two channels, the rate stays 0 and the video is silent.
  if (engine::audio::EnsureOpen() && Mix_QuerySpec(&freq, &format, &channels) &&
      format == AUDIO_S16SYS && (channels == 1 || channels == 2)) {
    sound_->rate = freq;
    sound_->channels = channels;
  }
  // The first frame starts playback and advances its clock by one unscaled frame; later frames by
  // one scaled frame. The last sample is seen by the updates of the frame after its consumption.
  const float rest = std::max(0.0f, duration - dt_);
  // A recording of 1 s at 60 fps and speed 1 leaves a rest of 59 frames; 59 - 0.25 rounds up to
  // 59, for a total of 61. Without the 0.25, a rounding error just above 59 would add a frame. The
  // total is at least 2, even for a duration of 0.
  total_ = 2 + static_cast<int>(std::ceil(rest / (dt_ * speed) - 0.25f));

  engine::Display::Options d;
  d.width = o.width;
  d.height = o.height;
  d.visible = false;
  d.offscreen = true;
  d.title = "Torvane capture";
  std::string why;
  // Opened after every check that can throw: a constructor that throws does not run the
  // destructor, so a window opened earlier would miss its Close.
  if (!engine::Display::Open(d, &why)) throw std::runtime_error("cannot render offscreen: " + why);
}

CaptureSession::~CaptureSession() {
  engine::Display::Close();
  rt_.reset();
}

void CaptureSession::StepFrame() {
  rt_->Step(dt_);
  // A load error is collected after the step and thrown here, before any sound is mixed or the
  // frame is drawn.
  if (std::string err = rt_->TakeLoadError(); !err.empty()) throw CaptureInputError(err);
  MixStep();
}

int CaptureSession::audioRate() const {
  return sound_->rate;
}

std::vector<float> CaptureSession::TakeAudio() {
  // Leaves the pending buffer empty, so each sample is handed out once. Without a mixer the result
  // is empty.
  return std::exchange(sound_->pending, {});
}

void CaptureSession::MixStep() {
  Sound& s = *sound_;
  if (s.rate == 0) return;
  // This frame's share of samples; the sum over frames stays exact for any frame rate.
  const std::int64_t k = s.frames++;
  // Subtracting two rounded-down running totals spreads the remainder: 44100 Hz at 240 fps gives
  // 183, 184, 184 and 184 samples, exactly 735 in four frames. Rounding each frame by itself would
  // let sound and picture drift apart.
  const int n = static_cast<int>((k + 1) * s.rate / fps_ - k * s.rate / fps_);
  const size_t base = s.pending.size();
  s.pending.resize(base + 2 * static_cast<size_t>(n), 0.0f);
  // Taken after the resize, which may move the samples to new storage.
  float* out = s.pending.data() + base;
  std::unordered_map<const engine::AudioSource*, Sound::Playing> now;
  for (engine::AudioSource* src : engine::FindObjectsByType<engine::AudioSource>()) {
    const auto& clip = src->clip();
    if (!src->isPlaying() || !clip || !clip->chunk()) continue;
    Sound::Playing p{clip, src->time(), src->volume(), src->loop()};
    // From where it was a frame ago, or from where it started during this frame.
    float start = std::max(0.0f, p.time - dt_);
    if (auto it = s.last.find(src);
        it != s.last.end() && it->second.clip == clip && (it->second.time <= p.time || p.loop))
      start = it->second.time;
    s.Mix(out, n, *clip, start, p.volume, p.loop);
    now.emplace(src, std::move(p));
  }
  // A clip that ended during this frame still sounds up to its end.
  for (const auto& [src, was] : s.last)
    if (!now.count(src) && !was.loop) s.Mix(out, n, *was.clip, was.time, was.volume, false);
  s.last = std::move(now);
  // Limited only after all sources are added, and only for this frame's part: 0.7 + 0.6 becomes
  // 1.0.
  for (size_t i = base; i < s.pending.size(); ++i)
    s.pending[i] = std::clamp(s.pending[i], -1.0f, 1.0f);
}

void CaptureSession::DrawFrame() {
  engine::Graphics& g = engine::Graphics::current();
  if (!g.RenderFrame() || !g.QueueReadback()) throw std::runtime_error("cannot render a frame");
}

int CaptureSession::queued() const {
  return engine::Graphics::current().queuedReadbacks();
}

bool CaptureSession::TakeFrame(std::vector<std::uint8_t>& rgba) {
  int w = 0, h = 0;
  return engine::Graphics::current().TakeReadback(rgba, w, h);
}

CaptureReport Export(const CaptureOptions& o, bool progress) {
  MouseRecords records;
  try {
    // The record is read and checked before the window and the encoder are opened, so a bad file
    // fails early.
    records = Shared::OrvInput::ReadRecordsFile(o.record);
  } catch (const Shared::OrvInput::RecordFileError& e) {
    throw CaptureInputError(e.what());
  }
  if ((!records.ClickRecords || records.ClickRecords->empty()) &&
      (!records.MoveRecords || records.MoveRecords->empty()))
    throw CaptureInputError(o.record + ": the recording holds no samples");
  if (!o.framesDir.empty()) {
    std::error_code ec;
    fs::create_directories(o.framesDir, ec);
    if (ec) throw CaptureInputError(o.framesDir + ": cannot make the folder: " + ec.message());
  }
  // Started before the session loads, so the frame rate shown and the final wall time include the
  // loading.
  const auto start = std::chrono::steady_clock::now();
  CaptureSession session(o, std::move(records));
  const int total = session.totalFrames();

  const fs::path target(o.out);
  // Placed in the target's own folder so that the rename stays within one file system. The process
  // id keeps two exports to one target apart: clip.mp4 in process 4242 becomes
  // .clip.mp4.part-4242.
  const fs::path temp = target.parent_path() /
                        ("." + target.filename().string() + ".part-" + std::to_string(::getpid()));
  std::unique_ptr<VideoEncoder> encoder;
  try {
    encoder = std::make_unique<VideoEncoder>(temp.string(), o.out, o.width, o.height, o.fps,
                                             session.audioRate());
  } catch (const VideoError& e) {
    std::error_code ec;
    fs::remove(temp, ec);
    throw std::runtime_error(o.out + ": " + e.what());
  }
  if (progress) {
    if (encoder->hasAudio())
      std::fprintf(stderr, "capture: %d frames, with the game's sound\n", total);
    else
      std::fprintf(stderr, "capture: %d frames; no sound mixer opened, the video is silent\n",
                   total);
  }
  if (progress && encoder->fallback())
    std::fprintf(stderr, "capture: no H.264 encoder here; encoding %s instead\n",
                 encoder->codecName().c_str());

  // Limits the memory when rendering outruns encoding: one 1080x1920 RGBA frame takes about 8 MB,
  // and Push blocks once four are waiting.
  FrameQueue queue(4);
  std::atomic<int> encoded{0};
  // Written by the encoder thread and read only after the join, so it needs no lock. The encoded
  // count is atomic because the progress bar reads it during the run.
  std::string encodeError;
  std::thread encoderThread([&] {
    Frame f;
    try {
      while (queue.Pop(f)) {
        encoder->Encode(f.px.data());
        encoder->EncodeAudio(f.sound.data(), static_cast<int>(f.sound.size() / 2));
        const int n = ++encoded;
        if (!o.framesDir.empty()) {
          char name[32];
          std::snprintf(name, sizeof name, "frame_%06d.png", n);
          std::string why;
          if (!engine::WritePng((fs::path(o.framesDir) / name).string(), f.px, o.width, o.height,
                                &why))
            throw VideoError(o.framesDir + "/" + name + ": " + why);
        }
        // Given back only after the picture file is written, because the render thread may refill
        // the buffer at once.
        queue.Recycle(std::move(f.px));
      }
      encoder->Finish();
    } catch (const std::exception& e) {
      encodeError = e.what();
      // Wakes the render thread if it is blocked in Push; its hand-over then returns false and the
      // loop ends.
      queue.Close();
    }
  });

  // Redrawn in place on a terminal; a log gets only the lines before and after.
  const bool bar = progress && ::isatty(STDERR_FILENO);
  auto lastDraw = std::chrono::steady_clock::now() - std::chrono::seconds(1);
  // Takes all pending sound with the oldest frame's pixels. The first hand-over comes after two
  // steps and carries the sound of both; the last one carries none. The samples keep their order
  // and none are lost.
  auto handOver = [&] {
    Frame f{queue.Buffer(), session.TakeAudio()};
    if (!session.TakeFrame(f.px)) throw std::runtime_error("cannot read a frame back");
    return queue.Push(std::move(f));
  };
  std::exception_ptr renderError;
  try {
    for (int i = 0; i < total && !g_interrupted; ++i) {
      session.RenderNext();
      // Two frames in flight: take the older while the newer is still being copied.
      if (session.queued() >= 2 && !handOver()) break;
      const auto now = std::chrono::steady_clock::now();
      if (progress && now - lastDraw > std::chrono::milliseconds(100)) {
        lastDraw = now;
        if (bar)
          DrawProgress(encoded, total, std::chrono::duration<double>(now - start).count(), false);
      }
    }
    // Collects the frame still in flight after the loop, since the loop hands one over only when
    // two are queued.
    while (!g_interrupted && session.queued() > 0 && handOver()) {
    }
  } catch (const std::exception&) {
    // Kept for later instead of leaving the function here: the encoder thread uses these locals
    // and must be joined first, and destroying a thread that is still joinable ends the program.
    renderError = std::current_exception();
    queue.Close();
  }
  // Without this the encoder would wait for ever after the last frame. After a Close it changes
  // nothing.
  queue.Done();
  encoderThread.join();
  const std::string codec = encoder->codecName();
  // The encoder goes before its file is renamed or removed, which is why the codec name is copied
  // first.
  encoder.reset();

  std::error_code ec;
  if (g_interrupted || renderError || !encodeError.empty()) {
    fs::remove(temp, ec);
    if (bar) std::fputc('\n', stderr);
    // An interrupt outranks any error, and a render error outranks an encoding one.
    if (g_interrupted) throw CaptureInterrupted("interrupted; " + o.out + " was not written");
    if (renderError) std::rethrow_exception(renderError);
    throw std::runtime_error(o.out + ": " + encodeError);
  }
  fs::rename(temp, target, ec);
  if (ec) {
    fs::remove(temp, ec);
    throw std::runtime_error(o.out + ": cannot be written: " + ec.message());
  }
  CaptureReport r;
  r.frames = encoded;
  r.videoSeconds = static_cast<double>(r.frames) / o.fps;
  r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.codec = codec;
  if (bar) DrawProgress(r.frames, total, r.wallSeconds, true);
  return r;
}

int RunCapture(const std::vector<std::string>& args) {
  auto fail = [](const std::string& msg, int status) {
    std::fprintf(stderr, "torvane-author: %s\n", msg.c_str());
    return status;
  };
  // From the start, so that an interrupt during loading also ends the export cleanly.
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
  CaptureOptions o;
  try {
    o = ParseCaptureOptions(args);
  } catch (const CaptureInputError& e) {
    return fail(e.what(), 2);
  }
  if (o.content.empty()) {
    std::error_code ec;
    // Prefers a content folder in the working directory and falls back to the one in the source
    // tree, whose path is built into the program.
    o.content = fs::is_directory("content", ec) ? "content" : TORVANE_SOURCE_DIR "/content";
  }
  std::error_code ec;
  if (!fs::is_directory(o.content, ec))
    return fail("content folder \"" + o.content + "\" does not exist", 2);
  try {
    const CaptureReport r = Export(o, true);
    std::fprintf(stderr, "capture: wrote %s (%.2f s, %d frames at %d fps, %s, %.1fx real time)\n",
                 o.out.c_str(), r.videoSeconds, r.frames, o.fps, r.codec.c_str(),
                 r.wallSeconds > 0 ? r.videoSeconds / r.wallSeconds : 0.0);
    return 0;
  } catch (const CaptureInputError& e) {
    // The two specific types come before std::exception, which would otherwise catch them too. Bad
    // input gives 2, an interrupt 130 by shell convention, anything else 1.
    return fail(e.what(), 2);
  } catch (const CaptureInterrupted& e) {
    return fail(e.what(), 130);
  } catch (const std::exception& e) {
    return fail(e.what(), 1);
  }
}

}  // namespace torvane::app
