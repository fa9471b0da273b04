/*
 * Keeps the books for ads from load request to close and raises their events. An ad's load waits
 * in a list until CompleteLoad removes it, marks the ad and tells the game; Show then claims the
 * single screen slot through BeginShow, and FinishShown frees it and raises the closing events.
 * State is updated before the game's handlers run, because they may call straight back in to load
 * or show. Tick delivers the delayed work: the initialisation callback, posted jobs and the replay
 * hook.
 */
#include "sdk/ads/ad_network.h"

#include <algorithm>

namespace sdk::ads {

namespace {
AdNetwork* current = nullptr;

// Handlers may replace themselves or drop the ad: call a copy, with the ad kept alive.
template <class F, class... A>
void Raise(const F& handler, A&&... args) {
  if (F copy = handler) copy(std::forward<A>(args)...);
}
}  // namespace

AdNetwork::AdNetwork() : mainThread_(std::this_thread::get_id()) {}
AdNetwork::~AdNetwork() {
  // Current() would otherwise return a dangling reference, since the pointer is not owned.
  if (current == this) current = nullptr;
}

AdNetwork& AdNetwork::Current() {
  static AdNetwork fallback;
  return current ? *current : fallback;
}
void AdNetwork::SetCurrent(AdNetwork* network) { current = network; }

void AdNetwork::Initialize(std::function<void()> onComplete) {
  initDone_ = std::move(onComplete);
  initPending_ = true;
}

std::shared_ptr<InterstitialAd> AdNetwork::CreateInterstitial(std::string unitId) {
  return std::make_shared<InterstitialAd>(*this, std::move(unitId));
}
std::shared_ptr<BannerView> AdNetwork::CreateBanner(std::string unitId, AdSize size, AdPosition position) {
  auto b = std::make_shared<BannerView>(*this, std::move(unitId), size, position);
  // The list holds weak pointers, so a banner lives only as long as the game keeps it.
  banners_.push_back(b);
  return b;
}
std::shared_ptr<BannerView> AdNetwork::CreateBanner(std::string unitId, AdSize size, int x, int y) {
  auto b = std::make_shared<BannerView>(*this, std::move(unitId), size, AdPosition::Custom, x, y);
  banners_.push_back(b);
  return b;
}
std::shared_ptr<RewardedAd> AdNetwork::CreateRewarded(std::string unitId) {
  return std::make_shared<RewardedAd>(*this, std::move(unitId));
}

void AdNetwork::Record(AdKind kind, const std::string& unitId, const AdRequest& request) {
  // When full, the oldest record makes room for the new one.
  if (records_.size() >= kMaxRecords) records_.erase(records_.begin());
  records_.push_back({kind, unitId, request.extras});
}

void AdNetwork::LoadRewardedInterstitial(std::string unitId, const AdRequest& request,
                                         RewardedInterstitialLoaded done, int tag) {
  Record(AdKind::RewardedInterstitial, unitId, request);
  Load load{nextLoad_++, AdKind::RewardedInterstitial, std::move(unitId), tag, {}, std::move(done)};
  // The hook runs before the load is stored so that an override can fill in its fields. The load
  // can't be completed from inside the hook, as CompleteLoad would not find its id yet.
  LoadStarted(load);
  loads_.push_back(std::move(load));
}

void AdNetwork::StartLoadOf(Ad& ad, const AdRequest& request) {
  if (ad.destroyed_) return;
  Record(ad.kind(), ad.unitId(), request);
  Cancel(ad);  // a second load of the same ad replaces the first
  // Reloading gives up an ad that was ready: it can't be shown until the new load succeeds.
  ad.loaded_ = false;
  ad.loading_ = true;
  Load load{nextLoad_++, ad.kind(), ad.unitId(), ad.tag, ad.weak_from_this(), {}};
  LoadStarted(load);
  loads_.push_back(std::move(load));
}

void AdNetwork::Kill(Ad& ad) {
  Cancel(ad);
  ad.loaded_ = false;
  ad.destroyed_ = true;
}

void AdNetwork::Cancel(Ad& ad) {
  // Rewarded interstitial loads have no ad yet, so their pointer locks to null and they are never
  // matched here.
  std::erase_if(loads_, [&](const Load& l) { return l.ad.lock().get() == &ad; });
  ad.loading_ = false;
}

std::vector<AdNetwork::RequestRecord> AdNetwork::TakeRequests() { return std::exchange(records_, {}); }

size_t AdNetwork::pendingLoadCount() const {
  return std::count_if(loads_.begin(), loads_.end(), [](const Load& l) {
    // A rewarded interstitial load has a callback rather than an ad, so it counts until it ends.
    // Other loads stop counting once their ad is gone, though the entry may still be in the list.
    return l.kind == AdKind::RewardedInterstitial || !l.ad.expired();
  });
}

bool AdNetwork::FinishLoad(AdKind kind, int tag, bool ok, const std::string& message) {
  for (auto it = loads_.rbegin(); it != loads_.rend(); ++it) {
    if (it->kind != kind) continue;
    int t = it->tag;
    if (kind != AdKind::RewardedInterstitial) {
      auto ad = it->ad.lock();
      if (!ad) continue;  // dropped by the game: nobody waits for it
      // The ad's present tag counts, not the one copied when the load began, so a tag set after
      // the request still matches.
      t = ad->tag;
    }
    if (t != tag) continue;
    CompleteLoad(it->id, ok, message);
    // The search has to stop here: CompleteLoad erased the entry, and its handlers may have
    // changed the list, so the iterator is no longer valid.
    return true;
  }
  return false;
}

void AdNetwork::CompleteLoad(uint64_t loadId, bool ok, const std::string& message) {
  auto it = std::find_if(loads_.begin(), loads_.end(), [&](const Load& l) { return l.id == loadId; });
  if (it == loads_.end()) return;
  Load load = std::move(*it);
  // Taken out of the list before any callback, so a handler can start or finish other loads and
  // this one can't end twice.
  loads_.erase(it);
  if (observer_) {
    std::shared_ptr<Ad> ad = load.ad.lock();
    // If the ad is gone the outcome is still reported, with the tag saved at the request.
    const int tag = load.kind == AdKind::RewardedInterstitial ? load.tag : ad ? ad->tag : load.tag;
    observer_({true, load.kind, tag, ok, message, ticking_});
  }
  const AdError error{message};
  if (load.kind == AdKind::RewardedInterstitial) {
    if (!load.done) return;
    if (ok) {
      auto ad = std::make_shared<RewardedInterstitialAd>(*this, load.unitId);
      // This kind is created only on success and arrives ready to show; it has no separate load
      // step.
      ad->loaded_ = true;
      ad->tag = load.tag;
      load.done(ad, nullptr);
    } else {
      load.done(nullptr, &error);
    }
    return;
  }
  std::shared_ptr<Ad> ad = load.ad.lock();
  // Checked after the observer has run, since that callback may have dropped or destroyed the ad.
  if (!ad || ad->destroyed_) return;
  ad->loading_ = false;
  ad->loaded_ = ok;
  switch (ad->kind()) {
    case AdKind::Interstitial: {
      auto& a = static_cast<InterstitialAd&>(*ad);
      ok ? Raise(a.OnAdLoaded) : Raise(a.OnAdFailedToLoad, error);
      break;
    }
    case AdKind::Banner: {
      auto& a = static_cast<BannerView&>(*ad);
      ok ? Raise(a.OnAdLoaded) : Raise(a.OnAdFailedToLoad, error);
      break;
    }
    case AdKind::Rewarded: {
      auto& a = static_cast<RewardedAd&>(*ad);
      ok ? Raise(a.OnAdLoaded) : Raise(a.OnAdFailedToLoad, error);
      break;
    }
    case AdKind::RewardedInterstitial:
      break;
  }
}

bool AdNetwork::BeginShow(const std::shared_ptr<Ad>& ad) {
  if (!ad->loaded_ || ad->destroyed_ || onScreen_) return false;
  ad->loaded_ = false;  // one show per load
  // This shared pointer keeps the ad alive while it is on screen, even if the game lets go of it.
  onScreen_ = ad;
  ShowStarted();
  return true;
}

std::optional<AdNetwork::Showing> AdNetwork::shown() const {
  if (!onScreen_) return std::nullopt;
  return Showing{onScreen_->kind(), onScreen_->tag};
}

bool AdNetwork::FinishShown(bool earned) {
  // The slot is emptied first, so a closing handler can show another ad at once. The local pointer
  // keeps this ad alive until its events are done.
  std::shared_ptr<Ad> ad = std::exchange(onScreen_, nullptr);
  if (!ad) return false;
  if (observer_) observer_({false, ad->kind(), ad->tag, earned, {}, ticking_});
  ShowEnded();
  const Reward reward;
  switch (ad->kind()) {
    case AdKind::Interstitial:
      Raise(static_cast<InterstitialAd&>(*ad).OnAdClosed);
      break;
    case AdKind::Rewarded: {
      auto& a = static_cast<RewardedAd&>(*ad);
      if (earned) Raise(a.OnUserEarnedReward, reward);
      Raise(a.OnAdClosed);
      break;
    }
    case AdKind::RewardedInterstitial: {
      auto& a = static_cast<RewardedInterstitialAd&>(*ad);
      if (earned) Raise(a.onReward_, reward);
      Raise(a.OnAdDidDismissFullScreenContent);
      break;
    }
    case AdKind::Banner:
      break;
  }
  return true;
}

void AdNetwork::Tick(double realNow) {
  now_ = realNow;
  if (initPending_) {
    // Cleared before the callback, so that calling Initialize from inside it schedules another
    // round for the next Tick.
    initPending_ = false;
    initialized_ = true;
    Raise(initDone_);
  }
  std::vector<std::function<void()>> work;
  {
    std::lock_guard lock(postedMutex_);
    // Swapped out under the lock and run without it: a job may call Post without deadlocking, and
    // what it posts waits for the next Tick.
    work.swap(posted_);
  }
  for (auto& w : work) w();
  if (replaying_) {
    // Outcomes ended by the replay hook are reported with inTick set; those ended by the posted
    // jobs above are not.
    ticking_ = true;
    replaying_();
    ticking_ = false;
  }
}

void AdNetwork::Post(std::function<void()> work) {
  std::lock_guard lock(postedMutex_);
  posted_.push_back(std::move(work));
}

std::vector<std::shared_ptr<BannerView>> AdNetwork::LiveBanners() {
  std::vector<std::shared_ptr<BannerView>> out;
  // Prunes dropped and destroyed banners while collecting the rest. The returned shared pointers
  // keep those alive for the caller.
  std::erase_if(banners_, [&](const std::weak_ptr<BannerView>& w) {
    auto b = w.lock();
    if (!b || b->destroyed()) return true;
    out.push_back(std::move(b));
    return false;
  });
  return out;
}

// --- the ad objects ---------------------------------------------------------------------------

void Ad::StartLoad(const AdRequest& request) { network_->StartLoadOf(*this, request); }

void InterstitialAd::Show() {
  auto self = shared_from_this();
  // A refused show raises no event here, unlike the rewarded kinds below.
  if (network_->BeginShow(self)) Raise(OnAdOpening);
}

void InterstitialAd::Destroy() { network_->Kill(*this); }

void BannerView::Destroy() { network_->Kill(*this); }

void RewardedAd::Show() {
  auto self = shared_from_this();
  if (network_->BeginShow(self)) return Raise(OnAdOpening);
  // A refusal by BeginShow leaves the loaded flag alone, so it still tells a busy screen from an
  // ad that isn't ready.
  Raise(OnAdFailedToShow, AdError{IsLoaded() ? "Another ad is on screen" : "The ad is not ready"});
}

void RewardedInterstitialAd::Show(std::function<void(const Reward&)> onReward) {
  auto self = shared_from_this();
  if (network_->BeginShow(self)) {
    // Stored only once the show has begun, so a refused call can't replace the callback that
    // FinishShown will pay.
    onReward_ = std::move(onReward);
    Raise(OnAdDidPresentFullScreenContent);
    Raise(OnPaidEvent, AdValue{});
    return;
  }
  Raise(OnAdFailedToPresentFullScreenContent,
        AdError{IsLoaded() ? "Another ad is on screen" : "The ad was already shown"});
}

}  // namespace sdk::ads
