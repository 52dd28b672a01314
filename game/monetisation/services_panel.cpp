/*
 * Drives the ad and analytics services by hand and shows what they answer. The request methods
 * call Ensure first, so they also work on a panel that has not been opened yet. Answers arrive
 * later, through callbacks and a coroutine that write into the panel's strings, and OnGUI draws
 * those strings beside states it reads straight from the SDK objects.
 */
#include "game/monetisation/services_panel.h"

#include <imgui.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/rx/frame_streams.h"
#include "engine/task/routine.h"

namespace sdk = engine::sdk;

namespace {
constexpr size_t kShownEvents = 8;

// The time of a request's answer, for the panel's lines.
std::string Stamp(const char* what) {
  // At 12.5 s, "success" becomes "success at 12.50 s"; snprintf cuts off whatever does not fit in
  // the buffer.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s at %.2f s", what, engine::Time::time());
  return buf;
}
}  // namespace

void ServicesPanel::InstallForAuthoring() {
  if (!engine::Application::isEditor() || I()) return;
  engine::CreateObject("ServicesPanel").AddComponent<ServicesPanel>();
}

void ServicesPanel::OnUpdate() {
  if (engine::Application::isEditor() && engine::Input::GetKeyDown(engine::KeyCode::F2)) Toggle();
}

void ServicesPanel::Toggle() {
  // Closing only clears the flag. The services live on, so a request still waiting can write its
  // answer while the panel is hidden.
  open_ = !open_;
  if (open_) Ensure();
}

void ServicesPanel::Ensure() {
  // ads_ stands for both services: it is assigned after analytics_, so once it is set both exist
  // and the boot load is not started twice.
  if (ads_) return;
  analytics_ = std::make_unique<AnalyticsService>();
  ads_ = std::make_unique<AdService>();
  ads_->LoadAdOnBoot();
  // The keys the remote configuration file offers, to read back from the panel.
  std::ifstream in(sdk::Analytics::RemoteConfigFile());
  if (in) {
    std::stringstream text;
    text << in.rdbuf();
    try {
      // The whole text is parsed before the loop starts, so a file that fails to parse adds no
      // keys.
      for (const auto& [k, v] : sdk::ParseRemoteConfig(text.str())) remote_keys_.push_back(k);
    } catch (const std::runtime_error&) {
      // The analytics stand-in reports the file itself.
    }
  }
}

void ServicesPanel::ShowInterstitial() {
  Ensure();
  // Set before the request, because a callback that ran inside the call would otherwise have its
  // answer overwritten with "waiting".
  interstitial_answer_ = "waiting";
  ads_->ShowFullScreenAd([this] { interstitial_answer_ = Stamp("success"); },
                         [this] { interstitial_answer_ = Stamp("failed"); });
  analytics_->SendShowInterStitialInStage(orderId);
}

void ServicesPanel::ShowRewardedVideo() {
  Ensure();
  rewarded_answer_ = "waiting";
  ads_->ShowRewardVideoAd([this] { rewarded_answer_ = Stamp("success"); },
                          [this] { rewarded_answer_ = Stamp("failed"); });
  analytics_->SendShowAds(AdsType::Reward);
}

void ServicesPanel::SendGameState() {
  Ensure();
  analytics_->SendGameState(orderId, state);
}

void ServicesPanel::ReadRemoteValue(const std::string& key) {
  Ensure();
  remote_answer_ = key + " = " + analytics_->GetRemoteConfigValue(key, "(default)");
}

void ServicesPanel::WaitForRemoteConfig() {
  Ensure();
  wait_state_ = "waiting";
  // A static function that takes the panel as a parameter, because parameters are kept in the
  // coroutine's frame, while the captures of a lambda would die with the lambda object.
  struct Wait {
    static engine::Routine Run(ServicesPanel& p) {
      const float start = engine::Time::time();
      engine::Routine inner = p.analytics_->RemoteConfigsReady();
      // The service's routine, stepped here so the panel can say when it ended.
      auto handle = engine::StartRoutine(p, std::move(inner));
      while (handle.IsRunning()) co_await engine::NextFrame{};
      char buf[64];
      // The handle is checked once a frame, so the figure can exceed the real wait by about a
      // frame. The text is the same whether the configuration loaded or the 2 s limit passed;
      // "ready after 2.01 s" suggests the limit.
      std::snprintf(buf, sizeof buf, "ready after %.2f s", engine::Time::time() - start);
      p.wait_state_ = buf;
    }
  };
  engine::StartRoutine(*this, Wait::Run(*this));
}

void ServicesPanel::RefreshEvents() {
  const size_t n = sdk::Analytics::current().sent().size();
  // events_seen_ starts at the largest size_t, which no real count equals, so the first call reads
  // the file even when nothing has been sent.
  if (n == events_seen_) return;  // the file is read again only when an event was sent
  events_seen_ = n;
  auto all = sdk::ReadAnalyticsEvents(sdk::Analytics::EventsFile());
  // With 11 events the first 3 go and the last 8 stay. The size check matters, since end() minus 8
  // would point before the start of a shorter list.
  if (all.size() > kShownEvents) all.erase(all.begin(), all.end() - kShownEvents);
  last_events_ = std::move(all);
}

void ServicesPanel::OnGUI() {
  // The buttons below use ads_ without a null check. That holds because open_ turns true only in
  // Toggle, which then calls Ensure.
  if (!open_ || !engine::Application::isEditor()) return;
  RefreshEvents();
  auto& mediation = sdk::AdMediation::current();
  auto& analytics = sdk::Analytics::current();
  ImGui::SetNextWindowPos(ImVec2(12, 12), ImGuiCond_FirstUseEver);
  ImGui::Begin("Services (F2)", nullptr,
               ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize);

  ImGui::TextUnformatted("SDKs");
  ImGui::Text("Ads: %s%s", mediation.StateText().c_str(),
              ads_ && ads_->IsMaxInitialized ? ", service started" : "");
  ImGui::Text("Consent %s, age-restricted %s", mediation.consent() ? "yes" : "no",
              mediation.ageRestricted() ? "yes" : "no");
  ImGui::Text("Interstitial ready: %s   video ready: %s",
              mediation.IsInterstitialReady(GlobalMax::INTERSTICIAL_ID()) ? "yes" : "no",
              mediation.IsRewardedAdReady(GlobalMax::VIDEO_AD_ID()) ? "yes" : "no");
  ImGui::Text("Analytics: %s, remote configuration %s",
              analytics.IsInitialized() ? "initialised" : "not initialised",
              analytics.IsRemoteConfigsReady() ? "ready" : "not ready");
  ImGui::Text("Attribution connects: %d", sdk::Attribution::current().connects());
  ImGui::Separator();

  ImGui::TextUnformatted("Banner and rectangle");
  if (ImGui::Button("Show banner")) ads_->ShowBannerBottom(nullptr);
  ImGui::SameLine();
  if (ImGui::Button("Hide banner")) ads_->HideBannerBottom();
  if (ImGui::Button("Load rectangle")) ads_->LoadRectangleBanner();
  ImGui::SameLine();
  if (ImGui::Button("Show rectangle")) ads_->ShowRectangleBanner();
  ImGui::SameLine();
  if (ImGui::Button("Hide rectangle")) ads_->HideRectangleBanner();
  ImGui::Separator();

  ImGui::TextUnformatted("Full screen");
  if (ImGui::Button("Interstitial")) ShowInterstitial();
  ImGui::SameLine();
  ImGui::Text("answer: %s", interstitial_answer_.c_str());
  if (ImGui::Button("Load video")) ads_->LoadRewardedVideo();
  ImGui::SameLine();
  if (ImGui::Button("Rewarded video")) ShowRewardedVideo();
  ImGui::SameLine();
  ImGui::Text("answer: %s", rewarded_answer_.c_str());
  if (const float left = mediation.countdown(); left > 0) ImGui::Text("countdown %.1f s", left);
  ImGui::Separator();

  ImGui::TextUnformatted("Analytics");
  int s = static_cast<int>(state);
  // The eleven states run from 0 to 10, and adding 10 steps back by one: 2 gives 12 % 11 = 1, and
  // 0 wraps to 10. Subtracting 1 would give -1 at 0, as % keeps the sign. A new state needs both
  // 11s and this 10 raised.
  if (ImGui::Button("-")) s = (s + 10) % 11;
  ImGui::SameLine();
  if (ImGui::Button("+")) s = (s + 1) % 11;
  state = static_cast<GameState>(s);
  ImGui::SameLine();
  ImGui::Text("%s", ToString(state).c_str());
  ImGui::SameLine();
  if (ImGui::Button("order -1")) --orderId;
  ImGui::SameLine();
  if (ImGui::Button("+1")) ++orderId;
  ImGui::SameLine();
  ImGui::Text("%d", orderId);
  if (ImGui::Button("Send game state")) SendGameState();
  ImGui::SameLine();
  if (ImGui::Button("Wait for remote config")) WaitForRemoteConfig();
  ImGui::SameLine();
  ImGui::TextUnformatted(wait_state_.c_str());
  for (const auto& k : remote_keys_) {
    if (ImGui::Button(("Read " + k).c_str())) ReadRemoteValue(k);
    // Keeps the next button on this row, including the fixed one after the loop, which starts the
    // row itself when there are no keys.
    ImGui::SameLine();
  }
  if (ImGui::Button("Read a missing key")) ReadRemoteValue("missing");
  ImGui::TextUnformatted(remote_answer_.c_str());
  ImGui::Separator();

  ImGui::TextUnformatted("Last analytics events");
  // Walks backwards, so the event that comes last in the file heads the list.
  for (auto it = last_events_.rbegin(); it != last_events_.rend(); ++it) {
    // Tests whether a value is present, not whether it is nonzero, so a value of 0 is still
    // printed.
    if (it->value)
      ImGui::Text("%s = %g", it->name.c_str(), static_cast<double>(*it->value));
    else
      ImGui::TextUnformatted(it->name.c_str());
  }
  // Begin needs its End even when the window is collapsed, so nothing in between may return early.
  ImGui::End();
}

TORVANE_TYPE(ServicesPanel, "ServicesPanel") {
  ServicesPanel::RegisterFields(t);
}
