// AdNetwork: the mobile ads SDK the game talks to. It makes ad objects (ads.h),
// keeps every pending load and the ad on screen, and raises the ads' events.
//
// Two networks share this class:
//   ScriptedAdNetwork  (scripted_network.h)  nothing loads or ends until FinishLoad / FinishShown
//   DesktopAdNetwork   (desktop_network.h)   loads end after a latency with a fill rate; shown ads
//                                            are a full-screen overlay with a close button
//
// Threads: every event and callback runs on the main thread. Calls made on the main thread raise
// their events at once; Post() from any other thread queues work for the next Tick (frame start).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sdk/ads/ads.h"

namespace sdk::ads {

class AdNetwork {
 public:
  AdNetwork();
  virtual ~AdNetwork();
  AdNetwork(const AdNetwork&) = delete;
  AdNetwork& operator=(const AdNetwork&) = delete;

  // The network of this run: the one set, else a process-wide scripted one (so nothing ever
  // goes out by accident, in tests or tools that set none).
  static AdNetwork& Current();
  static void SetCurrent(AdNetwork* network);  // not owned; nullptr goes back to the fallback

  // --- the SDK ---------------------------------------------------------------------------
  // `onComplete` runs at the next Tick.
  void Initialize(std::function<void()> onComplete);
  bool initialized() const { return initialized_; }
  std::shared_ptr<InterstitialAd> CreateInterstitial(std::string unitId);
  std::shared_ptr<BannerView> CreateBanner(std::string unitId, AdSize size, AdPosition position);
  std::shared_ptr<BannerView> CreateBanner(std::string unitId, AdSize size, int x, int y);
  std::shared_ptr<RewardedAd> CreateRewarded(std::string unitId);
  using RewardedInterstitialLoaded =
      std::function<void(std::shared_ptr<RewardedInterstitialAd> ad, const AdError* error)>;
  // `done` gets the ad, or nullptr and the error. `tag` marks the load for FinishLoad.
  void LoadRewardedInterstitial(std::string unitId, const AdRequest& request, RewardedInterstitialLoaded done,
                                int tag = -1);

  // --- what went out ------------------------------------------------------------------------
  struct RequestRecord {
    AdKind kind;
    std::string unitId;
    std::vector<std::pair<std::string, std::string>> extras;
  };
  // Every load request since the previous call, oldest first (at most kMaxRecords kept).
  std::vector<RequestRecord> TakeRequests();
  static constexpr size_t kMaxRecords = 10000;

  // --- pending loads --------------------------------------------------------------------------
  // Ends the newest pending load of `kind` marked `tag`: loaded, or failed with `message`.
  // False when there is none.
  bool FinishLoad(AdKind kind, int tag, bool ok, const std::string& message = "No fill");
  size_t pendingLoadCount() const;

  // --- the ad on screen -----------------------------------------------------------------------
  struct Showing {
    AdKind kind;
    int tag;
  };
  std::optional<Showing> shown() const;
  // The ad on screen ends: a rewarded kind pays first when `earned`, then it closes.
  // False when none is on screen.
  bool FinishShown(bool earned);

  // Raises due events and drains work posted from other threads. `realNow` is real seconds.
  virtual void Tick(double realNow);

  // --- recording and replay ------------------------------------------------------------------
  // An ad load that ended or an ad on screen that ended; `inTick` when the network itself decided
  // it during Tick (a simulated latency ran out), not a call from outside.
  struct Outcome {
    bool load = true;  // false: the ad on screen ended
    AdKind kind = AdKind::Interstitial;
    int tag = -1;
    bool ok = true;  // loaded; for a shown ad, the reward earned
    std::string message;
    bool inTick = false;
  };
  // Told every outcome as it happens (empty: nobody listens).
  void SetObserver(std::function<void(const Outcome&)> observer) { observer_ = std::move(observer); }
  // A replay: the network decides nothing on its own; `atTick` runs in each Tick instead and ends
  // what the recording says ended then (through FinishLoad). Empty: back to deciding.
  void SetReplaying(std::function<void()> atTick) { replaying_ = std::move(atTick); }
  // Queues `work` for the next Tick; safe from any thread.
  void Post(std::function<void()> work);

 protected:
  struct Load {
    uint64_t id;
    AdKind kind;
    std::string unitId;
    int tag;
    std::weak_ptr<Ad> ad;             // empty for rewarded interstitials
    RewardedInterstitialLoaded done;  // rewarded interstitials only
    double due = 0;                   // desktop: when it ends
    bool fills = true;                // desktop: whether it will succeed
  };
  // A load was requested (the desktop network schedules it here).
  virtual void LoadStarted(Load& /*load*/) {}
  // An ad went on screen / left it.
  virtual void ShowStarted() {}
  virtual void ShowEnded() {}
  void CompleteLoad(uint64_t loadId, bool ok, const std::string& message);
  bool replaying() const { return static_cast<bool>(replaying_); }
  bool ticking_ = false;  // inside the network's own decisions of Tick
  std::vector<Load> loads_;
  std::shared_ptr<Ad> onScreen_;
  double now_ = 0;

  // Every live banner (for drawing).
  std::vector<std::shared_ptr<BannerView>> LiveBanners();

 private:
  friend class Ad;
  friend class InterstitialAd;
  friend class BannerView;
  friend class RewardedAd;
  friend class RewardedInterstitialAd;
  void Record(AdKind kind, const std::string& unitId, const AdRequest& request);
  void StartLoadOf(Ad& ad, const AdRequest& request);
  void Cancel(Ad& ad);
  void Kill(Ad& ad);  // Destroy()
  bool BeginShow(const std::shared_ptr<Ad>& ad);

  std::vector<RequestRecord> records_;
  std::vector<std::weak_ptr<BannerView>> banners_;
  std::function<void()> initDone_;
  bool initialized_ = false;
  bool initPending_ = false;
  uint64_t nextLoad_ = 1;
  std::thread::id mainThread_;
  std::mutex postedMutex_;
  std::vector<std::function<void()>> posted_;
  std::function<void(const Outcome&)> observer_;
  std::function<void()> replaying_;
};

}  // namespace sdk::ads
