/*
 * Requests interstitials, banners, rewarded videos and rewarded interstitials from the ad network
 * and keeps three slots of each kind. A static index per kind names the slot the next request
 * fills; while it lies outside 0 to 2, no ad of that kind is requested. Awake settles which
 * manager is the live one, and Start then initializes the network before it makes the first
 * requests. Ad events come back through weakly bound handlers, which log, move an index on, give
 * the reward or request again. The statics outlast any one manager, so a fresh run needs
 * ResetStatics.
 */
#include "game/ads/admob_manager.h"

#include <climits>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "game/ads/ads_config.h"
#include "game/progress/keys.h"
#include "sdk/ads/ad_network.h"

namespace game {

using sdk::ads::AdError;
using sdk::ads::AdNetwork;

// The one live manager. Awake sets it, and Get builds a new manager when it reads as null.
engine::Ref<AdmobManager> AdmobManager::instance;
// Slot that the next interstitial request fills; the three below do the same for their kinds.
// Being static, they keep their values when a manager goes.
int32_t AdmobManager::intersNo = 0;
int32_t AdmobManager::bannerNo = 0;
int32_t AdmobManager::rewardBasedVideoNo = 0;
int32_t AdmobManager::rewardInterBasedVideoNo = 0;

namespace {
// The indices can be set to any number through the registry, so the requests check them here
// before they index the three-element arrays.
bool InSlots(int k) { return k >= 0 && k <= 2; }
// Goes 0, 1, 2 and back to 0: from 2, (2 + 1) % 3 is 0. An index outside the slots is left alone,
// so -1 stays -1 and goes on blocking requests.
void Advance(int32_t& index) {
  if (InSlots(index)) index = (index + 1) % 3;
}
std::string Slot(int k) { return std::to_string(k); }

// Handlers hold the manager weakly: an ad may outlive it (tests, the end of the run).
template <class F>
auto Weakly(AdmobManager* m, F f) {
  // The reference is resolved at each event, and the event is dropped when the manager is gone. f
  // gets the manager first and then the event's own arguments, so the same wrapper fits events
  // with and without an error or a reward.
  return [ref = engine::Ref<AdmobManager>(m), f](auto&&... args) {
    if (AdmobManager* self = ref.get()) f(*self, std::forward<decltype(args)>(args)...);
  };
}

// A float screen value as a whole number, truncated towards zero (and kept in range).
int Whole(float v) {
  // Converting NaN or an infinity to int is undefined in C++, so these become 0.
  if (!std::isfinite(v)) return 0;
  // Half the int range is used because float(INT_MAX) rounds up to 2147483648, which no longer
  // fits an int. 320.9 becomes 320, -50.7 becomes -50, and 1e12 is held at 1073741824.
  return static_cast<int>(std::fmax(std::fmin(v, float(INT_MAX / 2)), float(INT_MIN / 2)));
}

// Takes the base class pointer, so it serves all four kinds of ad. The order of the tests decides
// the answer: a destroyed ad reads "destroyed" whatever it would say about loading.
const char* SlotState(const std::shared_ptr<sdk::ads::Ad>& ad) {
  if (!ad) return "none";
  if (ad->destroyed()) return "destroyed";
  if (ad->IsLoaded()) return "loaded";
  if (ad->loading()) return "loading";
  return "not loaded";
}
}  // namespace

// Takes its defaults from the AdsConfig that is current at construction, so a different config
// must be in place before the manager is built. A field set later through the registry replaces
// its default.
AdmobManager::AdmobManager() {
  const AdsConfig& c = AdsConfig::Current();
  ANDROID_InterstitialId0 = c.interstitialIds[0];
  ANDROID_InterstitialId1 = c.interstitialIds[1];
  ANDROID_InterstitialId2 = c.interstitialIds[2];
  ANDROID_BannerId0 = c.bannerIds[0];
  ANDROID_BannerId1 = c.bannerIds[1];
  ANDROID_BannerId2 = c.bannerIds[2];
  ANDROID_RewardedIdMy0 = c.rewardedIds[0];
  ANDROID_RewardedIdMy1 = c.rewardedIds[1];
  ANDROID_RewardedIdMy2 = c.rewardedIds[2];
  ANDROID_RewardedInterstitialId0 = c.rewardedInterstitialIds[0];
  ANDROID_RewardedInterstitialId1 = c.rewardedInterstitialIds[1];
  ANDROID_RewardedInterstitialId2 = c.rewardedInterstitialIds[2];
  // Size and position are matched against their enums' names. When one does not match, the member
  // keeps its declared initial value and the error text is dropped.
  std::string error;
  int v = 0;
  if (engine::detail::EnumFrom(engine::Value(c.bannerAdsize), engine::EnumNames<BannerAdSizes>::Get(), v,
                               error))
    bannerAdsize = static_cast<BannerAdSizes>(v);
  if (engine::detail::EnumFrom(engine::Value(c.bannerAdPosition),
                               engine::EnumNames<sdk::ads::AdPosition>::Get(), v, error))
    bannerAdPosition = static_cast<sdk::ads::AdPosition>(v);
  loadBannerInStart = c.loadBannerInStart;
  testAds = c.testAds;
}

// Forgets the live manager without destroying it and puts every kind back to slot 0. The next
// manager to wake up then becomes the instance.
void AdmobManager::ResetStatics() {
  instance = nullptr;
  intersNo = bannerNo = rewardBasedVideoNo = rewardInterBasedVideoNo = 0;
}

// Returns the live manager or creates one on a new object. Without a current engine the result is
// null, so callers must check it.
AdmobManager* AdmobManager::Get() {
  if (AdmobManager* m = instance.get()) return m;
  if (!engine::Engine::HasCurrent()) return nullptr;
  engine::GameObject* holder = engine::Engine::Current().CreateObject("AdmobManager");
  holder->AddComponent<AdmobManager>();  // Awake makes it the instance and keeps it across loads
  // Relies on Awake having run by now; before that, instance would still be null.
  return instance.get();
}

// The first manager to wake up stays the instance. A later one marks itself as a duplicate and
// leaves the static untouched.
void AdmobManager::Awake() {
  if (AdmobManager* live = instance.get(); live && live != this) {
    // Set whether or not the object is destroyed here, because Start reads it to remove a copy
    // that was built outside a frame.
    duplicate_ = true;
    // Outside a frame (a scene being built) destruction would be immediate, under the builder's
    // feet: the copy then goes before its first frame instead.
    if (gameObject()->engine().inFrame()) engine::Destroy(gameObject());
    // Leaving here keeps the copy from replacing the instance and from being kept across scene
    // loads.
    return;
  }
  instance = this;
  // The ads are held by this component, so keeping its object over a scene load keeps the loaded
  // ads too.
  gameObject()->engine().DontDestroyOnLoad(gameObject());
}

void AdmobManager::Start() {
  // Must come first, so a duplicate makes no ad requests. The whole object goes, not just this
  // component.
  if (duplicate_) return engine::Destroy(gameObject());
  // Read before the requests below, because NpaRequest copies NpaValue into them. With nothing
  // stored, the default from Keys applies.
  NpaValue = engine::Prefs::GetInt(Keys::npa, Keys::npaDefault);
  // The callback is empty: the requests below follow at once and do not wait for it.
  AdNetwork::Current().Initialize([] {});
  // RequestInterstitial takes its slot from the static index, so the loop sets that instead of
  // passing k. Afterwards intersNo is 2, and the next request replaces slot 2 unless the index is
  // changed first.
  for (int k = 0; k < 3; ++k) {
    intersNo = k;
    RequestInterstitial(false);
  }
  // Asks for one banner only, in the slot bannerNo names, and only when the stored preference is 1
  // and loadBannerInStart is set.
  if (engine::Prefs::GetInt(Keys::yesCallpref, Keys::yesCallprefDefault) == 1 && loadBannerInStart)
    RequestBanner();
  // Works like the interstitial loop and leaves the index at 2; one failed load after that moves
  // it to 0.
  for (int k = 0; k < 3; ++k) {
    rewardBasedVideoNo = k;
    RequestRewardedVideo();
  }
  // A single request, for the slot the index names at this point; the other slots stay empty for
  // now.
  RequestRewardedInterstitialVideo();
}

// Builds a new request on each call, with NpaValue as decimal text, so 1 is sent as "1". Changing
// NpaValue affects later requests, not those already made.
sdk::ads::AdRequest AdmobManager::NpaRequest() const {
  return sdk::ads::AdRequest().AddExtra("npa", std::to_string(NpaValue));
}

// --- interstitials ---------------------------------------------------------------------------------

void AdmobManager::RequestInterstitial(bool showInstantly) {
  // Copied once, so the whole request works on one slot even if an event handler changes intersNo
  // meanwhile.
  const int k = intersNo;
  if (!InSlots(k)) return;
  engine::Log::Info("<color=red>Request: </color> " + Slot(k));
  // The ad in the slot is destroyed before it is replaced, even if it was loaded and not yet
  // shown.
  if (interstitial[k]) interstitial[k]->Destroy();
  const std::string* ids[] = {&ANDROID_InterstitialId0, &ANDROID_InterstitialId1, &ANDROID_InterstitialId2};
  // With testAds on, all three slots use the same sample id from the config; otherwise each slot
  // has its own.
  auto ad =
      AdNetwork::Current().CreateInterstitial(testAds ? AdsConfig::Current().sampleInterstitialId : *ids[k]);
  ad->tag = k;
  interstitial[k] = ad;
  // Slot and handlers are set before LoadAd, so an event raised during the load finds the new ad
  // in place and is not missed.
  ad->OnAdLoaded = Weakly(this, [](AdmobManager& m) { m.HandleInterstitialLoaded(); });
  ad->OnAdFailedToLoad =
      Weakly(this, [](AdmobManager& m, const AdError& e) { m.HandleInterstitialFailedToLoad(e); });
  ad->OnAdOpening = Weakly(this, [](AdmobManager& m) { m.HandleInterstitialOpened(); });
  ad->OnAdClosed = Weakly(this, [](AdmobManager& m) { m.HandleInterstitialClosed(); });
  ad->LoadAd(NpaRequest());
  if (showInstantly) ad->Show();
}

void AdmobManager::HandleInterstitialLoaded() {
  engine::Log::Info("HandleInterstitialLoaded event received");
}
// Only logs: the index stays and nothing is requested, unlike a failed banner, which moves on to
// the next slot.
void AdmobManager::HandleInterstitialFailedToLoad(const AdError&) {
  engine::Log::Info("HandleInterstitialFailedToLoad event received with message: ");
}
void AdmobManager::HandleInterstitialOpened() {
  engine::Log::Info("HandleInterstitialOpened event received");
}
void AdmobManager::HandleInterstitialClosed() {
  engine::Log::Info("HandleInterstitialClosed event received");
}

// --- banners -----------------------------------------------------------------------------------------

sdk::ads::AdSize AdmobManager::StandardBannerSize() const {
  using sdk::ads::AdSize;
  // There is no default case, so a compiler that checks switches over enums can point out a new
  // enumerator that has no size yet.
  switch (bannerAdsize) {
    case BannerAdSizes::StandardBanner_320x50:
      return AdSize::Banner();
    case BannerAdSizes::LargeBanner_320x100:
      return AdSize{320, 100};  // the large banner the name promises
    case BannerAdSizes::IABMediumRectangle_300x250:
      return AdSize::MediumRectangle();
    case BannerAdSizes::IABBanner_468x60:
      return AdSize::IABBanner();
    case BannerAdSizes::Leaderboard_728x90:
      return AdSize::Leaderboard();
    case BannerAdSizes::SmartBanner:
      return AdSize::SmartBanner();
  }
  // Reached only when bannerAdsize holds a number that is none of the enumerators.
  return AdSize::Banner();
}

// Common part of the three RequestBanner overloads, which differ only in how make builds the view.
// make runs only after the slot check, so the ids[k] in the callers stays within its three
// entries.
template <class Make>
void AdmobManager::BannerFrame(Make make) {
  const int k = bannerNo;
  if (!InSlots(k)) return;
  // Goes before make, so the slot's old banner is destroyed before its successor is created.
  if (bannerView[k]) bannerView[k]->Destroy();
  std::shared_ptr<sdk::ads::BannerView> view = make(k);
  view->tag = k;
  bannerView[k] = view;
  view->OnAdLoaded = Weakly(this, [](AdmobManager& m) { m.HandleAdLoaded(); });
  view->OnAdFailedToLoad = Weakly(this, [](AdmobManager& m, const AdError& e) { m.HandleAdFailedToLoad(e); });
  view->OnAdOpening = Weakly(this, [](AdmobManager& m) { m.HandleAdOpened(); });
  view->OnAdClosed = Weakly(this, [](AdmobManager& m) { m.HandleAdClosed(); });
  view->LoadAd(NpaRequest());
}

// Uses the size and position set on the manager. BannerFrame calls the lambda before it returns,
// which is why it can capture the local ids by reference.
void AdmobManager::RequestBanner() {
  const std::string* ids[] = {&ANDROID_BannerId0, &ANDROID_BannerId1, &ANDROID_BannerId2};
  BannerFrame([&](int k) {
    return AdNetwork::Current().CreateBanner(testAds ? AdsConfig::Current().sampleBannerId : *ids[k],
                                             StandardBannerSize(), bannerAdPosition);
  });
}

// Places the banner by coordinates instead of an AdPosition. Fractions are cut off, so a size of
// 320.9 by 50.2 asks for 320 by 50.
void AdmobManager::RequestBanner(engine::Vec2 custom_BannerSize, engine::Vec2 custom_BannerPos) {
  const std::string* ids[] = {&ANDROID_BannerId0, &ANDROID_BannerId1, &ANDROID_BannerId2};
  BannerFrame([&](int k) {
    sdk::ads::AdSize size{Whole(custom_BannerSize.x), Whole(custom_BannerSize.y)};
    return AdNetwork::Current().CreateBanner(*ids[k], size, Whole(custom_BannerPos.x),
                                             Whole(custom_BannerPos.y));
  });
}

// Takes size and position from the caller and leaves bannerAdsize and bannerAdPosition unchanged.
void AdmobManager::RequestBanner(sdk::ads::AdSize BannerSize, sdk::ads::AdPosition BannerPos, bool Hide) {
  const std::string* ids[] = {&ANDROID_BannerId0, &ANDROID_BannerId1, &ANDROID_BannerId2};
  BannerFrame([&](int k) {
    return AdNetwork::Current().CreateBanner(testAds ? AdsConfig::Current().sampleBannerId : *ids[k],
                                             BannerSize, BannerPos);
  });
  if (Hide) HideBannerAd();
}

// Acts on the first filled slot counting from 0, not on bannerNo: with slots 1 and 2 filled, slot
// 1 is shown. With all slots empty it does nothing.
void AdmobManager::ShowBannerAd() {
  for (auto& view : bannerView)
    if (view) return view->Show();
}

// Picks its banner by the same rule as ShowBannerAd, so the two act on the same one as long as the
// slots do not change in between.
void AdmobManager::HideBannerAd() {
  engine::Log::Info("Banner Hidden");
  for (auto& view : bannerView)
    if (view) return view->Hide();
}

void AdmobManager::DestroyBannerAd() {
  for (auto& view : bannerView)
    if (view) {
      view->Destroy();
      // view is a reference into the array, so this empties the slot itself. Show, Hide and a
      // second call to this method then go on to the next filled slot.
      view = nullptr;
      return;
    }
}

void AdmobManager::HandleAdLoaded() { engine::Log::Info("HandleAdLoaded event received "); }
// Advance must come before the request, which reads the index: a failure at index 0 asks for slot
// 1, one at index 2 for slot 0. The new banner has the manager's own size and position, even if
// the failed one was requested with others.
void AdmobManager::HandleAdFailedToLoad(const AdError&) {
  engine::Log::Info("HandleFailedToReceiveAd event received with message: ");
  Advance(bannerNo);
  RequestBanner();
}
void AdmobManager::HandleAdOpened() { engine::Log::Info("HandleAdOpened event received"); }
void AdmobManager::HandleAdClosed() { engine::Log::Info("HandleAdClosed event received"); }

// --- rewarded videos ------------------------------------------------------------------------------------

void AdmobManager::RequestRewardedVideo() {
  engine::Log::Info("Request Reward");
  const int k = rewardBasedVideoNo;
  if (!InSlots(k)) return;
  engine::Log::Info("<color=red>Rewarded Video Request: </color> " + Slot(k));
  const std::string* ids[] = {&ANDROID_RewardedIdMy0, &ANDROID_RewardedIdMy1, &ANDROID_RewardedIdMy2};
  // The member keeps the id of the latest rewarded request and can be read through the registry.
  // RequestRewardedInterstitialVideo writes the same member.
  adUnitId = testAds ? AdsConfig::Current().sampleRewardedId : *ids[k];
  auto ad = AdNetwork::Current().CreateRewarded(adUnitId);
  ad->tag = k;
  rewardBasedVideo[k] = ad;  // the one it replaces is dropped, not destroyed
  ad->LoadAd(NpaRequest());
  ad->OnAdLoaded = Weakly(this, [](AdmobManager& m) { m.HandleRewardedAdLoaded(); });
  ad->OnAdFailedToLoad =
      Weakly(this, [](AdmobManager& m, const AdError& e) { m.HandleRewardedAdFailedToLoad(e); });
  ad->OnAdOpening = Weakly(this, [](AdmobManager& m) { m.HandleRewardedAdOpening(); });
  ad->OnAdFailedToShow =
      Weakly(this, [](AdmobManager& m, const AdError& e) { m.HandleRewardedAdFailedToShow(e); });
  ad->OnUserEarnedReward =
      Weakly(this, [](AdmobManager& m, const sdk::ads::Reward& r) { m.HandleUserEarnedReward(r); });
  ad->OnAdClosed = Weakly(this, [](AdmobManager& m) { m.HandleRewardedAdClosed(); });
}

// k must be 0 to 2, as it is not checked here. An empty slot counts as not ready.
bool AdmobManager::IsVideoAdReady(int k) const {
  return rewardBasedVideo[k] && rewardBasedVideo[k]->IsLoaded();
}

void AdmobManager::HandleRewardedAdLoaded() { engine::Log::Info("HandleRewardedAdLoaded event received"); }
// Moves the index but requests nothing; the next RequestRewardedVideo then fills the following
// slot.
void AdmobManager::HandleRewardedAdFailedToLoad(const AdError&) {
  engine::Log::Info("HandleRewardedAdFailedToLoad event received with message: ");
  Advance(rewardBasedVideoNo);
}
void AdmobManager::HandleRewardedAdOpening() { engine::Log::Info("HandleRewardedAdOpening event received"); }
void AdmobManager::HandleRewardedAdFailedToShow(const AdError&) {
  engine::Log::Info("HandleRewardedAdFailedToShow event received with message: ");
}
// The next video is requested as soon as the reward is given, not when the ad closes; the close
// handler only logs.
void AdmobManager::HandleUserEarnedReward(const sdk::ads::Reward&) {
  GiveReward();
  RequestRewardedVideo();
  engine::Log::Info("Reward");
}
void AdmobManager::HandleRewardedAdClosed() { engine::Log::Info("HandleRewardedAdClosed event received"); }

// --- rewarded interstitials ---------------------------------------------------------------------------

void AdmobManager::RequestRewardedInterstitialVideo() {
  const int k = rewardInterBasedVideoNo;
  if (!InSlots(k)) return;
  const std::string* ids[] = {&ANDROID_RewardedInterstitialId0, &ANDROID_RewardedInterstitialId1,
                              &ANDROID_RewardedInterstitialId2};
  adUnitId = *ids[k];
  // No ad is returned here. It arrives in AdLoadCallback, so the slot keeps its previous ad until
  // a load succeeds.
  AdNetwork::Current().LoadRewardedInterstitial(
      adUnitId, sdk::ads::AdRequest{},
      Weakly(this, [](AdmobManager& m, std::shared_ptr<sdk::ads::RewardedInterstitialAd> ad,
                      const AdError* e) { m.AdLoadCallback(std::move(ad), e); }),
      k);
}

void AdmobManager::AdLoadCallback(std::shared_ptr<sdk::ads::RewardedInterstitialAd> ad,
                                  const AdError* error) {
  // A failed load changes neither the slot nor the index, and nothing is requested again from
  // here.
  if (error || !ad) return;
  const int k = rewardInterBasedVideoNo;
  if (!InSlots(k)) return;
  ad->tag = k;
  rewardedInterstitialAd[k] = ad;
  // The handlers are attached here because the ad object first reaches the manager in this
  // callback.
  ad->OnAdFailedToPresentFullScreenContent =
      Weakly(this, [](AdmobManager& m, const AdError& e) { m.HandleAdFailedToPresent(e); });
  ad->OnAdDidPresentFullScreenContent = Weakly(this, [](AdmobManager& m) { m.HandleAdDidPresent(); });
  ad->OnAdDidDismissFullScreenContent = Weakly(this, [](AdmobManager& m) { m.HandleAdDidDismiss(); });
  ad->OnPaidEvent = Weakly(this, [](AdmobManager& m, const sdk::ads::AdValue& v) { m.HandlePaidEvent(v); });
}

// Advance runs first so that the request reads the new index: after a failure at index 1, slot 2
// is requested.
void AdmobManager::HandleAdFailedToPresent(const AdError&) {
  engine::Log::Info("Rewarded interstitial ad has failed to present.");
  Advance(rewardInterBasedVideoNo);
  RequestRewardedInterstitialVideo();
}
void AdmobManager::HandleAdDidPresent() { engine::Log::Info("Rewarded interstitial ad has presented."); }
// Only logs; closing the ad neither gives a reward nor requests another ad.
void AdmobManager::HandleAdDidDismiss() {
  engine::Log::Info("Rewarded interstitial ad has dismissed presentation.");
}
void AdmobManager::HandlePaidEvent(const sdk::ads::AdValue&) {
  engine::Log::Info("Rewarded interstitial ad has received a paid event.");
}
// Gives the reward and nothing more, whereas HandleUserEarnedReward also requests the next ad.
void AdmobManager::userEarnedRewardCallback(const sdk::ads::Reward&) { GiveReward(); }

// --- registry --------------------------------------------------------------------------------------------

void AdmobManager::Describe(engine::TypeBuilder<AdmobManager>& b) {
  using M = AdmobManager;
  // Registry users find the fields by these strings, so renaming one breaks data that uses the old
  // name, even if the C++ member keeps its own.
  b.field("ANDROID_InterstitialId0", &M::ANDROID_InterstitialId0)
      .field("ANDROID_InterstitialId1", &M::ANDROID_InterstitialId1)
      .field("ANDROID_InterstitialId2", &M::ANDROID_InterstitialId2)
      .field("ANDROID_BannerId0", &M::ANDROID_BannerId0)
      .field("ANDROID_BannerId1", &M::ANDROID_BannerId1)
      .field("ANDROID_BannerId2", &M::ANDROID_BannerId2)
      .field("ANDROID_RewardedIdMy0", &M::ANDROID_RewardedIdMy0)
      .field("ANDROID_RewardedIdMy1", &M::ANDROID_RewardedIdMy1)
      .field("ANDROID_RewardedIdMy2", &M::ANDROID_RewardedIdMy2)
      .field("ANDROID_RewardedInterstitialId0", &M::ANDROID_RewardedInterstitialId0)
      .field("ANDROID_RewardedInterstitialId1", &M::ANDROID_RewardedInterstitialId1)
      .field("ANDROID_RewardedInterstitialId2", &M::ANDROID_RewardedInterstitialId2)
      .field("bannerAdsize", &M::bannerAdsize)
      .field("bannerAdPosition", &M::bannerAdPosition)
      .field("loadBannerInStart", &M::loadBannerInStart)
      .field("testAds", &M::testAds)
      .field("NpaValue", &M::NpaValue)
      .field("adUnitId", &M::adUnitId);
  // Slots read as their state: "none", "loading", "loaded", "not loaded" (failed or shown), "destroyed".
  for (int k = 0; k < 3; ++k) {
    const std::string n = std::to_string(k);
    // Gives names such as "interstitial0". k is captured by value because the getters are called
    // after the loop has ended. There is no setter, so the states can only be read.
    b.property("interstitial" + n, [k](const M& m) { return std::string(SlotState(m.interstitial[k])); })
        .property("bannerView" + n, [k](const M& m) { return std::string(SlotState(m.bannerView[k])); })
        .property("rewardBasedVideo" + n,
                  [k](const M& m) { return std::string(SlotState(m.rewardBasedVideo[k])); })
        .property("rewardedInterstitialAd" + n,
                  [k](const M& m) { return std::string(SlotState(m.rewardedInterstitialAd[k])); });
  }
  // The indices are static, so the accessors ignore the object they are given. The setters accept
  // any number, and the range is checked only when a request uses the index.
  b.property(
       "intersNo", [](const M&) { return intersNo; }, [](M&, int32_t v) { intersNo = v; })
      .property(
          "bannerNo", [](const M&) { return bannerNo; }, [](M&, int32_t v) { bannerNo = v; })
      .property(
          "rewardBasedVideoNo", [](const M&) { return rewardBasedVideoNo; },
          [](M&, int32_t v) { rewardBasedVideoNo = v; })
      .property(
          "rewardInterBasedVideoNo", [](const M&) { return rewardInterBasedVideoNo; },
          [](M&, int32_t v) { rewardInterBasedVideoNo = v; })
      .instance(&instance)
      .op("RequestInterstitial", &M::RequestInterstitial)
      .op("ShowInterstitial", &M::ShowInterstitial)
      .op("RequestBanner", static_cast<void (M::*)()>(&M::RequestBanner))
      .op("ShowBannerAd", &M::ShowBannerAd)
      .op("HideBannerAd", &M::HideBannerAd)
      .op("DestroyBannerAd", &M::DestroyBannerAd)
      .op("RequestRewardedVideo", &M::RequestRewardedVideo)
      .op("ShowRewardBasedVideo", &M::ShowRewardBasedVideo)
      .op("IsVideoAdReady0", &M::IsVideoAdReady0)
      .op("IsVideoAdReady1", &M::IsVideoAdReady1)
      .op("IsVideoAdReady2", &M::IsVideoAdReady2)
      .op("RequestRewardedInterstitialVideo", &M::RequestRewardedInterstitialVideo)
      .op("ShowRewardedInterstitialAd", &M::ShowRewardedInterstitialAd)
      .op("GiveReward", &M::GiveReward);
}

LS_DEFINE_COMPONENT(AdmobManager)

}  // namespace game
