// The shipped in-game scene carries the game manager, and one manager serves the whole run.

#include <gtest/gtest.h>

#include "engine/content/content.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "game/framework/orv_game_manager.h"

using namespace engine;

namespace {

// Loads the shipped scene, remembers its manager, loads the scene again and checks that the same
// single object is still the manager.
TEST(GameManagerSceneTest, TheShippedSceneCarriesTheManagerAndItSurvivesAReload) {
  Application::set_contentPath(TORVANE_SOURCE_DIR "/content");
  {
    Runtime rt;
    content::InstallSceneResolver();
    SceneManager::LoadSceneNow("Ingame");
    OrvGameManager* m = OrvGameManager::I();
    ASSERT_NE(m, nullptr);
    rt.Step(0.02f);
    // The reload is requested here and given two frames to take effect; the count below then shows
    // that the second copy of the scene added no manager.
    SceneManager::LoadScene("Ingame");
    rt.Step(0.02f);
    rt.Step(0.02f);
    EXPECT_EQ(OrvGameManager::I(), m) << "one manager for the whole run";
    EXPECT_EQ(FindObjectsByType<OrvGameManager>().size(), 1u);
    EXPECT_EQ(Application::targetFrameRate(), 60);
  }
}

}  // namespace
