// A sound library that cannot be loaded is a missing device: one warning naming it, then the game
// runs silent, as when the mixer fails to open. Nothing in this binary opens the mixer library
// before pointing it at a soname that is not there.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/detail/mixer_library.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/runtime.h"

using namespace engine;

namespace {

bool Loaded(const char* soname) {
  void* h = dlopen(soname, RTLD_NOW | RTLD_NOLOAD);
  if (h) dlclose(h);
  return h != nullptr;
}

long Warnings(const LogCapture& log) {
  return std::count_if(log.entries().begin(), log.entries().end(),
                       [](const LogEntry& e) { return e.level == LogLevel::Warning; });
}

// The program does not link the mixer: it is loaded when the mixer first opens.
TEST(MissingMixerTest, TheProgramStartsWithoutTheMixerLibrary) {
  EXPECT_FALSE(Loaded("libSDL2_mixer-2.0.so.0"));
}

TEST(MissingMixerTest, WithoutTheMixerSoundIsSilentAndClipsStillLastTheirLength) {
  auto& mixer = audio::detail::MixerLibrary();
  ASSERT_FALSE(mixer.IsOpen());
  mixer.Redirect("libtorvane-missing-mixer.so.0");
  Application::set_contentPath(TORVANE_SOURCE_DIR "/content");
  Runtime rt;
  LogCapture log;
  audio::SetOutputWanted(true);
  EXPECT_FALSE(audio::EnsureOpen());
  EXPECT_FALSE(audio::EnsureOpen());
  EXPECT_EQ(Resources::Load<AudioClip>("SE/pick"), nullptr) << "as when the mixer fails to open";
  ASSERT_EQ(Warnings(log), 1) << "one line, not one per attempt or clip";
  EXPECT_TRUE(log.Contains("sound stays silent: libtorvane-missing-mixer.so.0: cannot open"));

  // Played silent: a clip read for its length runs its course on frame time.
  audio::SetOutputWanted(false);
  auto clip = AudioClip::LoadFile(TORVANE_SOURCE_DIR "/content/Resources/BGM/home.wav");
  ASSERT_TRUE(clip);
  EXPECT_GT(clip->length(), 0.5f);
  EXPECT_EQ(clip->chunk(), nullptr);
  EXPECT_EQ(clip->music(), nullptr);
  auto& source = CreateObject("speaker").AddComponent<AudioSource>();
  source.set_clip(clip);
  audio::SetOutputWanted(true);
  source.Play();
  rt.Step(0.25f);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_NEAR(source.time(), 0.25f, 1e-4f);
  rt.Step(clip->length());
  EXPECT_FALSE(source.isPlaying());
  audio::SetOutputWanted(false);
  EXPECT_FALSE(mixer.IsOpen());
}

}  // namespace
