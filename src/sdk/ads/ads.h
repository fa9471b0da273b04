// The ad objects of the mobile ads SDK. The network (ad_network.h) creates
// them; the game holds them through shared pointers and sets the event
// handlers it wants. Every event is raised on the game's main thread, during
// the frame's start or inside the call that caused it.
//
//   InterstitialAd          full-screen ad, one show per load
//   BannerView              a strip at an anchor or at screen coordinates; visible once loaded until hidden
//   RewardedAd              full-screen ad that pays when watched to the end
//   RewardedInterstitialAd  made by a finished load (AdNetwork::LoadRewardedInterstitial)
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "sdk/ads/ad_types.h"

namespace sdk::ads {

class AdNetwork;

class Ad : public std::enable_shared_from_this<Ad> {
 public:
  virtual ~Ad() = default;
  AdKind kind() const { return kind_; }
  const std::string& unitId() const { return unitId_; }
  // Loaded and not yet shown (banners: loaded).
  bool IsLoaded() const { return loaded_; }
  bool destroyed() const { return destroyed_; }
  bool loading() const { return loading_; }

  // The caller's own mark (the game puts its slot number here); the console reports it.
  int tag = -1;

 protected:
  Ad(AdNetwork& network, AdKind kind, std::string unitId)
      : network_(&network), kind_(kind), unitId_(std::move(unitId)) {}
  void StartLoad(const AdRequest& request);

  AdNetwork* network_;

 private:
  friend class AdNetwork;
  AdKind kind_;
  std::string unitId_;
  bool loaded_ = false;
  bool loading_ = false;
  bool destroyed_ = false;
};

class InterstitialAd : public Ad {
 public:
  InterstitialAd(AdNetwork& network, std::string unitId)
      : Ad(network, AdKind::Interstitial, std::move(unitId)) {}
  std::function<void()> OnAdLoaded;
  std::function<void(const AdError&)> OnAdFailedToLoad;
  std::function<void()> OnAdOpening;
  std::function<void()> OnAdClosed;

  void LoadAd(const AdRequest& request) { StartLoad(request); }
  // Shows it when loaded; an ad still loading (or already shown) shows nothing.
  void Show();
  // Ends a pending load; the object is dead afterwards.
  void Destroy();
};

class BannerView : public Ad {
 public:
  BannerView(AdNetwork& network, std::string unitId, AdSize size, AdPosition position, int x = 0, int y = 0)
      : Ad(network, AdKind::Banner, std::move(unitId)), size_(size), position_(position), x_(x), y_(y) {}
  std::function<void()> OnAdLoaded;
  std::function<void(const AdError&)> OnAdFailedToLoad;
  std::function<void()> OnAdOpening;
  std::function<void()> OnAdClosed;

  void LoadAd(const AdRequest& request) { StartLoad(request); }
  void Show() { hidden_ = false; }
  void Hide() { hidden_ = true; }
  void Destroy();

  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }
  int x() const { return x_; }
  int y() const { return y_; }
  bool hidden() const { return hidden_; }
  // Drawn on screen now: loaded, not hidden, not destroyed.
  bool visible() const { return IsLoaded() && !hidden_ && !destroyed(); }

 private:
  AdSize size_;
  AdPosition position_;
  int x_, y_;
  bool hidden_ = false;
};

class RewardedAd : public Ad {
 public:
  RewardedAd(AdNetwork& network, std::string unitId) : Ad(network, AdKind::Rewarded, std::move(unitId)) {}
  std::function<void()> OnAdLoaded;
  std::function<void(const AdError&)> OnAdFailedToLoad;
  std::function<void()> OnAdOpening;
  std::function<void(const AdError&)> OnAdFailedToShow;
  std::function<void(const Reward&)> OnUserEarnedReward;
  std::function<void()> OnAdClosed;

  void LoadAd(const AdRequest& request) { StartLoad(request); }
  // Not loaded (or another ad on screen): OnAdFailedToShow.
  void Show();
};

class RewardedInterstitialAd : public Ad {
 public:
  RewardedInterstitialAd(AdNetwork& network, std::string unitId)
      : Ad(network, AdKind::RewardedInterstitial, std::move(unitId)) {}
  std::function<void(const AdError&)> OnAdFailedToPresentFullScreenContent;
  std::function<void()> OnAdDidPresentFullScreenContent;
  std::function<void()> OnAdDidDismissFullScreenContent;
  std::function<void(const AdValue&)> OnPaidEvent;

  // `onReward` runs when the ad was watched to the end.
  void Show(std::function<void(const Reward&)> onReward);

 private:
  friend class AdNetwork;
  std::function<void(const Reward&)> onReward_;
};

}  // namespace sdk::ads
