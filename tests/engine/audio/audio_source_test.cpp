// Audio sources keep their own clip, volume, loop and play state on frame time, with or without a
// sound device; the device falls back to SDL's dummy driver.

#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/core/resources.h"
#include "engine/core/runtime.h"
#include "tests/common/scratch_dir.h"

using namespace engine;

namespace {

// SDL_AUDIODRIVER set for one test, as it was afterwards.
class DriverEnv {
 public:
  // Must be made before the mixer opens, since SDL reads the variable when it picks its driver.
  explicit DriverEnv(const char* driver) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    had_ = old != nullptr;
    // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
    if (old) saved_ = old;
    setenv("SDL_AUDIODRIVER", driver, 1);
  }
  ~DriverEnv() {
    if (had_)
      setenv("SDL_AUDIODRIVER", saved_.c_str(), 1);
    else
      unsetenv("SDL_AUDIODRIVER");
  }

 private:
  // Tells a variable that was unset from one that was set to an empty string, so that the
  // destructor can restore either.
  bool had_ = false;
  std::string saved_;
};

struct AudioFixture : ::testing::Test {
  void SetUp() override { Application::set_contentPath(TORVANE_SOURCE_DIR "/content"); }
  Runtime rt;
};

TEST_F(AudioFixture, ClipsLoadByPathWithNameAndLengthAndMissingOnesAreNull) {
  auto clip = Resources::Load<AudioClip>("SE/pick");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name(), "pick");
  EXPECT_NEAR(clip->length(), 0.12f, 0.01f);
  EXPECT_EQ(Resources::Load<AudioClip>("SE/nothing_here"), nullptr);
  // "SE" is the folder that holds the clip above; a folder's path must give null too.
  EXPECT_EQ(Resources::Load<AudioClip>("SE"), nullptr);
}

TEST_F(AudioFixture, AShortClipStopsAtItsEndAndALoopedOneWrapsAround) {
  auto clip = Resources::Load<AudioClip>("SE/pick");
  ASSERT_TRUE(clip);
  SceneObject& o = CreateObject("speaker");
  auto& once = o.AddComponent<AudioSource>();
  // Two sources on one object share the clip, yet each keeps its own time and loop flag.
  auto& looped = o.AddComponent<AudioSource>();
  once.set_clip(clip);
  looped.set_clip(clip);
  looped.set_loop(true);
  once.Play();
  looped.Play();
  rt.Step(0.05f);
  EXPECT_TRUE(once.isPlaying());
  EXPECT_NEAR(once.time(), 0.05f, 1e-4f);
  // Three more steps bring both to 0.2 s: the single play has ended, while the looped one has
  // wrapped to about 0.08 s.
  for (int i = 0; i < 3; ++i) rt.Step(0.05f);
  EXPECT_FALSE(once.isPlaying()) << "0.2 s is past the 0.12 s clip";
  EXPECT_TRUE(looped.isPlaying());
  EXPECT_LT(looped.time(), clip->length());
  EXPECT_EQ(once.clip(), clip) << "a finished source keeps its clip";
}

TEST_F(AudioFixture, PauseHoldsThePositionAndPlayRestartsFromTheBeginning) {
  SceneObject& o = CreateObject("speaker");
  auto& s = o.AddComponent<AudioSource>();
  s.set_clip(Resources::Load<AudioClip>("BGM/stage"));
  s.Play();
  rt.Step(0.5f);
  s.Pause();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(s.isPaused());
  // Half a second passes while paused and must not count: the time stays at 0.5 and goes on to
  // 0.75 after UnPause.
  rt.Step(0.5f);
  EXPECT_NEAR(s.time(), 0.5f, 1e-4f);
  s.UnPause();
  rt.Step(0.25f);
  EXPECT_NEAR(s.time(), 0.75f, 1e-4f);
  // Play on a source that is already running starts it over, unlike UnPause.
  s.Play();
  EXPECT_EQ(s.time(), 0.0f);
  EXPECT_TRUE(s.isPlaying());
  s.Stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_FALSE(s.isPaused());
}

TEST_F(AudioFixture, VolumeIsClampedAndAClipLessSourceNeverPlays) {
  SceneObject& o = CreateObject("speaker");
  auto& s = o.AddComponent<AudioSource>();
  s.set_volume(1.5f);
  EXPECT_EQ(s.volume(), 1.0f);
  s.set_volume(-2);
  EXPECT_EQ(s.volume(), 0.0f);
  s.Play();
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioFixture, SourcesFromContentLoadTheirClipAndPlayOnAwake) {
  auto root = std::make_unique<SceneObject>("speaker");
  auto& s = root->AddComponent<AudioSource>();
  // The fields are filled in directly before the object joins the scene, as loaded content would
  // be; joining it loads the clip by its path and starts it.
  s._clipPath = "BGM/home";
  s._loop = true;
  s._volume = 0.25f;
  s._playOnAwake = true;
  SceneManager::GetActiveScene()->AddRoot(std::move(root));
  ASSERT_TRUE(s.clip());
  EXPECT_EQ(s.clip()->name(), "home");
  EXPECT_TRUE(s.isPlaying());
  EXPECT_TRUE(s.loop());
  EXPECT_EQ(s.volume(), 0.25f);
}

TEST(AudioDeviceTest, AMissingSoundDeviceFallsBackToTheDummyDriver) {
  // Declared before the runtime, so the variable is put back only after the runtime has gone.
  const DriverEnv env("no_such_driver");
  Runtime rt;
  audio::SetOutputWanted(true);
  EXPECT_TRUE(audio::EnsureOpen());
  EXPECT_EQ(audio::DriverName(), "dummy");
  // The device opens, but a dummy driver reached by fallback doesn't count as audible. The next
  // test asks for "dummy" by name and is audible.
  EXPECT_FALSE(audio::Audible());
}

// The mixer is one per process: the runtime that opened it has it until its end, which closes
// it; another runtime alive meanwhile sees it closed and cannot take the music stream.
TEST(AudioDeviceTest, TheMixerBelongsToTheRuntimeThatOpenedItAndClosesWithIt) {
  const DriverEnv env("dummy");  // asked for, so heard
  Application::set_contentPath(TORVANE_SOURCE_DIR "/content");
  // Held by pointer so that the test can end this runtime midway and look at the mixer afterwards.
  auto outer = std::make_unique<Runtime>();
  audio::SetOutputWanted(true);
  auto& music = CreateObject("music").AddComponent<AudioSource>();
  music.set_clip(Resources::Load<AudioClip>("BGM/stage"));
  music.set_loop(true);
  music.Play();
  ASSERT_TRUE(audio::Audible());
  ASSERT_TRUE(audio::OwnsMusic(&music));
  // Kept to tell this opening of the mixer from others: the inner runtime must see another number,
  // the outer one the same number again.
  const int generation = audio::Generation();
  {
    Application::set_contentPath(TORVANE_SOURCE_DIR "/content");
    Runtime inner;
    audio::SetOutputWanted(true);
    EXPECT_FALSE(audio::IsOpen());
    EXPECT_FALSE(audio::EnsureOpen()) << "held by the outer runtime";
    // The file exists, but a sound effect is decoded through the mixer, which this runtime can't
    // open, so the load gives null.
    EXPECT_EQ(Resources::Load<AudioClip>("SE/pick"), nullptr);
    EXPECT_FALSE(audio::OwnsMusic(&music));
    auto& other = CreateObject("other").AddComponent<AudioSource>();
    other.set_clip(Resources::Load<AudioClip>("BGM/home"));
    // Play, StopMusic and Close are all tried from the inner runtime. None may touch the outer
    // one's stream, which is checked after this block.
    other.Play();
    audio::StopMusic(&music);
    audio::Close();
    EXPECT_NE(audio::Generation(), generation);
  }
  EXPECT_TRUE(audio::Audible()) << "the inner runtime's end leaves the outer's mixer open";
  EXPECT_EQ(audio::Generation(), generation);
  EXPECT_TRUE(audio::OwnsMusic(&music));
  // SDL_mixer is asked directly, so the check doesn't rest on the audio module's own record.
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  int freq = 0, channels = 0;
  Uint16 format = 0;
  // Mix_QuerySpec returns how many times the device is open: 1 here, and 0 once the outer runtime
  // has ended.
  EXPECT_EQ(Mix_QuerySpec(&freq, &format, &channels), 1);

  outer.reset();
  EXPECT_EQ(Mix_QuerySpec(&freq, &format, &channels), 0) << "the runtime's end closes the mixer";
  Application::set_contentPath(TORVANE_SOURCE_DIR "/content");
  Runtime next;
  EXPECT_FALSE(audio::IsOpen()) << "a new runtime starts with the mixer closed";
  auto pick = Resources::Load<AudioClip>("SE/pick");
  ASSERT_NE(pick, nullptr);
  EXPECT_NE(pick->chunk(), nullptr) << "decoded through the mixer, which opens for it";
  EXPECT_TRUE(audio::IsOpen());
  EXPECT_NE(audio::Generation(), generation) << "generations are never reused";
}

// Music streams from its file; its length and (when asked for) its samples are those of the same
// file decoded whole, and the one music stream follows the source that started it last.
TEST_F(AudioFixture, MusicStreamsWithTheLengthAndSamplesOfTheWholeSound) {
  // The copy outside Resources loads with no music stream, which gives a fully decoded sound to
  // compare the streamed one with.
  const torvane_test::ScratchDir dir;
  std::filesystem::copy_file(TORVANE_SOURCE_DIR "/content/Resources/BGM/stage.wav",
                             dir / "stage.wav");
  auto whole = AudioClip::LoadFile(dir / "stage.wav");
  auto music = Resources::Load<AudioClip>("BGM/stage");
  ASSERT_TRUE(whole && music);
  EXPECT_EQ(whole->music(), nullptr);
  ASSERT_NE(music->music(), nullptr);
  EXPECT_EQ(music->length(), whole->length());
  // Asking a streamed clip for its chunk decodes the samples. The lengths are asserted equal
  // first, so that memcmp can't read past the shorter buffer.
  ASSERT_NE(music->chunk(), nullptr);
  ASSERT_EQ(music->chunk()->alen, whole->chunk()->alen);
  EXPECT_EQ(0, std::memcmp(music->chunk()->abuf, whole->chunk()->abuf, whole->chunk()->alen));

  const DriverEnv env("dummy");  // asked for, so heard: a device that plays
  audio::SetOutputWanted(true);  // reopens the decoding mixer on that driver
  ASSERT_TRUE(audio::EnsureOpen());
  ASSERT_TRUE(audio::Audible());
  auto home = Resources::Load<AudioClip>("BGM/home");
  auto& a = CreateObject("a").AddComponent<AudioSource>();
  auto& b = CreateObject("b").AddComponent<AudioSource>();
  a.set_clip(home);
  a.set_loop(true);
  a.Play();
  EXPECT_TRUE(audio::OwnsMusic(&a));
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  // The mixer has a single music stream, so starting b takes it from a. From here on, only calls
  // on b may change what plays.
  b.set_clip(music);
  b.Play();
  EXPECT_TRUE(audio::OwnsMusic(&b)) << "the later one takes the stream over";
  a.Stop();
  EXPECT_EQ(Mix_PlayingMusic(), 1) << "a source that no longer owns it leaves it alone";
  b.Pause();
  EXPECT_EQ(Mix_PausedMusic(), 1);
  b.UnPause();
  EXPECT_EQ(Mix_PausedMusic(), 0);
  // Taking the clip from the source that owns the stream stops the music.
  b.set_clip(nullptr);
  EXPECT_EQ(Mix_PlayingMusic(), 0);
  a.Play();
  // Dropping the test's own references must not cut the music off, since the playing source still
  // holds its clip.
  music.reset();
  home.reset();  // still held by a
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  // Here the source gives up its hold on the clip, so playback has to end before the stream is
  // freed.
  a.set_clip(nullptr);  // frees the stream that plays
  EXPECT_EQ(Mix_PlayingMusic(), 0);
}

}  // namespace

namespace {

TEST_F(AudioFixture, ClosingTheDeviceUnderAPlayingSourceKeepsItsStateAndNeverCrashes) {
  audio::SetOutputWanted(true);  // a channel on the (dummy) device
  SceneObject& o = CreateObject("speaker");
  auto& s = o.AddComponent<AudioSource>();
  s.set_clip(Resources::Load<AudioClip>("BGM/stage"));
  s.set_loop(true);
  s.Play();
  rt.Step(0.1f);
  // From here the source has no channel, and each call below has to work on its own state alone.
  audio::SetOutputWanted(false);  // closes the device the channel was on
  s.set_volume(0.5f);
  s.Pause();
  EXPECT_TRUE(s.isPaused());
  s.UnPause();
  rt.Step(0.1f);
  // 0.1 s before the device closed and 0.1 s after UnPause: time follows the frames, not the
  // device.
  EXPECT_NEAR(s.time(), 0.2f, 1e-4f);
  s.Stop();
  s.Play();
  EXPECT_TRUE(s.isPlaying());
  // Destroying a source that plays without a device, then running one more frame, covers the
  // clean-up path as well.
  Destroy(o);
  rt.Step(0.1f);
}

}  // namespace
