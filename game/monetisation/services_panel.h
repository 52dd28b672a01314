#pragma once
// The authoring mode's services panel (F2): the host that creates an AdService and an
// AnalyticsService when it is first opened, shows the SDKs' states, calls every operation of the
// two services and lists the last analytics events. Only the authoring mode has one, so the game
// itself creates no service.

#include <memory>
#include <string>
#include <vector>

#include "engine/sdk/sdk.h"
#include "game/framework/orv_singleton_behaviour.h"
#include "game/monetisation/ad_service.h"
#include "game/monetisation/analytics_service.h"

class ServicesPanel : public OrvSingletonBehaviour<ServicesPanel> {
 public:
  // In the authoring mode, puts the panel on an object of its own that survives scene loads
  // (the game executable does this once its first scene is loaded); elsewhere does nothing.
  static void InstallForAuthoring();

  bool isOpen() const { return open_; }
  // Opens the panel (creating the services and starting the ad SDK the first time) or closes it.
  void Toggle();
  AdService* ads() const { return ads_.get(); }
  AnalyticsService* analytics() const { return analytics_.get(); }

  // The panel's buttons.
  void ShowInterstitial();
  void ShowRewardedVideo();
  void SendGameState();
  void ReadRemoteValue(const std::string& key);
  void WaitForRemoteConfig();

  // What the last requests answered, as shown.
  const std::string& interstitialAnswer() const { return interstitial_answer_; }
  const std::string& rewardedAnswer() const { return rewarded_answer_; }
  const std::string& remoteAnswer() const { return remote_answer_; }
  GameState state = GameState::Play;
  int orderId = 1;

  void OnUpdate() override;
  void OnGUI() override;

 private:
  void Ensure();
  void RefreshEvents();
  bool open_ = false;
  std::unique_ptr<AdService> ads_;
  std::unique_ptr<AnalyticsService> analytics_;
  std::string interstitial_answer_ = "-", rewarded_answer_ = "-", remote_answer_ = "-";
  std::string wait_state_ = "-";
  std::vector<std::string> remote_keys_;
  std::vector<engine::sdk::AnalyticsEvent> last_events_;
  size_t events_seen_ = static_cast<size_t>(-1);
};
