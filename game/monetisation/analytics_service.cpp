/*
 * Turns game states, ad displays and named values into design events, and waits for and reads the
 * remote configuration. The senders join their parts with colons, and SendEvent passes the result
 * through GetEventName to the analytics SDK. The update listener and a two-second timer share
 * _isLoadRemoteConfig: whichever sets it lets RemoteConfigsReady finish. The flag therefore means
 * that waiting is over, not that values have arrived.
 */
#include "game/monetisation/analytics_service.h"

#include <charconv>
#include <cstdlib>
#include <stdexcept>

#include "engine/core/runtime.h"
#include "engine/rx/frame_streams.h"
#include "engine/sdk/sdk.h"
#include "engine/task/task.h"

namespace sdk = engine::sdk;

// The enum's number indexes the table, so the names must stay in the order of GameState. A number
// outside 0 to 10 is written as digits: 11 gives "11".
std::string ToString(GameState s) {
  static const char* const kNames[] = {"None",  "Start", "Play",   "TimeOut", "GameOver", "Lose",
                                       "Clear", "Retry", "Finish", "Skip",    "Pause"};
  const auto i = static_cast<std::int32_t>(s);
  return i >= 0 && i <= 10 ? kNames[i] : std::to_string(i);
}

std::string ToString(AdsType t) {
  static const char* const kNames[] = {"None", "Reward", "Interstitial", "Banner", "Rectangle"};
  const auto i = static_cast<std::int32_t>(t);
  return i >= 0 && i <= 4 ? kNames[i] : std::to_string(i);
}

std::string FormatD4(std::int32_t n) {
  // Widening to 64 bits lets the lowest 32-bit value be negated without overflow. The sign stays
  // outside the padding: 7 gives "0007", -12 gives "-0012" and 12345 keeps its five digits.
  const std::int64_t v = n;
  std::string digits = std::to_string(v < 0 ? -v : v);
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  return v < 0 ? "-" + digits : digits;
}

AnalyticsService::AnalyticsService() {
  InitAnalyticsSDK();
}

AnalyticsService::~AnalyticsService() {
  _timeoutDisposable.Dispose();
  // The runtime or the service may already be gone at this point, so both are looked up before the
  // listener is removed.
  if (initialised_ && engine::Runtime::HasCurrent())
    if (auto* a = engine::Runtime::Current().FindService<sdk::Analytics>())
      a->OnRemoteConfigsUpdated.RemoveListener(update_listener_);
}

void AnalyticsService::InitAnalyticsSDK() {
  auto& a = sdk::Analytics::current();
  a.Initialize();
  // A repeated call drops the earlier listener first, so one update is not handled twice.
  if (initialised_) a.OnRemoteConfigsUpdated.RemoveListener(update_listener_);
  update_listener_ = a.OnRemoteConfigsUpdated.AddListener([this] { OnRemoteConfigsUpdate(); });
  initialised_ = true;
}

void AnalyticsService::SendEvent(const std::string& name) {
  sdk::Analytics::current().NewDesignEvent(GetEventName(name));
}

namespace {
// A decimal integer in the 32-bit range, with an optional sign and surrounding spaces.
std::int32_t ParseInt32(const std::string& text) {
  size_t b = text.find_first_not_of(" \t\r\n");
  size_t e = text.find_last_not_of(" \t\r\n");
  std::int32_t v = 0;
  if (b != std::string::npos) {
    const char* first = text.data() + b;
    const char* last = text.data() + e + 1;
    // std::from_chars takes a minus but no plus, so a single plus is skipped: " +42 " gives 42. In
    // "+-5" the plus is kept, which makes the parse fail.
    if (*first == '+' && last - first > 1 && first[1] != '-') ++first;
    auto [ptr, ec] = std::from_chars(first, last, v);
    // Requiring the parse to reach the end rejects trailing text such as "12a".
    if (ec == std::errc() && ptr == last) return v;
    if (ec == std::errc::result_out_of_range)
      throw std::invalid_argument("\"" + text + "\" is outside the 32-bit integer range");
  }
  throw std::invalid_argument("\"" + text + "\" is not a decimal integer");
}
}  // namespace

void AnalyticsService::SendEvent(const std::string& name, const std::string& paramName,
                                 const std::string& paramVal) {
  // Parsing comes first, so a bad value throws before any event is sent. The parameter's name goes
  // only to the log.
  const std::int32_t v = ParseInt32(paramVal);
  sdk::Analytics::current().NewDesignEvent(GetEventName(name), static_cast<float>(v));
  AnalyticsLog(name + ": " + paramName + "=" + paramVal);
}

void AnalyticsService::SendGameState(std::int32_t orderId, GameState state) {
  // State number 6 with order 12 gives "Clear:0012".
  SendEvent(ToString(state) + ":" + FormatD4(orderId));
}

void AnalyticsService::SendShowAds(AdsType type) {
  SendEvent(Ads + ":" + ToString(type));
}

void AnalyticsService::SendShowInterStitialInStage(std::int32_t orderId) {
  SendEvent(Ads + ":" + ToString(AdsType::Interstitial) + ":" + FormatD4(orderId));
}

void AnalyticsService::OnRemoteConfigsUpdate() {
  _isLoadRemoteConfig = true;
  AnalyticsLog("RemoteConfigsの値が変更された");
}

engine::Routine AnalyticsService::RemoteConfigsReady() {
  // A new wait replaces a timeout still pending from an earlier one.
  _timeoutDisposable.Dispose();
  // Without an update the timer sets the flag itself, so the loop below cannot wait forever. The
  // destructor disposes it because the callback captures this.
  _timeoutDisposable = engine::rx::Timer(2).Subscribe([this](const auto&) {
    _timeoutDisposable.Dispose();
    _timeoutDisposable = {};
    if (!_isLoadRemoteConfig) {
      _isLoadRemoteConfig = true;
      AnalyticsLog("remoteConfig取得でのタイムアウト");
    }
  });
  do {
    // At least one frame passes even when the flag is already set.
    co_await engine::NextFrame{};
  } while (!_isLoadRemoteConfig);
}

std::string AnalyticsService::GetRemoteConfigValue(const std::string& key,
                                                   const std::string& defaltValue) {
  auto& a = sdk::Analytics::current();
  // A wait may have ended by timeout, so readiness is asked of the SDK and the default is returned
  // when it has no values yet.
  if (a.IsRemoteConfigsReady()) {
    std::string value = a.GetRemoteConfigsValueAsString(key, defaltValue);
    AnalyticsLog("リモートのvalue:" + value);
    return value;
  }
  AnalyticsLog("リモートのkey:" + key + "が準備されていません");
  return defaltValue;
}
