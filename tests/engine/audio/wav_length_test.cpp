// Without sound output a WAV clip is read for its length alone, without the mixer; that length
// must be exactly the one the mixer gives the same file, or a headless run and a run with a
// mixer would play clips for different times.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/detail/wav_length.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "tests/common/scratch_dir.h"

using namespace engine;

namespace {

struct Wav {
  int tag = 1, rate = 22050, channels = 1, bits = 16;
  std::uint32_t bytes = 1000;
  std::string before_data;  // extra chunks, whole
  bool data_first = false;
  std::uint32_t declared_extra = 0;  // a data length beyond what the file holds
};

// A default file changed by one setter.
template <class F>
Wav Changed(F change) {
  Wav w;
  change(w);
  return w;
}

void Put(std::string& s, std::uint32_t v, int n) {
  for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
}

std::string Chunk(const char* id, const std::string& body) {
  std::string c(id, 4);
  Put(c, static_cast<std::uint32_t>(body.size()), 4);
  c += body;
  if (body.size() & 1) c += '\0';
  return c;
}

std::string Bytes(const Wav& w) {
  std::string fmt;
  Put(fmt, w.tag, 2);
  Put(fmt, w.channels, 2);
  Put(fmt, w.rate, 4);
  Put(fmt, w.rate * w.channels * w.bits / 8, 4);
  Put(fmt, w.channels * w.bits / 8, 2);
  Put(fmt, w.bits, 2);
  std::string samples;
  for (std::uint32_t i = 0; i < w.bytes; ++i) samples += static_cast<char>((i * 37) & 0xff);
  std::string data = Chunk("data", samples);
  if (w.declared_extra) {
    data = "data";
    Put(data, w.bytes + w.declared_extra, 4);
    data += samples;
  }
  const std::string body =
      w.data_first ? data + Chunk("fmt ", fmt) : Chunk("fmt ", fmt) + w.before_data + data;
  std::string file = "RIFF";
  Put(file, static_cast<std::uint32_t>(4 + body.size()), 4);
  return file + "WAVE" + body;
}

struct WavLengthTest : ::testing::Test {
  // The length the mixer itself gives the file (as an effect, or as music under BGM/): with the
  // mixer open, clips are read through it.
  static float MixerLength(const std::string& file) {
    EXPECT_TRUE(audio::EnsureOpen());
    auto clip = AudioClip::LoadFile(file);
    return clip ? clip->length() : -1;
  }
  Runtime rt;  // starts with the mixer closed and no output wanted, and closes it at its end
  torvane_test::ScratchDir dir;
};

TEST_F(WavLengthTest, EveryPlainWavGetsExactlyTheMixersLengthAsAnEffectAndAsMusic) {
  std::vector<Wav> cases;
  for (int rate : {8000, 22050, 44100, 48000})
    for (int channels : {1, 2})
      for (int bits : {8, 16})
        for (std::uint32_t bytes : {1u, 3u, 1001u, 44101u})
          cases.push_back(Changed([&](Wav& w) {
            w.rate = rate;
            w.channels = channels;
            w.bits = bits;
            w.bytes = bytes;
          }));
  cases.push_back(Changed([](Wav& w) { w.before_data = Chunk("LIST", "INFOodd"); }));
  int n = 0;
  for (const Wav& w : cases) {
    SCOPED_TRACE(testing::Message() << w.rate << " Hz, " << w.channels << " ch, " << w.bits
                                    << " bit, " << w.bytes << " bytes");
    const std::string name = "c" + std::to_string(n++) + ".wav";
    const std::string effect = dir.Write("SE/" + name, Bytes(w));
    const std::string music = dir.Write("BGM/" + name, Bytes(w));
    const auto effect_length = audio::detail::WavEffectLength(effect);
    const auto music_length = audio::detail::WavMusicLength(music);
    ASSERT_TRUE(effect_length && music_length);
    EXPECT_EQ(*effect_length, MixerLength(effect));
    EXPECT_EQ(*music_length, MixerLength(music));
  }
}

TEST_F(WavLengthTest, TheShippedSoundsGetTheMixersLengthsAndOpenNoMixerUntilPlayed) {
  const std::string root = TORVANE_SOURCE_DIR "/content/Resources/";
  for (const char* name : {"SE/pick", "SE/clear", "SE/common_button", "BGM/stage", "BGM/home"}) {
    SCOPED_TRACE(name);
    const std::string file = root + name + ".wav";
    auto clip = AudioClip::LoadFile(file);
    ASSERT_TRUE(clip);
    EXPECT_FALSE(audio::IsOpen()) << "read for its length alone";
    const float mixer = MixerLength(file);
    EXPECT_EQ(clip->length(), mixer);
    audio::Close();
    ASSERT_TRUE(clip->chunk()) << "the samples, decoded when asked for";
    EXPECT_TRUE(audio::IsOpen());
    EXPECT_EQ(clip->music() != nullptr, std::string(name).starts_with("BGM/"));
    audio::Close();
  }
}

// What this reader does not vouch for goes to the mixer, which then gives the length as before.
TEST_F(WavLengthTest, WhatIsNoPlainWavIsLeftToTheMixer) {
  const struct {
    const char* what;
    std::string bytes;
    bool effect;  // the effect reader (SDL's) still reads it
  } cases[] = {
      {"ADPCM", Bytes(Changed([](Wav& w) { w.tag = 2; })), false},
      {"24-bit", Bytes(Changed([](Wav& w) { w.bits = 24; })), true},
      {"three channels", Bytes(Changed([](Wav& w) { w.channels = 3; })), true},
      {"no samples", Bytes(Changed([](Wav& w) { w.bytes = 0; })), true},
      {"a loop chunk",
       Bytes(Changed([](Wav& w) { w.before_data = Chunk("smpl", std::string(36, '\0')); })), true},
      {"data before fmt", Bytes(Changed([](Wav& w) { w.data_first = true; })), false},
      {"data cut short", Bytes(Changed([](Wav& w) { w.declared_extra = 500; })), false},
      {"not RIFF", std::string("OggS") + std::string(60, '\0'), false},
      {"too short", "RIFF", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = dir.Write(std::string("BGM/") + c.what + ".wav", c.bytes);
    EXPECT_FALSE(audio::detail::WavMusicLength(file));
    const auto effect = audio::detail::WavEffectLength(file);
    if (!c.effect) continue;
    ASSERT_TRUE(effect);
    audio::Close();
    const std::string copy = dir.Write(std::string("SE/") + c.what + ".wav", c.bytes);
    EXPECT_EQ(*effect, MixerLength(copy));
  }
  EXPECT_FALSE(audio::detail::WavMusicLength(dir / "missing.wav"));
  EXPECT_FALSE(audio::detail::WavEffectLength(dir / "missing.wav"));
}

// An environment variable set (or unset, for null) while it lives.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (saved_)
      setenv(name_, saved_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

// A window on a machine with no sound card or server: nothing can be heard, so the mixer is not
// opened for the clips' lengths either; the window is told once that sound stays silent.
TEST_F(WavLengthTest, AWindowWithNoSoundDeviceReadsClipsWithoutTheMixerAndSaysSoOnce) {
  std::error_code ec;
  if (std::filesystem::exists("/dev/snd", ec) || std::filesystem::exists("/dev/dsp", ec))
    GTEST_SKIP() << "this machine has a sound card";
  const ScopedEnv driver("SDL_AUDIODRIVER", nullptr);
  const ScopedEnv server("PULSE_SERVER", nullptr);
  const ScopedEnv run("XDG_RUNTIME_DIR", dir.path().c_str());
  LogCapture log;
  audio::SetOutputWanted(true);
  EXPECT_FALSE(audio::MayBeHeard());
  const std::string root = TORVANE_SOURCE_DIR "/content/Resources/";
  auto pick = AudioClip::LoadFile(root + "SE/pick.wav");
  auto stage = AudioClip::LoadFile(root + "BGM/stage.wav");
  ASSERT_TRUE(pick && stage);
  EXPECT_FALSE(audio::IsOpen());
  ASSERT_NE(pick->chunk(), nullptr) << "decoding still opens the mixer, on the dummy driver";
  EXPECT_TRUE(audio::IsOpen());
  EXPECT_FALSE(audio::Audible());
  EXPECT_EQ(log.entries().size(), 1u);
  EXPECT_TRUE(log.Contains("no sound device (no sound card or sound server)"));

  // Where a sound server may answer, the mixer opens for the clip as before.
  audio::Close();
  std::filesystem::create_directories(dir.path() / "pulse");
  dir.Write("pulse/native", "");
  EXPECT_TRUE(audio::MayBeHeard());
}

}  // namespace
