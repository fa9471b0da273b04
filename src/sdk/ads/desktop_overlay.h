// The desktop ad network's drawing: the full-screen ad on top of everything
// and the visible banners, as UI objects that survive scene loads.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "sdk/ads/ads.h"

namespace engine {
class Text;
}

namespace sdk::ads {

// What the overlay says, "{0}" standing for a value; a game puts in its own texts so that the
// simulated ads speak the player's language.
struct AdWords {
  std::string caption = "Advertisement";
  std::string interstitial = "Test interstitial", rewarded = "Test rewarded video",
              rewardedInterstitial = "Test rewarded interstitial";
  std::string unit = "Ad unit {0}", simulated = "Simulated on this machine";
  std::string close = "Close X";
  std::string rewardIn = "Reward in {0} s", rewardEarned = "Reward earned - close the ad";
  std::string endsIn = "Ad ends in {0} s", closeToContinue = "Close the ad to continue";
  std::string banner = "Test banner  {0}";
};
// `words` with its "{0}" replaced by `value`.
std::string Fill(std::string words, const std::string& value);

class DesktopAdOverlay {
 public:
  ~DesktopAdOverlay();
  // Opens the full-screen ad; `onClose` is the close button.
  void Open(AdKind kind, const std::string& unitId, std::function<void()> onClose, const AdWords& words = {});
  // Countdown line under the caption.
  void SetCountdown(const std::string& text);
  void Close();
  bool open() const { return static_cast<bool>(root_); }

  // Draws exactly these banners.
  void SyncBanners(const std::vector<std::shared_ptr<BannerView>>& banners, const AdWords& words = {});

 private:
  engine::Ref<engine::GameObject> root_;
  engine::Ref<engine::Text> countdown_;
  engine::Ref<engine::GameObject> bannerRoot_;
  std::vector<const BannerView*> drawn_;  // identity only, never dereferenced
  std::string drawnWords_;
};

}  // namespace sdk::ads
