/*
 * Turns the list in Data/Stages.json into 1-based stage numbers and moves the game between those
 * stages. Scenes() loads and caches the list; counting, lookup and loading all go through it and
 * rely on it never being empty. The process-wide g_keep flag decides whether the stage number goes
 * to and from OrvGameManager, so it has to be set before Stored() or GoTo() is called.
 */
#include "game/stage/stage_progression.h"

#include <algorithm>
#include <filesystem>

#include "engine/content/content.h"
#include "engine/core/application.h"
#include "engine/core/field_codec.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "game/framework/orv_game_manager.h"

namespace Torvane {

namespace {
bool g_keep = false;
}  // namespace

const std::vector<std::string>& StageProgression::Scenes() {
  static std::string readFrom;
  static std::vector<std::string> scenes;
  const std::string content = engine::Application::contentPath();
  // A changed content path refills the same vector, so references returned earlier then show the
  // new list.
  if (readFrom == content && !scenes.empty()) return scenes;
  readFrom = content;
  scenes.clear();
  const std::filesystem::path file = std::filesystem::path(content) / "Data" / "Stages.json";
  std::error_code ec;
  if (std::filesystem::is_regular_file(file, ec)) {
    try {
      const engine::Json doc = engine::content::ReadJsonFile(file.string());
      for (const auto& s : doc.at("stages")) scenes.push_back(s.get<std::string>());
    } catch (const std::exception& e) {
      engine::Log::Error(file.string() + ": " + e.what());
      // If the third entry is not a string, two names are already in the list; dropping them makes
      // the fallback apply instead of a shortened list.
      scenes.clear();
    }
  }
  if (scenes.empty()) scenes.push_back(GlobalSceneName::INGAME);
  return scenes;
}

int StageProgression::NumberOf(const std::string& scene) {
  const auto& s = Scenes();
  const auto it = std::find(s.begin(), s.end(), scene);
  return it == s.end() ? 0 : static_cast<int>(it - s.begin()) + 1;
}

int StageProgression::Current() {
  const engine::Scene* active = engine::SceneManager::GetActiveScene();
  return active ? NumberOf(active->name()) : 0;
}

int StageProgression::Stored() {
  if (!g_keep) return 1;
  return std::clamp(OrvGameManager::CurrentStageNum(), 1, Count());
}

void StageProgression::set_keepsProgress(bool keep) {
  g_keep = keep;
}
bool StageProgression::keepsProgress() {
  return g_keep;
}

void StageProgression::GoTo(int stage) {
  stage = std::clamp(stage, 1, Count());
  if (g_keep) OrvGameManager::set_CurrentStageNum(stage);
  engine::SceneManager::LoadScene(Scenes()[static_cast<size_t>(stage - 1)]);
}

void NextStageButton::OnStart() {
  _button->onClick.AddListener([] {
    // Outside the stages Current() is 0, so the button leads to stage 1. With three stages, 2
    // leads to 3 and 3 wraps to 1.
    const int current = StageProgression::Current();
    StageProgression::GoTo(current >= StageProgression::Count() ? 1 : current + 1);
  });
}

void StageCounter::OnStart() {
  const int n = StageProgression::Current();
  if (n == 0) {
    gameObject().SetActive(false);
    return;
  }
  _text->text = "Stage " + std::to_string(n);
}

}  // namespace Torvane

using namespace Torvane;

TORVANE_TYPE(NextStageButton, "NextStageButton") {
  t.Field("_button", &NextStageButton::_button);
}

TORVANE_TYPE(StageCounter, "StageCounter") {
  t.Field("_text", &StageCounter::_text);
}
