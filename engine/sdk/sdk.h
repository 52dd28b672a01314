#pragma once
// Local stand-ins for the outside SDKs (ad mediation, analytics, attribution, haptics) and the
// settings that feed them. Each stand-in offers the operations the game calls and raises its
// events on the frame loop of the current runtime; a control seam lets tests and settings decide
// what the outside world does (fill rate, latency, whether a viewer watches a video to the end).
//
// Settings come from environment variables TORVANE_<NAME> over settings.json in the data folder.
// Keys and unit ids are secrets: nothing here ever logs or shows their values.
//
// Sections (marked "// ----" below):
//   data folder and settings         DataFolder, the setting names, Settings, the key forms
//   ad mediation                     positions, formats, error codes, AdLayout, AdMediation
//   analytics                        AnalyticsEvent, Analytics, the events and remote-config files
//   attribution                      Attribution
//   haptics                          Haptics

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/runtime.h"
#include "engine/math/math.h"

namespace engine::sdk {

// ---- Data folder and settings --------------------------------------------------------------

// $XDG_DATA_HOME/torvane, else ~/.local/share/torvane, unless set (tests point it elsewhere).
std::string DataFolder();
void SetDataFolder(std::string dir);  // empty: the default again

// Setting names and their defaults.
namespace setting {
inline constexpr const char* kAttributionApiKey = "attribution_api_key";
inline constexpr const char* kAdSdkKey = "ad_sdk_key";
inline constexpr const char* kBannerId = "ad_banner_id";
inline constexpr const char* kRectangleId = "ad_rectangle_id";
inline constexpr const char* kInterstitialId = "ad_interstitial_id";
inline constexpr const char* kVideoId = "ad_video_id";
inline constexpr const char* kFillRate = "ad_fill_rate";          // 0..1, default 1
inline constexpr const char* kLoadSeconds = "ad_load_seconds";    // default 0.5
inline constexpr const char* kInitSeconds = "ad_init_seconds";    // default 0.3
inline constexpr const char* kShowSeconds = "ad_show_seconds";    // headless close, default 3
inline constexpr const char* kVideoSeconds = "ad_video_seconds";  // countdown, default 5
inline constexpr const char* kWatchToEnd = "ad_watch_to_end";     // default true
inline constexpr const char* kAdSeed = "ad_seed";                 // default 1
inline constexpr const char* kRemoteSeconds = "analytics_remote_seconds";  // default 1
inline constexpr const char* kHaptics = "haptics";  // "none" (default), "gamepad" or "ios"
}  // namespace setting

// The values in use, read once per runtime (a fresh runtime reads again).
class Settings : public Service {
 public:
  Settings();
  static Settings& current();

  // TORVANE_<NAME in upper case> if set, else the settings file's value (numbers and booleans as
  // their JSON text), else nothing.
  std::optional<std::string> Find(std::string_view name) const;
  std::string GetString(std::string_view name, const std::string& fallback = "") const;
  // A value of the wrong form is one warning naming the setting (never its value) and the
  // fallback.
  float GetFloat(std::string_view name, float fallback) const;
  bool GetBool(std::string_view name, bool fallback) const;
  // A value of this run that wins over both sources (the panel and tests set these).
  void Override(std::string_view name, std::string value);
  // The environment variable of a setting.
  static std::string EnvName(std::string_view name);

  // Warns once per setting for this runtime; true when this call warned.
  bool WarnOnce(std::string_view name, const std::string& text) const;

 private:
  std::map<std::string, std::string, std::less<>> file_;
  std::map<std::string, std::string, std::less<>> overrides_;
  mutable std::map<std::string, bool, std::less<>> warned_;
};

// Parses settings.json's text: an object whose values become text (strings as they are, other
// values as their JSON). Throws std::runtime_error saying what is wrong, never quoting the text.
std::map<std::string, std::string, std::less<>> ParseSettings(std::string_view text);

// Forms of the keys: the attribution key is 32 of A-Z and 0-9; the ad SDK key is 86 of the
// URL-safe Base64 alphabet.
bool IsAttributionKeyForm(std::string_view key);
bool IsAdSdkKeyForm(std::string_view key);

// ---- Ad mediation ---------------------------------------------------------------------------

// The nine screen anchors, in the SDK's numbering.
enum class AdPosition {
  TopLeft = 0,
  TopCenter = 1,
  TopRight = 2,
  Centered = 3,
  CenterLeft = 4,
  CenterRight = 5,
  BottomLeft = 6,
  BottomCenter = 7,
  BottomRight = 8,
};

enum class AdFormat { Banner, MRec, Interstitial, Rewarded };

// Error codes of the stand-in's failure events.
namespace ad_error {
inline constexpr int kNoFill = 204;
inline constexpr int kNotInitialized = -1;
inline constexpr int kNotReady = -23;
inline constexpr int kAlreadyShowing = -24;
}  // namespace ad_error

// Where a shown ad sits, in screen pixels (origin bottom left), with its close button.
struct AdLayout {
  Rect frame;
  Rect close;       // empty when the ad has none (banners) or none yet (video countdown)
  float scale = 1;  // pixels per point, as the UI scales
};
// Banners are 320 x 50 points and rectangles 300 x 250, at their anchor inside the safe area;
// full-screen ads cover the screen, with the close button inside the safe area.
AdLayout LayoutAd(AdFormat format, AdPosition anchor, int screenWidth, int screenHeight,
                  Rect safeArea);
// The same with the whole screen safe.
AdLayout LayoutAd(AdFormat format, AdPosition anchor, int screenWidth, int screenHeight);
// The same on the current screen and its safe area.
AdLayout LayoutAdOnScreen(AdFormat format, AdPosition anchor);

class AdMediation : public Service {
 public:
  AdMediation();
  ~AdMediation() override;
  static AdMediation& current();

  // Start-up.
  void SetSdkKey(const std::string& key);
  // Reports through OnSdkInitialized after a latency when the key has the right form; a key of
  // the wrong form is one warning naming the setting and the SDK stays uninitialised.
  void InitializeSdk();
  bool IsInitialized() const { return initialized_; }
  void SetHasUserConsent(bool on) { consent_ = on; }
  void SetIsAgeRestrictedUser(bool on) { age_restricted_ = on; }

  // Banners and medium rectangles: created hidden at an anchor, then shown and hidden.
  void CreateBanner(const std::string& unitId, AdPosition position);
  void ShowBanner(const std::string& unitId);
  void HideBanner(const std::string& unitId);
  void CreateMRec(const std::string& unitId, AdPosition position);
  void ShowMRec(const std::string& unitId);
  void HideMRec(const std::string& unitId);

  // Full-screen ads.
  void LoadInterstitial(const std::string& unitId);
  bool IsInterstitialReady(const std::string& unitId) const;
  void ShowInterstitial(const std::string& unitId);
  void LoadRewardedAd(const std::string& unitId);
  bool IsRewardedAdReady(const std::string& unitId) const;
  void ShowRewardedAd(const std::string& unitId);

  // Events, raised in the frame's update phase.
  Event<> OnSdkInitialized;
  Event<const std::string&> OnInterstitialLoaded;
  Event<const std::string&, int> OnInterstitialLoadFailed;
  Event<const std::string&, int> OnInterstitialDisplayFailed;
  Event<const std::string&> OnInterstitialHidden;
  Event<const std::string&> OnRewardedLoaded;
  Event<const std::string&, int> OnRewardedLoadFailed;
  Event<const std::string&, int> OnRewardedDisplayFailed;
  Event<const std::string&> OnRewardedDisplayed;
  Event<const std::string&> OnRewardedClicked;
  Event<const std::string&> OnRewardedHidden;
  Event<const std::string&, const std::string&, int> OnRewardedReceivedReward;

  // ---- Control seam and state, for tests, settings and the services panel ----
  // Outcomes of the next loads (true = filled), before the fill rate is consulted.
  void QueueLoadResults(std::initializer_list<bool> results);
  void set_fillRate(float rate) { fill_rate_ = rate; }
  void set_loadSeconds(float s) { load_seconds_ = s; }
  void set_initSeconds(float s) { init_seconds_ = s; }
  void set_showSeconds(float s) { show_seconds_ = s; }
  void set_videoSeconds(float s) { video_seconds_ = s; }
  void set_watchToEnd(bool on) { watch_to_end_ = on; }
  // Whether a person closes full-screen ads or they close themselves after their set time: by
  // default a person does while a window shows the game, and nobody does headless.
  void set_interactive(bool on) { interactive_ = on; }
  bool interactive() const;
  void Seed(std::uint32_t seed) { rng_.seed(seed); }

  // The ad on screen now closes as its close button would (a video past its countdown rewards).
  void CloseShown();
  // Clicks the ad on screen (a video raises its click event).
  void ClickShown();

  struct Placement {
    AdFormat format = AdFormat::Banner;
    AdPosition position = AdPosition::BottomCenter;
    bool created = false, visible = false;
    int creates = 0;  // how often it was (re)created
  };
  struct Shown {
    AdFormat format = AdFormat::Interstitial;
    std::string unitId;
    double startedAt = 0;  // unscaled seconds
  };
  const std::optional<Shown>& shown() const { return shown_; }
  // Seconds left on a shown video's countdown (0 when none or done).
  float countdown() const;
  const std::map<std::string, Placement>& banners() const { return banners_; }
  const std::map<std::string, Placement>& mrecs() const { return mrecs_; }
  int loadRequests(AdFormat format) const;
  int showRequests(AdFormat format) const;
  bool consent() const { return consent_; }
  bool ageRestricted() const { return age_restricted_; }
  // Short description of the SDK's state for the panel (never the key).
  std::string StateText() const;
  // Whether an ad on screen lies under a screen point (a full-screen ad covers every point).
  bool Covers(Vector2 screenPoint) const;

 private:
  struct FullScreen {
    bool loading = false, ready = false;
  };
  void Post(double delay, std::function<void()> fn);
  void Deliver();
  void Load(AdFormat format, const std::string& unitId);
  void Show(AdFormat format, const std::string& unitId);
  void Close(bool rewarded);
  void HandleClicks();
  std::map<std::string, FullScreen>& Slots(AdFormat format);
  const std::map<std::string, FullScreen>& Slots(AdFormat format) const;

  struct Pending {
    double due;
    std::uint64_t seq;
    std::function<void()> fn;
  };
  std::vector<Pending> pending_;
  std::uint64_t seq_ = 0;
  Runtime::HookId hook_ = 0;
  int cover_ = 0;

  std::string key_;
  bool init_requested_ = false, initialized_ = false;
  bool consent_ = false, age_restricted_ = false;
  std::map<std::string, Placement> banners_, mrecs_;
  std::map<std::string, FullScreen> interstitials_, rewarded_;
  std::optional<Shown> shown_;
  std::deque<bool> forced_;
  std::map<AdFormat, int> loads_, shows_;

  float fill_rate_ = 1, load_seconds_ = 0.5f, init_seconds_ = 0.3f;
  float show_seconds_ = 3, video_seconds_ = 5;
  bool watch_to_end_ = true;
  std::optional<bool> interactive_;
  std::mt19937 rng_{1};
};

// ---- Analytics ------------------------------------------------------------------------------

struct AnalyticsEvent {
  double t = 0;  // seconds since the epoch
  std::string name;
  std::optional<float> value;
};

// Design events are appended as JSON lines to analytics/events.jsonl in the data folder, flushed
// per event. Remote values come from remote-config.json in the data folder (an object of keys)
// when it exists, a latency after initialisation.
class Analytics : public Service {
 public:
  Analytics();
  ~Analytics() override;
  static Analytics& current();

  void Initialize();
  bool IsInitialized() const { return initialized_; }
  void NewDesignEvent(const std::string& name);
  void NewDesignEvent(const std::string& name, float value);
  bool IsRemoteConfigsReady() const { return ready_; }
  std::string GetRemoteConfigsValueAsString(const std::string& key,
                                            const std::string& fallback) const;
  Event<> OnRemoteConfigsUpdated;

  // ---- Control seam and state ----
  void set_remoteSeconds(float s) { remote_seconds_ = s; }  // below 0: never arrives
  // Remote values arrive now, replacing what was read (raises the update on the next frame).
  void DeliverRemoteConfig(std::map<std::string, std::string> values);
  const std::vector<AnalyticsEvent>& sent() const { return sent_; }
  static std::string EventsFile();  // in the data folder
  static std::string RemoteConfigFile();

 private:
  void Deliver();
  void Append(const AnalyticsEvent& e);
  bool initialized_ = false, ready_ = false;
  float remote_seconds_ = 1;
  double remote_due_ = -1;
  bool update_pending_ = false;
  std::map<std::string, std::string> remote_;
  std::vector<AnalyticsEvent> sent_;
  Runtime::HookId hook_ = 0;
};

// The events of an events file in order; a torn last line (a crash mid-write) and lines that are
// not events are skipped. A missing file is no events.
std::vector<AnalyticsEvent> ReadAnalyticsEvents(const std::string& file);
// Parses remote-config.json's text: an object whose values become text (strings as they are,
// other values as their JSON). Throws std::runtime_error saying what is wrong.
std::map<std::string, std::string> ParseRemoteConfig(std::string_view text);

// ---- Attribution ----------------------------------------------------------------------------

class Attribution : public Service {
 public:
  class Instance {
   public:
    // Counts a connect; an instance for a key of the wrong form connects nothing.
    void Connect();
    int connects() const { return connects_; }
    bool valid() const { return valid_; }

   private:
    friend class Attribution;
    bool valid_ = false;
    int connects_ = 0;
  };
  static Attribution& current();
  // One instance per key, created on first request. A key of the wrong form is one warning
  // naming the setting.
  Instance& SharedInstance(const std::string& apiKey);
  int sharedInstanceRequests() const { return requests_; }
  // Connects of every instance.
  int connects() const;

 private:
  std::map<std::string, Instance> instances_;
  int requests_ = 0;
};

// ---- Haptics --------------------------------------------------------------------------------

// The phone's haptic generators: records what is asked of it (a desktop has none).
class Haptics : public Service {
 public:
  enum class Call { Prepare, Release, HeavyImpact, MediumImpact, Selection };
  static Haptics& current();
  void Prepare() { calls_.push_back(Call::Prepare); }
  void Release() { calls_.push_back(Call::Release); }
  void HeavyImpact() { calls_.push_back(Call::HeavyImpact); }
  void MediumImpact() { calls_.push_back(Call::MediumImpact); }
  void SelectionChanged() { calls_.push_back(Call::Selection); }
  const std::vector<Call>& calls() const { return calls_; }

 private:
  std::vector<Call> calls_;
};

}  // namespace engine::sdk
