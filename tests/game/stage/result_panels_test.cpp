// The result panels: showing one only activates it; either button reloads the scene, which builds
// a fresh view-model with fresh subscriptions.

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "game/framework/orv_audio_manager.h"
#include "game/stage/in_game_ui_vm.h"
#include "game/stage/result_feedback.h"

using namespace Torvane;

namespace {

// Builds small scenes in code and checks that result panels, popups and their feedback react to
// being shown and clicked. Scene builders are registered by name, so every load runs one again and
// raises this counter, which is how a test tells a reload from a mere change of visibility. Both
// tests that count set it to zero before their first load, since it outlives a single test. Clicks
// only request a reload; the next runtime step carries it out.
int g_builds = 0;

// A scene with the two panels, whose view-model is initialised as the controller would.
void BuildPanels(engine::Scene& scene) {
  ++g_builds;
  auto root = std::make_unique<engine::SceneObject>("UI");
  auto& vm = root->AddComponent<InGameUIVM>();
  // The tuples hold the addresses of the view-model's fields, so one loop body fills in both the
  // panel and the button references.
  for (auto [panel, button, name] :
       {std::tuple{&vm._gameClearPanel, &vm._gameClearPanelBtn, "Clear"},
        std::tuple{&vm._gameOverPanel, &vm._gameOverPanelBtn, "GameOver"}}) {
    auto& p = root->AddChild(std::make_unique<engine::SceneObject>(std::string(name) + "Panel"));
    auto& b = p.AddChild(std::make_unique<engine::SceneObject>(std::string(name) + "Button"));
    *button = &b.AddComponent<engine::Button>();
    *panel = &p;
    // Starts hidden, so an active panel later can only come from a show call.
    p.SetActive(false);
  }
  // Moves ownership only; the objects stay where they are, so the pointers stored in the
  // view-model remain good.
  scene.AddRoot(std::move(root));
}

// Looks the view-model up on each call, because a reload replaces it and a reference kept from
// before would dangle.
InGameUIVM& Panels() {
  auto* vm = engine::FindFirstObjectByType<InGameUIVM>();
  EXPECT_NE(vm, nullptr);
  return *vm;
}

TEST(ResultPanelsTest, ShowingActivatesOnlyThatPanelAndEitherButtonReloadsAFreshScene) {
  engine::Runtime rt;
  engine::SceneManager::RegisterScene("Panels", BuildPanels);
  g_builds = 0;
  engine::SceneManager::LoadSceneNow("Panels");
  // The second round plays in the scene the first round's reload built, hence a count of 1 and
  // then 2.
  for (bool clear : {true, false}) {
    InGameUIVM& ui = Panels();
    // Needed in each round: the reload made a new view-model that has not been bound to a model
    // yet.
    ui.Init(std::make_shared<InGameUIModel>());
    if (clear)
      ui.ShowGameClear();
    else
      ui.ShowGameOver();
    // Gives a reload wrongly requested by showing the panel the chance to happen before the count
    // is read.
    rt.Step(0.02f);
    EXPECT_EQ(ui._gameClearPanel->activeSelf(), clear);
    EXPECT_EQ(ui._gameOverPanel->activeSelf(), !clear);
    const int builds = g_builds;
    EXPECT_EQ(builds, clear ? 1 : 2) << "showing does not reload";

    // Taken before the clicks; it turns false once the view-model it watches is destroyed.
    engine::Ref<InGameUIVM> old(&ui);
    (clear ? ui._gameClearPanelBtn : ui._gameOverPanelBtn)->Click();
    (clear ? ui._gameClearPanelBtn : ui._gameOverPanelBtn)->Click();  // the same request again
    // Both clicks came before this step, so they must merge into one reload. Waiting for the step
    // also keeps the old view-model alive for the second click.
    rt.Step(0.02f);
    EXPECT_FALSE(old) << "the old panels are gone";
    EXPECT_EQ(g_builds, builds + 1) << "one reload of the same scene";
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Panels");
    EXPECT_FALSE(Panels()._gameClearPanel->activeSelf());
    EXPECT_FALSE(Panels()._gameOverPanel->activeSelf());
  }
}

TEST(ResultPanelsTest, PopupsReloadThroughTheManager) {
  engine::Runtime rt;
  engine::SceneManager::RegisterScene("Popups", [](engine::Scene& scene) {
    ++g_builds;
    auto root = std::make_unique<engine::SceneObject>("Popups");
    auto& mgr = root->AddComponent<OrvPopupManager>();
    auto& clear = root->AddChild(std::make_unique<engine::SceneObject>("ClearPopup"));
    auto& popup = clear.AddComponent<ClearPopup>();
    popup._nextBtn = &clear.AddComponent<engine::Button>();
    mgr._clearPopup = &popup;
    scene.AddRoot(std::move(root));
  });
  g_builds = 0;
  engine::SceneManager::LoadSceneNow("Popups");
  rt.Step(0.02f);
  auto* mgr = OrvPopupManager::I();
  ASSERT_NE(mgr, nullptr);
  // The builder leaves the popup active, so it is hidden first to make the effect of the show call
  // visible.
  mgr->_clearPopup->gameObject().SetActive(false);
  mgr->ShowClearPopup();
  EXPECT_TRUE(mgr->_clearPopup->gameObject().activeSelf());
  mgr->_clearPopup->_nextBtn->Click();
  // The popup closes within the click itself, before the reload has run.
  EXPECT_FALSE(mgr->_clearPopup->gameObject().activeSelf());
  rt.Step(0.02f);
  // One build from the first load and one from the click.
  EXPECT_EQ(g_builds, 2);
}

// A shown panel sounds and hides the hints of play; a pressed button sounds; with no audio
// manager in the scene both stay silent and still work.
TEST(ResultPanelsTest, APanelSoundsAndHidesTheHintsAndAButtonSounds) {
  engine::Runtime rt;
  engine::Application::set_contentPath(TORVANE_SOURCE_DIR "/content");
  for (bool withAudio : {true, false}) {
    engine::SceneObject& hint = engine::CreateObject("Hint");
    engine::SceneObject& panel = engine::CreateObject("Panel");
    // Switched off before the feedback is added, so the activation further down is its first
    // showing.
    panel.SetActive(false);
    auto& feedback = panel.AddComponent<ResultPanelFeedback>();
    feedback._seName = "clear";
    feedback._hideWhileShown.emplace_back(&hint);
    engine::SceneObject& button = engine::CreateObject("Button");
    auto& sound = button.AddComponent<ButtonSound>();
    sound._button = &button.AddComponent<engine::Button>();
    // Stays null in the round without audio, where the clip checks are skipped but the hint must
    // still hide.
    engine::AudioSource* se = nullptr;
    if (withAudio) {
      engine::SceneObject& audio = engine::CreateObject("Audio");
      se = &audio.AddComponent<engine::AudioSource>();
      auto& mgr = audio.AddComponent<OrvAudioManager>();
      mgr.seSource = se;
      mgr.bgmSource = &audio.AddComponent<engine::AudioSource>();
    }
    rt.Step(0.02f);
    // No clip yet, so the one found after activation was set by the panel.
    ASSERT_TRUE(!se || !se->clip());

    panel.SetActive(true);
    EXPECT_FALSE(hint.activeSelf()) << "audio " << withAudio;
    if (se) {
      ASSERT_TRUE(se->clip());
      EXPECT_EQ(se->clip()->name(), "clear");
    }
    // The same source serves both sounds, so its clip must change from "clear" to "common_button".
    sound._button->Click();
    if (se) {
      EXPECT_EQ(se->clip()->name(), "common_button");
    }
    for (engine::SceneObject* o : {&hint, &panel, &button}) engine::Destroy(*o);
    // The audio manager sits on this object too, so it goes as well and the next round really has
    // none.
    if (se) engine::Destroy(se->gameObject());
    rt.Step(0.02f);
  }
}

}  // namespace
