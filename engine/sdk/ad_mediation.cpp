/*
 * Simulates an ad SDK in process: loads, fills, displays and rewards are decided here, and their
 * events reach the game later through a queue. Requests post callbacks with a due time; Deliver,
 * hooked into Update, runs the due ones and then advances the full-screen ad held in shown_. A
 * full-screen ad goes from Load to a ready slot, Show uses that slot up, and Close posts the
 * closing events. Loads fail until initialisation has been delivered. Times are unscaled, so a
 * paused game clock does not hold ads up.
 */
#include <algorithm>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/screen.h"
#include "engine/render/graphics.h"
#include "engine/rx/frame_streams.h"
#include "engine/sdk/sdk.h"
#include "engine/ui/event_system.h"

namespace engine::sdk {

namespace {
// SDK events go out after the routines and before the game's timers of the same frame.
constexpr int kDeliverOrder = frame_order::update::kSdkEvents;

constexpr float kBannerW = 320, kBannerH = 50, kMRecW = 300, kMRecH = 250;
constexpr float kCloseSize = 40, kCloseMargin = 12;
}  // namespace

// Rectangles are in pixels with y growing upwards. On a 1080 x 1920 screen the scale is min(3, 3)
// = 3, so a banner is 960 x 150; centred in a full-width safe area it starts at x = 540 - 480 =
// 60.
AdLayout LayoutAd(AdFormat format, AdPosition anchor, int screenWidth, int screenHeight,
                  Rect safe) {
  const float w = static_cast<float>(screenWidth), h = static_cast<float>(screenHeight);
  AdLayout l;
  // Points as the UI scales them: a 360 x 640 point phone at any pixel size.
  l.scale = std::max(0.25f, std::min(w / 360, h / 640));
  // Full-screen formats ignore the anchor and the safe area, except that the close button stays
  // inside the latter. At scale 3 it is 120 pixels wide, 36 from the safe area's top right edges.
  if (format == AdFormat::Interstitial || format == AdFormat::Rewarded) {
    l.frame = Rect{0, 0, w, h};
    const float s = kCloseSize * l.scale, m = kCloseMargin * l.scale;
    l.close = Rect{safe.xMax() - m - s, safe.yMax() - m - s, s, s};
    return l;
  }
  const float aw = (format == AdFormat::Banner ? kBannerW : kMRecW) * l.scale;
  const float ah = (format == AdFormat::Banner ? kBannerH : kMRecH) * l.scale;
  const int a = static_cast<int>(anchor);
  // Columns: left, centre, right; rows: top, centre, bottom (anchors 3 to 5 are the middle row).
  int col = 1, row = 1;
  // The middle row runs centre, left, right, so it needs its own cases; in the other rows the
  // column follows from the number, as 8 gives 8 - 6 = 2, the right.
  if (a <= 2) {
    row = 0;
    col = a;
  } else if (a == 3) {
    col = 1;
  } else if (a == 4) {
    col = 0;
  } else if (a == 5) {
    col = 2;
  } else {
    row = 2;
    col = a - 6;
  }
  const float x = col == 0 ? safe.x : col == 1 ? safe.center().x - aw / 2 : safe.xMax() - aw;
  const float y = row == 0 ? safe.yMax() - ah : row == 1 ? safe.center().y - ah / 2 : safe.y;
  l.frame = Rect{x, y, aw, ah};
  return l;
}

AdLayout LayoutAd(AdFormat format, AdPosition anchor, int screenWidth, int screenHeight) {
  return LayoutAd(format, anchor, screenWidth, screenHeight,
                  Rect{0, 0, static_cast<float>(screenWidth), static_cast<float>(screenHeight)});
}

AdLayout LayoutAdOnScreen(AdFormat format, AdPosition anchor) {
  return LayoutAd(format, anchor, Screen::width(), Screen::height(), Screen::safeArea());
}

AdMediation::AdMediation() {
  const Settings& s = Settings::current();
  fill_rate_ = std::clamp(s.GetFloat(setting::kFillRate, 1), 0.0f, 1.0f);
  load_seconds_ = std::max(0.0f, s.GetFloat(setting::kLoadSeconds, 0.5f));
  init_seconds_ = std::max(0.0f, s.GetFloat(setting::kInitSeconds, 0.3f));
  show_seconds_ = std::max(0.0f, s.GetFloat(setting::kShowSeconds, 3));
  video_seconds_ = std::max(0.0f, s.GetFloat(setting::kVideoSeconds, 5));
  watch_to_end_ = s.GetBool(setting::kWatchToEnd, true);
  // A fixed seed makes the same sequence of loads fill the same way on each run.
  rng_.seed(static_cast<std::uint32_t>(s.GetFloat(setting::kAdSeed, 1)));
  hook_ = Runtime::Current().AddHook(Phase::Update, kDeliverOrder, [this] { Deliver(); });
  // Presses on an ad are the ad's: the game under it does not see them.
  cover_ = EventSystem::current().AddCover([this](Vector2 p) { return Covers(p); });
}

AdMediation::~AdMediation() {
  if (!Runtime::HasCurrent()) return;
  Runtime::Current().RemoveHook(hook_);
  if (auto* es = Runtime::Current().FindService<EventSystem>()) es->RemoveCover(cover_);
}

// A full-screen ad takes every point; otherwise only visible banners and MRecs count, at their
// present layout on the screen.
bool AdMediation::Covers(Vector2 p) const {
  if (shown_) return true;
  for (const auto* list : {&banners_, &mrecs_})
    for (const auto& [id, b] : *list)
      if (b.visible && LayoutAdOnScreen(b.format, b.position).frame.Contains(p)) return true;
  return false;
}

AdMediation& AdMediation::current() {
  return Runtime::Current().GetService<AdMediation>();
}

// Even a zero delay goes through the queue, so a listener never runs inside the call that caused
// its event. The sequence number keeps posting order among equal due times.
void AdMediation::Post(double delay, std::function<void()> fn) {
  pending_.push_back({Time::unscaledTime() + delay, seq_++, std::move(fn)});
}

void AdMediation::Deliver() {
  const double now = Time::unscaledTime();
  // Events posted while these run wait for a later frame.
  std::vector<Pending> due;
  // Due entries are moved out before any runs, because a callback may post again and growing
  // pending_ would invalidate the iterators.
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->due <= now + 1e-6) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  // Delays differ, so posting order is not due order: a load posted first with 0.5 s comes after
  // an event posted 0.1 s later with none.
  std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  for (auto& p : due) p.fn();

  // Tested after the callbacks, since one of them may have just shown or closed an ad.
  if (!shown_) return;
  const bool person = interactive();
  if (person) HandleClicks();
  // The press may have closed the ad, and the code below dereferences shown_.
  if (!shown_) return;
  const double elapsed = now - shown_->startedAt;
  if (shown_->format == AdFormat::Rewarded) {
    // Leaving early applies with or without a person: a 5 second video closes at 2.5 seconds and
    // pays no reward. Otherwise, with a person present, the ad stays until it is closed by hand.
    if (!watch_to_end_ && elapsed >= video_seconds_ / 2)
      Close(false);  // the viewer leaves before the end
    else if (!person && elapsed >= video_seconds_)
      Close(true);
  } else if (!person && elapsed >= show_seconds_) {
    Close(false);
  }
}

// An explicit choice wins; without one, a person is assumed when graphics exist and render by
// themselves.
bool AdMediation::interactive() const {
  if (interactive_) return *interactive_;
  const auto* g = Runtime::Current().FindService<Graphics>();
  return g && g->autoRender();
}

void AdMediation::HandleClicks() {
  if (!Input::GetMouseButtonDown(0)) return;
  const AdLayout l = LayoutAdOnScreen(shown_->format, AdPosition::Centered);
  const Vector3 m = Input::mousePosition();
  // A rewarded ad has no close button until its countdown ends; before that, a press in that
  // corner counts as a click on the ad.
  const bool has_close = shown_->format != AdFormat::Rewarded || countdown() <= 0;
  if (has_close && l.close.Contains(Vector2{m.x, m.y}))
    CloseShown();
  else
    ClickShown();
}

void AdMediation::SetSdkKey(const std::string& key) {
  key_ = key;
}

void AdMediation::InitializeSdk() {
  if (initialized_) {
    // As the real SDK, a later start reports again to whoever listens now.
    Post(0, [this] { OnSdkInitialized.Invoke(); });
    return;
  }
  if (init_requested_ && IsAdSdkKeyForm(key_)) return;  // the report is on its way
  init_requested_ = true;
  const std::string name = setting::kAdSdkKey;
  // Nothing is posted on this path, so this call brings no OnSdkInitialized.
  if (key_.empty()) {
    Settings::current().WarnOnce(name, "setting " + name + " (" + Settings::EnvName(name) +
                                           ") is not set; the ad SDK stays uninitialised");
    return;
  }
  if (!IsAdSdkKeyForm(key_)) {
    Settings::current().WarnOnce(
        name, "setting " + name + " (" + Settings::EnvName(name) +
                  ") is not an ad SDK key (86 letters, digits, - or _); the ad SDK stays "
                  "uninitialised");
    return;
  }
  Post(init_seconds_, [this] {
    initialized_ = true;
    OnSdkInitialized.Invoke();
  });
}

std::string AdMediation::StateText() const {
  if (initialized_) return "initialised";
  if (!init_requested_) return "not started";
  if (key_.empty()) return "uninitialised: no key";
  if (!IsAdSdkKeyForm(key_)) return "uninitialised: key of the wrong form";
  return "initialising";
}

void AdMediation::CreateBanner(const std::string& id, AdPosition p) {
  Placement& b = banners_[id];
  // Creating an id again replaces its placement and carries over only the count, so a second call
  // makes creates 2.
  b = Placement{AdFormat::Banner, p, true, false, b.creates + 1};
}
void AdMediation::ShowBanner(const std::string& id) {
  // An unknown id is ignored; find is used so that no empty placement gets added.
  if (auto it = banners_.find(id); it != banners_.end()) it->second.visible = true;
}
void AdMediation::HideBanner(const std::string& id) {
  if (auto it = banners_.find(id); it != banners_.end()) it->second.visible = false;
}
void AdMediation::CreateMRec(const std::string& id, AdPosition p) {
  Placement& m = mrecs_[id];
  m = Placement{AdFormat::MRec, p, true, false, m.creates + 1};
}
void AdMediation::ShowMRec(const std::string& id) {
  if (auto it = mrecs_.find(id); it != mrecs_.end()) it->second.visible = true;
}
void AdMediation::HideMRec(const std::string& id) {
  if (auto it = mrecs_.find(id); it != mrecs_.end()) it->second.visible = false;
}

std::map<std::string, AdMediation::FullScreen>& AdMediation::Slots(AdFormat f) {
  return f == AdFormat::Rewarded ? rewarded_ : interstitials_;
}
const std::map<std::string, AdMediation::FullScreen>& AdMediation::Slots(AdFormat f) const {
  return f == AdFormat::Rewarded ? rewarded_ : interstitials_;
}

void AdMediation::QueueLoadResults(std::initializer_list<bool> results) {
  // Queued results are used up front first by loads of either format, ahead of the random draw.
  forced_.insert(forced_.end(), results.begin(), results.end());
}

void AdMediation::Load(AdFormat f, const std::string& id) {
  // Counts every request, including those that fail or are dropped below.
  ++loads_[f];
  const bool rewarded = f == AdFormat::Rewarded;
  if (!initialized_) {
    Post(0, [this, rewarded, id] {
      (rewarded ? OnRewardedLoadFailed : OnInterstitialLoadFailed)
          .Invoke(id, ad_error::kNotInitialized);
    });
    return;
  }
  FullScreen& slot = Slots(f)[id];
  // Returning here also leaves the queued results and the random sequence untouched.
  if (slot.loading) return;  // one answer per load in flight
  slot.loading = true;
  bool filled = false;
  if (!forced_.empty()) {
    filled = forced_.front();
    forced_.pop_front();
  } else {
    // The draw starts at 0 and the test is strict, so a rate of 0 never fills; 0.25 fills about
    // one load in four.
    filled = std::uniform_real_distribution<float>(0, 1)(rng_) < fill_rate_;
  }
  // The outcome is fixed at request time, so queued results match loads in request order whatever
  // the delay.
  Post(load_seconds_, [this, f, rewarded, id, filled] {
    FullScreen& s = Slots(f)[id];
    // The slot is updated before the event goes out, so a listener can show the ad or load again
    // at once. A failed load leaves ready as it was, keeping an ad loaded earlier.
    s.loading = false;
    if (filled) {
      s.ready = true;
      (rewarded ? OnRewardedLoaded : OnInterstitialLoaded).Invoke(id);
    } else {
      (rewarded ? OnRewardedLoadFailed : OnInterstitialLoadFailed).Invoke(id, ad_error::kNoFill);
    }
  });
}

void AdMediation::Show(AdFormat f, const std::string& id) {
  ++shows_[f];
  const bool rewarded = f == AdFormat::Rewarded;
  // Failures are posted like other events, so the caller hears of them after Show has returned.
  auto fail = [this, rewarded, id](int code) {
    Post(0, [this, rewarded, id, code] {
      (rewarded ? OnRewardedDisplayFailed : OnInterstitialDisplayFailed).Invoke(id, code);
    });
  };
  // Refused before the slot is touched, so a ready ad stays ready for a later try.
  if (shown_) return fail(ad_error::kAlreadyShowing);
  auto& slots = Slots(f);
  auto it = slots.find(id);
  if (it == slots.end() || !it->second.ready) return fail(ad_error::kNotReady);
  // One load pays for one show; the next needs a new load.
  it->second.ready = false;
  shown_ = Shown{f, id, Time::unscaledTime()};
  // Only rewarded ads announce their display.
  if (rewarded) Post(0, [this, id] { OnRewardedDisplayed.Invoke(id); });
}

void AdMediation::LoadInterstitial(const std::string& id) {
  Load(AdFormat::Interstitial, id);
}
bool AdMediation::IsInterstitialReady(const std::string& id) const {
  auto it = interstitials_.find(id);
  return it != interstitials_.end() && it->second.ready;
}
void AdMediation::ShowInterstitial(const std::string& id) {
  Show(AdFormat::Interstitial, id);
}
void AdMediation::LoadRewardedAd(const std::string& id) {
  Load(AdFormat::Rewarded, id);
}
bool AdMediation::IsRewardedAdReady(const std::string& id) const {
  auto it = rewarded_.find(id);
  return it != rewarded_.end() && it->second.ready;
}
void AdMediation::ShowRewardedAd(const std::string& id) {
  Show(AdFormat::Rewarded, id);
}

// For a 5 second video shown at 10, the value at 12 is 3. It is 0 when no rewarded ad is up, so
// check the format before reading 0 as finished.
float AdMediation::countdown() const {
  if (!shown_ || shown_->format != AdFormat::Rewarded) return 0;
  return std::max(0.0f,
                  video_seconds_ - static_cast<float>(Time::unscaledTime() - shown_->startedAt));
}

void AdMediation::CloseShown() {
  if (!shown_) return;
  // Closing a rewarded ad before its countdown ends forfeits the reward.
  Close(shown_->format == AdFormat::Rewarded && countdown() <= 0);
}

void AdMediation::ClickShown() {
  // The id is copied because the ad may be closed before the event goes out. Interstitial clicks
  // raise nothing.
  if (shown_ && shown_->format == AdFormat::Rewarded)
    Post(0, [this, id = shown_->unitId] { OnRewardedClicked.Invoke(id); });
}

// Needs an ad in shown_. It is copied and cleared first, so the listeners told later can show the
// next ad.
void AdMediation::Close(bool reward) {
  const Shown s = *shown_;
  shown_.reset();
  if (s.format == AdFormat::Rewarded) {
    // Both events share one callback, so the reward always comes before the hidden event, in the
    // same frame.
    Post(0, [this, id = s.unitId, reward] {
      if (reward) OnRewardedReceivedReward.Invoke(id, "reward", 1);
      OnRewardedHidden.Invoke(id);
    });
  } else {
    Post(0, [this, id = s.unitId] { OnInterstitialHidden.Invoke(id); });
  }
}

int AdMediation::loadRequests(AdFormat f) const {
  // Uses find so that asking about a format never requested gives 0 without adding an entry.
  auto it = loads_.find(f);
  return it == loads_.end() ? 0 : it->second;
}
int AdMediation::showRequests(AdFormat f) const {
  auto it = shows_.find(f);
  return it == shows_.end() ? 0 : it->second;
}

}  // namespace engine::sdk
