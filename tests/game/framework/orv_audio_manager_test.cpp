// The audio manager over two sources, with the shipped sounds under content/Resources.

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "game/framework/orv_audio_manager.h"

using namespace engine;

namespace {

// Drives the audio manager through two sources on one object, one for effects and one for music,
// and reads the results back from those sources. Stepping the runtime advances playback, so a
// source's time tells a continued clip from a restarted one: it keeps counting in the first case
// and returns to 0 in the second. The fixture wires both sources into the manager before each test
// body runs.
struct AudioManagerTest : ::testing::Test {
  void SetUp() override {
    Application::set_contentPath(TORVANE_SOURCE_DIR "/content");
    SceneObject& o = CreateObject("Audio");
    se = &o.AddComponent<AudioSource>();
    bgm = &o.AddComponent<AudioSource>();
    mgr = &o.AddComponent<OrvAudioManager>();
    mgr->seSource = se;
    mgr->bgmSource = bgm;
  }
  // Built together with the fixture, so it exists before SetUp creates objects.
  Runtime rt;
  AudioSource* se = nullptr;
  AudioSource* bgm = nullptr;
  OrvAudioManager* mgr = nullptr;
};

TEST_F(AudioManagerTest, EffectsCutEachOtherOffAndAMissingOneChangesNothing) {
  mgr->SetSEVolume(0.3f);
  mgr->PlaySE("pick", false);
  mgr->PlaySE("stock_into", false);
  ASSERT_TRUE(se->clip());
  EXPECT_EQ(se->clip()->name(), "stock_into");
  EXPECT_TRUE(se->isPlaying());
  EXPECT_FLOAT_EQ(se->volume(), 0.3f);
  EXPECT_FALSE(se->loop());
  // Moves the clip to 0.05 s, so that a restart caused by the failing calls below would show as a
  // time of 0.
  rt.Step(0.05f);
  LogCapture log;
  mgr->PlaySE("no_such_sound", true);
  mgr->PlaySE("", false);
  EXPECT_EQ(se->clip()->name(), "stock_into");
  EXPECT_TRUE(se->isPlaying());
  EXPECT_NEAR(se->time(), 0.05f, 1e-4f) << "the effect playing goes on";
  EXPECT_TRUE(log.entries().empty());
}

TEST_F(AudioManagerTest, TheSameMusicContinuesAndOtherMusicStartsFromItsBeginning) {
  // The return value tells whether the music was started anew: true here with nothing playing,
  // false below for the clip that is already on.
  EXPECT_TRUE(mgr->PlayBGM("stage", true, AssetLoadType::Builtin));
  rt.Step(0.5f);
  EXPECT_FALSE(mgr->PlayBGM("stage", true, AssetLoadType::Builtin));
  EXPECT_NEAR(bgm->time(), 0.5f, 1e-4f) << "no restart";
  EXPECT_TRUE(mgr->IsBGMPlaying());
  EXPECT_TRUE(mgr->PlayBGM("home", false, AssetLoadType::DL));
  EXPECT_EQ(bgm->clip()->name(), "home");
  EXPECT_EQ(bgm->time(), 0.0f);
  EXPECT_FALSE(bgm->loop());
}

TEST_F(AudioManagerTest, StopThenPlayRestartsAndPauseThenPlayStaysPaused) {
  mgr->PlayBGM("stage", true, AssetLoadType::Builtin);
  rt.Step(0.5f);
  // Stopping clears the clip, so the next PlayBGM has nothing to match against and starts the same
  // music from 0.
  mgr->StopBGM();
  EXPECT_FALSE(bgm->clip());
  EXPECT_FALSE(mgr->IsBGMPlaying());
  EXPECT_TRUE(mgr->PlayBGM("stage", true, AssetLoadType::Builtin));
  EXPECT_TRUE(mgr->IsBGMPlaying());
  EXPECT_EQ(bgm->time(), 0.0f);

  rt.Step(0.25f);
  mgr->PauseBGM();
  // A paused clip still counts as the same music, so this call neither restarts nor resumes it.
  // The 0.25 s stepped afterwards must not be added: the time stays at 0.25 and does not reach
  // 0.5.
  EXPECT_FALSE(mgr->PlayBGM("stage", true, AssetLoadType::Builtin));
  EXPECT_FALSE(mgr->IsBGMPlaying());
  rt.Step(0.25f);
  EXPECT_NEAR(bgm->time(), 0.25f, 1e-4f) << "still paused where it was";
  mgr->UnPauseBGM();
  EXPECT_TRUE(mgr->IsBGMPlaying());
}

TEST_F(AudioManagerTest, VolumeChangesApplyAtOnceAndToLaterMusic) {
  mgr->PlayBGM("stage", true, AssetLoadType::Builtin);
  rt.Step(0.2f);
  mgr->SetBgmVolume(0.5f);
  EXPECT_FLOAT_EQ(bgm->volume(), 0.5f);
  EXPECT_TRUE(mgr->IsBGMPlaying());
  EXPECT_NEAR(bgm->time(), 0.2f, 1e-4f);
  EXPECT_FLOAT_EQ(mgr->BgmVolume(), 0.5f);
  mgr->PlayBGM("home", true, AssetLoadType::Builtin);
  EXPECT_FLOAT_EQ(bgm->volume(), 0.5f);
  EXPECT_FLOAT_EQ(mgr->SeVolume(), 1.0f) << "the effect volume is separate";
}

TEST_F(AudioManagerTest, MissingMusicStopsThePreviousAndStillReportsARestart) {
  // Gives the next call something to stop, so that the cleared clip shows the previous music was
  // dropped.
  mgr->PlayBGM("stage", true, AssetLoadType::Builtin);
  EXPECT_TRUE(mgr->PlayBGM("", true, AssetLoadType::Builtin));
  EXPECT_FALSE(bgm->clip());
  EXPECT_FALSE(mgr->IsBGMPlaying());
  EXPECT_TRUE(mgr->PlayBGM("", true, AssetLoadType::Builtin)) << "no clip is never the same music";
}

TEST_F(AudioManagerTest, ResourceLoadsIgnoreTheLoadTypeAndMissingAssetsAreNull) {
  LogCapture log;
  auto a = OrvResourceCommon::LoadAudioClip("SE/pick", AssetLoadType::DL);
  auto b = OrvResourceCommon::LoadAudioClip("SE/pick", AssetLoadType::Builtin);
  auto c = OrvResourceCommon::LoadAudioClip("SE/pick", static_cast<AssetLoadType>(2));
  ASSERT_TRUE(a);
  // Compares addresses: repeated loads share one clip object, whatever load type was passed.
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, c);
  EXPECT_EQ(OrvResourceCommon::LoadAudioClip("SE/missing", AssetLoadType::Builtin), nullptr);
  EXPECT_EQ(OrvResourceCommon::LoadAudioClip("../SE/pick", static_cast<AssetLoadType>(9)), nullptr);
  EXPECT_TRUE(log.entries().empty());
}

}  // namespace
