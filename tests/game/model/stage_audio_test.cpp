// The sound settings that the tuning data applies at the start of every stage.

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/runtime.h"
#include "game/framework/orv_audio_manager.h"
#include "tests/common/tuning_fixture.h"

using namespace engine;
using namespace Torvane;

namespace {

// Builds a sound manager with separate child sources for effects and music, so the tests can watch
// what data.Init() does to them. Each test edits the audio asset, calls Init and reads the
// manager. The content path is set so that a music name can be resolved to a clip.
class StageAudioTest : public torvane_test::TuningFixture {
 protected:
  StageAudioTest() {
    Application::set_contentPath(TORVANE_SOURCE_DIR "/content");
    SceneObject& o = CreateObject("Audio");
    manager = &o.AddComponent<OrvAudioManager>();
    manager->seSource = &CreateObject("SE", &o.transform()).AddComponent<AudioSource>();
    manager->bgmSource = &CreateObject("BGM", &o.transform()).AddComponent<AudioSource>();
  }
  OrvAudioManager* manager = nullptr;
};

TEST_F(StageAudioTest, AFreshAssetSetsFullVolumesAndAsksForNoMusic) {
  // Values other than 1, so that the full volumes afterwards can only come from Init.
  manager->SetBgmVolume(0.2f);
  manager->SetSEVolume(0.3f);
  data.Init();
  EXPECT_FLOAT_EQ(manager->BgmVolume(), 1);
  EXPECT_FLOAT_EQ(manager->SeVolume(), 1);
  EXPECT_FLOAT_EQ(manager->BgmSource().volume(), 1);
  EXPECT_EQ(manager->BgmSource().clip(), nullptr) << "an empty name names no clip";
  EXPECT_FALSE(manager->IsBGMPlaying());
}

TEST_F(StageAudioTest, ShippedMusicLoopsAndEveryStageStartAppliesTheSettingsAgain) {
  audio.BgmName = "stage";
  audio.BgmVolume = 0.6f;
  audio.SEVolume = 0.4f;
  data.Init();
  // Fatal if the name resolved to no clip, as the playback checks would then mean nothing.
  ASSERT_NE(manager->BgmSource().clip(), nullptr);
  EXPECT_TRUE(manager->IsBGMPlaying());
  EXPECT_TRUE(manager->BgmSource().loop());
  EXPECT_FLOAT_EQ(manager->BgmSource().volume(), 0.6f);
  EXPECT_FLOAT_EQ(manager->SESource().volume(), 0.4f);

  // A second stage start (a reload keeps the surviving manager): settings again, music goes on.
  Run(0.5f);
  audio.BgmVolume = 0.9f;
  audio.SEVolume = 0.1f;
  data.Init();
  EXPECT_FLOAT_EQ(manager->BgmSource().volume(), 0.9f);
  EXPECT_FLOAT_EQ(manager->SESource().volume(), 0.1f);
  EXPECT_TRUE(manager->IsBGMPlaying());
  EXPECT_GT(manager->BgmSource().time(), 0.f) << "the same music is not restarted";
}

TEST_F(StageAudioTest, AMissingAudioAssetOrManagerStopsTheSetUp) {
  data._audioData = nullptr;
  EXPECT_THROW(data.Init(), MissingReferenceError);
  // Restored so that the second failure is due to the manager alone.
  data._audioData = &audio;
  Destroy(manager->gameObject());
  // Gives the Destroy a frame to take effect. The fixture's manager pointer must not be used after
  // this.
  rt.Step(0.02f);
  EXPECT_THROW(data.Init(), MissingReferenceError);
}

}  // namespace
