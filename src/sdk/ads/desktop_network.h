// DesktopAdNetwork: the ads SDK of desktop builds; nothing leaves the machine.
// A load ends after `latencySeconds` of real time: it fills with chance
// `fillRate` and always fails while the device is offline. A shown
// interstitial or rewarded ad is a full-screen overlay with an "Advertisement"
// caption, a countdown and a close button; a rewarded ad pays only when it
// ran to the end of its countdown before it was closed. Banners are drawn at
// their anchor and size.
#pragma once

#include <functional>
#include <memory>
#include <random>

#include "sdk/ads/ad_network.h"
#include "sdk/ads/desktop_overlay.h"

namespace sdk::ads {

class DesktopAdOverlay;

struct DesktopAdConfig {
  float latencySeconds = 1.5f;
  float fillRate = 1;
  float rewardedSeconds = 5;              // a rewarded ad pays after this long on screen
  float interstitialSeconds = 5;          // countdown shown on an interstitial (it closes by the button)
  std::function<bool()> online;           // device reachability; empty = always online
  std::function<const AdWords&()> words;  // what the overlay says, asked every tick; empty = English
  uint64_t seed = 1;                      // the fill draws
};

class DesktopAdNetwork final : public AdNetwork {
 public:
  explicit DesktopAdNetwork(DesktopAdConfig config = {});
  ~DesktopAdNetwork() override;

  void Tick(double realNow) override;
  // Seconds left on the countdown of the ad on screen (0 when none).
  float secondsLeft() const;
  // Whether the rewarded ad on screen has run to its end.
  bool rewardEarned() const { return earned_; }
  // The close button of the overlay.
  void Close() { FinishShown(earned_); }

 private:
  const AdWords& Words() const;
  void LoadStarted(Load& load) override;
  void ShowStarted() override;
  void ShowEnded() override;

  DesktopAdConfig config_;
  std::mt19937_64 random_;
  double shownAt_ = 0;
  bool earned_ = false;
  std::unique_ptr<DesktopAdOverlay> overlay_;
};

}  // namespace sdk::ads
