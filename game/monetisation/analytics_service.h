#pragma once
// Design events named from game states, ad kinds and order numbers, and remote configuration
// values once the analytics SDK has them (or the wait for them has timed out).

#include <cstdint>
#include <string>

#include "engine/rx/disposable.h"
#include "engine/task/routine.h"

enum class GameState : std::int32_t {
  None = 0,
  Start = 1,
  Play = 2,
  TimeOut = 3,
  GameOver = 4,
  Lose = 5,
  Clear = 6,
  Retry = 7,
  Finish = 8,
  Skip = 9,
  Pause = 10,
};

enum class AdsType : std::int32_t {
  None = 0,
  Reward = 1,
  Interstitial = 2,
  Banner = 3,
  Rectangle = 4
};

// The member name of a value ("GameOver", "Interstitial"), or its number when it has none.
std::string ToString(GameState state);
std::string ToString(AdsType type);
// Decimal with at least four digits, zero-padded, a minus sign in front of negative numbers.
std::string FormatD4(std::int32_t n);

class AnalyticsService {
 public:
  static inline const std::string PlayCount = "InGame_PlayCount";
  static inline const std::string StartUpCount = "OutGame_StartUpCount";
  static inline const std::string Reward = "Reward";
  static inline const std::string Ads = "Ads";

  // Initialises the SDK.
  AnalyticsService();
  ~AnalyticsService();
  AnalyticsService(const AnalyticsService&) = delete;
  AnalyticsService& operator=(const AnalyticsService&) = delete;

  void InitAnalyticsSDK();
  void SendEvent(const std::string& name);
  // paramVal is read as a 32-bit decimal integer and sent as the event's value; one that is not
  // throws std::invalid_argument before anything is sent.
  void SendEvent(const std::string& name, const std::string& paramName,
                 const std::string& paramVal);
  void SendGameState(std::int32_t orderId, GameState state);
  void SendShowAds(AdsType type);
  void SendShowInterStitialInStage(std::int32_t orderId);
  void OnRemoteConfigsUpdate();
  // Ends once the remote configuration is loaded, or 2 s after it starts.
  engine::Routine RemoteConfigsReady();
  std::string GetRemoteConfigValue(const std::string& key, const std::string& defaltValue);

  bool isLoadRemoteConfig() const { return _isLoadRemoteConfig; }
  bool timeoutPending() const { return static_cast<bool>(_timeoutDisposable); }
  // The last line of the service's log hook (it writes nowhere).
  const std::string& lastLog() const { return last_log_; }

 private:
  static std::string GetEventName(const std::string& name) { return name; }
  void AnalyticsLog(const std::string& txt) { last_log_ = txt; }

  [[maybe_unused]] std::int64_t _playStartAt = 0;
  bool _isLoadRemoteConfig = false;
  engine::rx::Disposable _timeoutDisposable;
  int update_listener_ = 0;
  bool initialised_ = false;
  std::string last_log_;
};
