#pragma once
// Start-up: the game timer, the attribution connect at launch and on every return from the
// background, and one frame later the frame rate of 60 and the engine log switched off. Also the
// stored number of the current stage and a lap timer of game time.

#include <chrono>
#include <memory>
#include <string>

#include "engine/task/routine.h"
#include "game/framework/orv_singleton_behaviour.h"

// Keys in the stored preferences.
struct GlobalPlayerPrefKey {
  static inline const std::string CurrentStageNum = "Ingame";
};

// Scene names.
struct GlobalSceneName {
  static inline const std::string INGAME = "Ingame";
};

// The attribution SDK's API key: a setting of the build, never a literal here.
struct GlobalWord {
  static std::string ATTRIBUTION_API_KEY();
};

class OrvTimer {
 public:
  // The launch moment; the zero date until Start runs (nothing calls it).
  std::chrono::system_clock::time_point ApplicationLaunchRealTime{};

  float CurrentGameTime() const { return current_game_time_; }
  void set_CurrentGameTime(float t) { current_game_time_ = t; }

  // Game time since the previous query (a lap); the first measures from game time 0.
  float GetElapsedGameTime();

 private:
  [[maybe_unused]] void Start();
  float current_game_time_ = 0;
};

class OrvGameManager : public OrvSingletonBehaviour<OrvGameManager> {
 public:
  std::unique_ptr<::OrvTimer> OrvTimer;

  // The stored stage number, 1 when none is stored.
  static int CurrentStageNum();
  static void set_CurrentStageNum(int n);
  float GetElapsedGameTime();

  // The settings routine: the next frame, frame rate 60 and the engine log off (kept on in the
  // authoring mode).
  engine::Routine InitGameSettings();
  void Init() {}

  void OnStart() override;
  void OnApplicationPause(bool pauseStatus) override;

 private:
  engine::Routine OnResume();
  static void ConnectAttribution();
};
