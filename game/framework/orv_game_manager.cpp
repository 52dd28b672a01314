#include "game/framework/orv_game_manager.h"

#include "engine/core/prefs.h"
#include "engine/core/runtime.h"
#include "engine/sdk/sdk.h"

std::string GlobalWord::ATTRIBUTION_API_KEY() {
  return engine::sdk::Settings::current().GetString(engine::sdk::setting::kAttributionApiKey);
}

float OrvTimer::GetElapsedGameTime() {
  const float now = engine::Time::time();
  const float previous = current_game_time_;
  current_game_time_ = engine::Time::time();
  return now - previous;
}

void OrvTimer::Start() {
  ApplicationLaunchRealTime = std::chrono::system_clock::now();
  current_game_time_ = engine::Time::time();
}

int OrvGameManager::CurrentStageNum() {
  return engine::Prefs::GetInt(GlobalPlayerPrefKey::CurrentStageNum, 1);
}

void OrvGameManager::set_CurrentStageNum(int n) {
  engine::Prefs::SetInt(GlobalPlayerPrefKey::CurrentStageNum, n);
}

float OrvGameManager::GetElapsedGameTime() {
  // Before the first frame there is no timer yet: nothing has elapsed on it.
  return OrvTimer ? OrvTimer->GetElapsedGameTime() : 0;
}

void OrvGameManager::ConnectAttribution() {
  engine::sdk::Attribution::current().SharedInstance(GlobalWord::ATTRIBUTION_API_KEY()).Connect();
}

void OrvGameManager::OnStart() {
  OrvSingletonBehaviour::OnStart();
  OrvTimer = std::make_unique<::OrvTimer>();
  ConnectAttribution();
  engine::StartRoutine(*this, InitGameSettings());
}

engine::Routine OrvGameManager::InitGameSettings() {
  co_await engine::NextFrame{};
  engine::Application::set_targetFrameRate(60);
  // The authoring tools report to their user through the log (a recording saved, or not): in the
  // authoring mode it stays on.
  if (!engine::Application::isEditor()) engine::Application::set_logEnabled(false);
}

void OrvGameManager::OnApplicationPause(bool pauseStatus) {
  if (!pauseStatus) engine::StartRoutine(*this, OnResume());
}

engine::Routine OrvGameManager::OnResume() {
  ConnectAttribution();
  co_return;
}

TORVANE_TYPE(OrvGameManager, "OrvGameManager") {
  OrvGameManager::RegisterFields(t);
}
